// The pause panel over a run: back (the one entry point) and a return from the background open it;
// while it is up the stopwatch, every action of the run and every button under it stand still;
// Resume lets the run go on from where it stood; End run stores the run's results exactly once, as
// its last life would, and opens the game-over panel. No pause outside a run or with the switch off.
#include <gtest/gtest.h>

#include "platform/host_callbacks.h"
#include "platform/wrapper.h"
#include "scenes/back_key.h"
#include "scenes/game_app.h"
#include "scenes/hello_world.h"
#include "tests/support/bare_screens.h"
#include "tests/support/feel_fixture.h"

namespace {

class PausePanelTest : public FeelFixture {};

TEST_F(PausePanelTest, WhileUpTheStopwatchTheActionsAndTheButtonsOfTheRunStandStill) {
    startRun();
    askKind(1);
    harness->advance(0.6f);
    ASSERT_TRUE(PausePanel::pauseRun());
    EXPECT_FALSE(PausePanel::pauseRun()) << "paused already";
    ASSERT_NE(PausePanel::current(), nullptr);
    const float elapsed = quiz()->elapsed;
    // The options are still fading in row by row: their fades stand still too.
    const std::uint8_t fading = option(8)->getOpacity();
    ASSERT_LT(fading, 255);

    harness->advance(3.0f);
    EXPECT_FLOAT_EQ(quiz()->elapsed, elapsed);
    EXPECT_EQ(option(8)->getOpacity(), fading);
    // Taps under the panel, and a button pressed by other means, do nothing.
    tapOption(wrongPosition());
    tapOption(rightPosition(1));
    option(wrongPosition())->activate();
    tapHint();
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_EQ(hud()->score, 0);
    EXPECT_EQ(RunRecord::questions().size(), 1u);

    tapNode(named("resumeButton"));
    EXPECT_EQ(PausePanel::current(), nullptr);
    harness->advance(1.0f);
    EXPECT_NEAR(quiz()->elapsed, elapsed + 1.0f, 0.11f);
    EXPECT_EQ(option(8)->getOpacity(), 255);
    tapOption(wrongPosition());
    EXPECT_EQ(hud()->lives, 2);
}

TEST_F(PausePanelTest, EndRunStoresTheRunsResultsOnceAndOpensTheGameOverPanel) {
    wrapper::saveData(2000, "exp");
    startRun();
    answerRight(1.0f);
    answerRight(1.0f);
    const int score = hud()->score;
    ASSERT_GT(score, 0);

    endRunFromPause();
    EXPECT_EQ(PausePanel::current(), nullptr);
    EXPECT_TRUE(hud()->isGameOver());
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), 2000 + score);
    EXPECT_EQ(wrapper::loadData("highScore"), score);
    EXPECT_EQ(wrapper::loadData("maxRow"), 2);
    EXPECT_NE(named("GameOver"), nullptr);
    // The quiz layer fades out and empties itself, as after the last life.
    harness->advance(0.3f);
    EXPECT_EQ(quiz()->getChildrenCount(), 0u);

    // Nothing after that stores again: no second pause, no late answer.
    EXPECT_FALSE(PausePanel::pauseRun());
    hud()->wrongAnswer();
    hud()->gameOver();
    harness->advance(1.0f);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), 2000 + score);
    EXPECT_EQ(countCalls("submitScore"), 2) << "each best submitted once";
}

TEST_F(PausePanelTest, ComingBackFromTheBackgroundMidRunShowsIt) {
    GameApp app;
    startRun();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    ASSERT_NE(PausePanel::current(), nullptr);
    const float elapsed = quiz()->elapsed;
    harness->advance(1.0f);
    EXPECT_FLOAT_EQ(quiz()->elapsed, elapsed);
    // Again while paused: still one panel.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    int panels = 0;
    for (engine::Node* child : named("GameScene")->getChildren())
        panels += child->getName() == "PausePanel" ? 1 : 0;
    EXPECT_EQ(panels, 1);
}

