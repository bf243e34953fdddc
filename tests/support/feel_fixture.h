// Test fixture for what the game adds to a run's screens (tap feedback, the bonus bar, the pause,
// the new-best line, the review): the run fixture with the game-feel switch on, and a few moves of
// a player: answering the question on screen right, ending the run from the pause.
#pragma once

#include <string>

#include "engine/core/log.h"
#include "progress/game_feel.h"
#include "progress/run_record.h"
#include "scenes/pause_panel.h"
#include "tests/support/run_fixture.h"

class FeelFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        GameFeel::setEnabled(true);
    }

    // Taps every right answer of the question on screen, in slot order, `seconds` after it came.
    void answerRight(float seconds = 1.0f) {
        harness->advance(seconds);
        const int count = static_cast<int>(quizer_state::correctTags().size());
        for (int n = 1; n <= count; ++n)
            tapOption(rightPosition(n));
    }

    // Opens the pause and presses End run on it.
    void endRunFromPause() {
        ASSERT_TRUE(PausePanel::pauseRun());
        tapNode(named("endRunButton"));
    }

    engine::LogCapture log;
};
