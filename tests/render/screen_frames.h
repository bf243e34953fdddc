// The game's screens frame by frame, for the tests that draw every frame two ways (in part and
// whole) and compare them: the fixture's start and end, the comparison of a run of frames, and a
// run played from its first question to the game-over panel counting up.
#pragma once

#include "bank/quiz_graphic.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/hud.h"
#include "tests/scenes/menu_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace render_test {

class ScreenFramesTest : public scenetest::MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        quizer_state::resetForTests();
        QuizGraphic::resetForTests();
        engine::seedSystemRandom(20240611u);
    }
    void TearDown() override {
        quizer_state::resetForTests();
        MenuSceneTest::TearDown();
    }

    // Draws the frame both ways: the pixels that differ, `where` saying the first.
    virtual long long drawAndCompare(std::string& where) = 0;

    // Runs frames one at a time, comparing each.
    void compareFrames(int count) {
        for (int i = 0; i < count; ++i) {
            harness->advanceFrames(1);
            std::string where;
            ASSERT_EQ(drawAndCompare(where), 0) << "frame " << i << " of " << count << ", first at " << where;
        }
    }

    // How many frames each step of a run is compared for.
    struct RunFrames {
        int start;     // the run coming in
        int questions; // questions asked, each from its start
        int question;  // frames of each
        int score;     // after a right answer
        int gameOver;  // after the third wrong one
    };
    // A run from the first launch's introduction on: questions of every kind, a right answer, then
    // three wrong ones and the game-over panel.
    void playRun(const RunFrames& frames) {
        wrapper::loadData("firstTime");
        harness->runScene(GameScene::createScene());
        compareFrames(frames.start);
        Quizer* layer = quiz();
        ASSERT_NE(layer, nullptr);
        for (int question = 0; question < frames.questions; ++question) {
            layer->unschedule(&Quizer::UpdateTimer);
            layer->removeAllChildren();
            layer->getQuiz(nullptr);
            compareFrames(frames.question);
        }
        HUD* panel = hud();
        ASSERT_NE(panel, nullptr);
        panel->didScore(1, 1.0f, 0);
        compareFrames(frames.score);
        for (int wrong = 0; wrong < 3; ++wrong)
            panel->wrongAnswer();
        compareFrames(frames.gameOver);
    }

    Quizer* quiz() const { return dynamic_cast<Quizer*>(engine::testing::Harness::findByName(scene(), "Quizer")); }
    HUD* hud() const { return dynamic_cast<HUD*>(engine::testing::Harness::findByName(scene(), "HUD")); }
};

} // namespace render_test
