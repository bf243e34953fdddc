// The results panel that covers the game scene when a run ends: the run's score and best row
// counting up, the level bar and number, the rank badge and LP, and the home and retry buttons.
#pragma once

#include "engine/core/scene.h"

class GameOver : public engine::Layer {
public:
    // Null when the allocation or the initialisation fails.
    static GameOver* create();

    bool init() override;
    // Builds and animates the panel; called once, after it was added to its parent.
    void layout();
    // Back to a freshly built menu scene, then hides the banner.
    void homeCallback(engine::Ref* sender);
    // A new run in a new game scene.
    void retryCallback(engine::Ref* sender);

protected:
    // Made through create(), which hands the panel to reference counting.
    friend engine::RefAccess;
    GameOver() = default;
};