// A video the player asked for (a hint's with none left, or a reward's) covers the game as an
// activity of its own: back from it, the run goes on at once, with no pause panel to dismiss. A
// video that failed to show leaves the next trip away the player's own, which pauses.
TEST_F(PausePanelTest, BackFromAVideoThePlayerAskedForTheRunGoesOn) {
    GameApp app;
    startRun();
    askKind(1);
    wrapper::saveData(0, "hints");
    tapHint();
    // The player accepts the pop-up's offer: the host hands the kind back and a video plays.
    nativeReturnPop(3);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(PausePanel::current(), nullptr);
    const float elapsed = quiz()->elapsed;
    harness->advance(0.5f);
    EXPECT_GT(quiz()->elapsed, elapsed) << "the run went on";
    // Then the player leaves the game himself: it comes back paused.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_NE(PausePanel::current(), nullptr);
    ASSERT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    ASSERT_EQ(PausePanel::current(), nullptr);
    // A video that failed never covered the game.
    nativeReturnPop(3);
    nativeAdFailed();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_NE(PausePanel::current(), nullptr);
}

TEST_F(PausePanelTest, ThereIsNoPauseOutsideARunOrWithTheSwitchOff) {
    // On the menu.
    harness->runScene(HelloWorld::createScene());
    EXPECT_FALSE(PausePanel::pauseRun());
    // After the run's end.
    startRun();
    while (!hud()->isGameOver())
        tapOption(wrongPosition());
    EXPECT_FALSE(PausePanel::pauseRun());
    // With the bare screens.
    BareScreens bare;
    startRun();
    EXPECT_FALSE(PausePanel::pauseRun());
    EXPECT_EQ(PausePanel::current(), nullptr);
}

TEST_F(PausePanelTest, BackPausesTheRunResumesItClosesTheReviewAndGoesHome) {
    startRun();
    // During a run back pauses it; back again resumes it.
    EXPECT_TRUE(BackKey::press());
    ASSERT_NE(PausePanel::current(), nullptr);
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_EQ(PausePanel::current(), nullptr);
    EXPECT_FALSE(quiz()->isPausedInTree());
    // After the run: back closes the review first, then goes home.
    endRunFromPause();
    harness->advance(0.3f);
    tapNode(named("reviewButton"));
    ASSERT_NE(named("RunReview"), nullptr);
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_EQ(named("RunReview"), nullptr);
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_NE(named("MainScene"), nullptr);
    // On the menu itself back has nothing to do.
    harness->advance(1.5f);
    EXPECT_FALSE(BackKey::press());
}

// Back works whatever finger is down: a finger dragging the review or holding Retry is the one
// touch the engine follows, and back neither waits for it nor ends it. Let go afterwards, the
// finger does nothing more.
TEST_F(PausePanelTest, BackWorksWhileAFingerDragsTheReviewOrHoldsRetry) {
    startRun();
    endRunFromPause();
    harness->advance(0.3f);
    tapNode(named("reviewButton"));
    engine::Node* review = named("RunReview");
    ASSERT_NE(review, nullptr);
    const engine::Rect reviewBox = review->getWorldBoundingBox();
    const engine::Vec2 middle(reviewBox.getMidX(), reviewBox.getMidY());
    harness->touchDown(middle.x, middle.y);
    harness->touchMove(middle.x, middle.y + 40.0f);
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_EQ(named("RunReview"), nullptr) << "back closes the review under the dragging finger";
    harness->touchMove(middle.x, middle.y + 80.0f);
    harness->touchUp(middle.x, middle.y + 80.0f);
    harness->advanceFrames(1);
    ASSERT_NE(named("GameOver"), nullptr);

    engine::Node* retry = named("retryButton");
    ASSERT_NE(retry, nullptr);
    const engine::Rect retryBox = retry->getWorldBoundingBox();
    harness->touchDown(retryBox.getMidX(), retryBox.getMidY());
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_NE(named("MainScene"), nullptr) << "back goes home while Retry is held";
    harness->touchUp(retryBox.getMidX(), retryBox.getMidY());
    harness->advanceFrames(2);
    EXPECT_NE(named("MainScene"), nullptr);
    EXPECT_EQ(named("GameScene"), nullptr) << "the held Retry, let go, starts no run";
}

} // namespace
