// Tests of the game scene: what a new run builds before it runs, and a whole run played by
// touches from its first question to the game-over panel, then retry and home.
#include "tests/support/run_fixture.h"

#include "engine/core/log.h"
#include "scenes/hello_world.h"

namespace {

using engine::Node;

class GameSceneTest : public RunFixture {};

TEST_F(GameSceneTest, ANewRunIsBuiltBeforeItRuns) {
    engine::RefPtr<engine::Scene> scene(GameScene::createScene());
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<GameScene*>(scene->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), engine::Color3B::White);
    EXPECT_EQ(layer->getOpacity(), 255);
    // The score panel over the quiz layer, in that order of creation.
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    EXPECT_EQ(layer->getChildren()[0], layer->hudLayer);
    EXPECT_EQ(layer->hudLayer->getLocalZOrder(), 3);
    auto* layerQuiz = dynamic_cast<Quizer*>(layer->getChildren()[1]);
    ASSERT_NE(layerQuiz, nullptr);
    EXPECT_EQ(layerQuiz->getLocalZOrder(), 0);
    EXPECT_EQ(layerQuiz->scorePanel, layer->hudLayer);
    EXPECT_NE(layerQuiz->answerMenu, nullptr);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(wrapper::getHUD(), layer->hudLayer);
    EXPECT_EQ(recording::calls(), (std::vector<std::string>{"showBannerAd|0"}));
}

// Plays a whole run by touches: each question answered right, then wrong taps until the end.
TEST_F(GameSceneTest, AWholeRunThenRetryThenHome) {
    engine::LogCapture log;
    startRun();
    const int questions = 6;
    for (int question = 0; question < questions; ++question) {
        SCOPED_TRACE(question);
        harness->advanceFrames(40);
        const int k = kind();
        for (int n = 1; n <= (k == 1 ? 1 : k == 2 ? 5 : 2); ++n)
            tapOption(rightPosition(n));
    }
    EXPECT_EQ(hud()->row, questions);
    EXPECT_EQ(hud()->lives, 3);
    const int score = hud()->score;
    EXPECT_GT(score, 0);
    for (int tries = 0; tries < 10 && hud()->lives > 0; ++tries) {
        SCOPED_TRACE("wrong");
        harness->advanceFrames(20);
        tapOption(wrongPosition());
    }
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    harness->advanceFrames(60);
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_EQ(quiz()->getChildrenCount(), 0u);
    EXPECT_EQ(wrapper::loadData("highScore"), score);
    EXPECT_EQ(wrapper::loadData("maxRow"), questions);
    EXPECT_EQ(wrapper::loadData("exp"), score);

    // Retry: a new scene, panel and quiz layer; the new panel is the registered one.
    HUD* oldPanel = hud();
    engine::Scene* oldScene = harness->scene();
    tapNode(named("retryButton"));
    harness->advanceFrames(1);
    EXPECT_NE(harness->scene(), oldScene);
    ASSERT_NE(hud(), nullptr);
    EXPECT_NE(hud(), oldPanel);
    EXPECT_EQ(wrapper::getHUD(), hud());
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_EQ(hud()->score, 0);
    EXPECT_NE(quiz()->answerMenu, nullptr);

    // Home from the next game over: the menu scene, and nothing registered points at the run.
    for (int tries = 0; tries < 10 && hud()->lives > 0; ++tries) {
        SCOPED_TRACE("again");
        tapOption(wrongPosition());
    }
    harness->advanceFrames(60);
    recording::clearCalls();
    tapNode(named("homeButton"));
    harness->advanceFrames(1);
    EXPECT_NE(named("HelloWorld"), nullptr);
    EXPECT_EQ(named("HUD"), nullptr);
    EXPECT_EQ(wrapper::getHUD(), nullptr);
    EXPECT_EQ(countCalls("hideBannerAd"), 1);
}

// Taps that follow the one that took the last life at once, where the game-over panel's buttons
// appear, reach neither button until the panel is shown: the results are never skipped unseen.
TEST_F(GameSceneTest, TapsAsTheGameOverPanelAppearsReachNoneOfItsButtons) {
    for (const std::string button : {"homeButton", "retryButton"}) {
        SCOPED_TRACE(button);
        startRun();
        harness->advanceFrames(40);
        // Wrong taps a tenth of a second apart; the last one opens the panel.
        for (int tries = 0; tries < 10 && hud()->lives > 0; ++tries) {
            if (tries > 0) harness->advanceFrames(6);
            tapOption(wrongPosition());
        }
        ASSERT_EQ(hud()->lives, 0);
        HUD* panel = hud();
        engine::Scene* run = harness->scene();
        ASSERT_NE(named(button), nullptr);
        // The panel fades in over fifteen frames; a tap in each of them falls through.
        for (int frame = 0; frame < 15; ++frame) {
            SCOPED_TRACE(frame);
            tapNode(named(button));
            harness->advanceFrames(1);
            ASSERT_EQ(harness->scene(), run);
            EXPECT_NE(named("GameOver"), nullptr);
        }
        // Shown now: the button acts.
        tapNode(named(button));
        harness->advanceFrames(1);
        ASSERT_NE(harness->scene(), run);
        if (button == "homeButton") {
            EXPECT_NE(named("HelloWorld"), nullptr);
        } else {
            ASSERT_NE(hud(), nullptr);
            EXPECT_NE(hud(), panel);
            EXPECT_EQ(hud()->lives, 3);
        }
    }
}

} // namespace
