// The pause panel: covers a run in progress with Resume and End run. While it is up the run's
// stopwatch, actions and buttons stand still; Resume lets them go on from where they stood, End run
// ends the run as its last life would (its results stored once) and opens the game-over panel.
#pragma once

#include "engine/core/scene.h"

class GameScene;

class PausePanel : public engine::Layer {
public:
    // Pauses the run on screen: the one way in, for the back key, the return from the background
    // and whatever else must stop a run (a run brought back after the game was killed). False, and
    // nothing done, when the game-feel switch is off, no run is in progress (the menu, a game-over
    // panel, a scene about to be replaced) or the run is paused already.
    static bool pauseRun();
    // The pause panel on screen, null when none.
    static PausePanel* current();

    // Lets the run go on from where it stood; the panel goes.
    void resumeCallback(engine::Ref* sender);
    // Ends the run: its results are stored and the game-over panel opens; the panel goes.
    void endRunCallback(engine::Ref* sender);

protected:
    // Made through pauseRun(), which hands the panel to reference counting.
    friend engine::RefAccess;
    PausePanel() = default;

private:
    bool initOver(GameScene* run);
    void layout();
    // Pauses or resumes everything of the run but this panel.
    void holdRun(bool held);
    // Unpauses the run and removes the panel; the run, which outlives the call.
    GameScene* close();

    GameScene* run = nullptr; // the parent, which owns this panel
};
