// The screen of a run: an opaque white layer holding the score panel over the quiz layer.
#pragma once

#include "engine/core/scene.h"

class HUD;

class GameScene : public engine::ColorLayer {
public:
    // A new scene holding one GameScene layer at z-order 0, autoreleased and not yet running.
    static engine::Scene* createScene();
    // Null when the allocation or the initialisation fails.
    static GameScene* create();

    bool init() override;
    // Builds the run: the score panel, registered with the wrapper, then the quiz layer and its
    // first question, or the question of the run the menu continues.
    void layout();

    // Connects what listens to a run's events, in the order they are told: the review's record,
    // the sounds, the bonus bar, the daily challenge, the play record, the practice. Once; again
    // changes nothing. Every run's scene does it before its run starts.
    static void connectListeners();

    // Stores the run in play, if one is (the game is going to the background, where the system
    // may end it).
    static void saveLiveRun();

    // The run's score panel, owned by this layer's child tree.
    HUD* hudLayer = nullptr;

protected:
    // Made through create(), which hands the layer to reference counting.
    friend engine::RefAccess;
    GameScene() = default;
};
