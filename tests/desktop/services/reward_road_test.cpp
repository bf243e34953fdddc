// The reward road through the desktop stand-ins inside a run: the hint button with no hint left
// asks for the pop-up, the video covers the game (whose frame loop and stopwatch stop meanwhile),
// its end grants the hint, refreshes the score panel and shows the award; declining, closing early,
// a repeated report and a reward arriving after its screen was replaced grant nothing more.
#include "desktop/services/desktop_services.h"

#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/testing/harness.h"
#include "platform/host_callbacks.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/hud.h"
#include "progress/saved_run.h"
#include "scenes/free_stuff.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Director;
using engine::Node;
using engine::testing::Harness;

class RewardRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        engine::setLogToStandardError(false);
        ASSERT_TRUE(engine::Store::getInstance().open(scratch.path("store.db")));
        const std::string pack = std::string(VANTREL_BINARY_DIR) + "/assets";
        engine::setAssetDirectory(pack);
        engine::SpriteFrameCache::getInstance().setSearchPath(pack);
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Main.plist");
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Misc.plist");
        wrapper::resetForTesting();
        DesktopServices::getInstance().resetForTesting();
        // What the host does: a covering panel sends the game to the background.
        DesktopServices::getInstance().setCoverListener([](bool covered) {
            if (covered)
                Director::getInstance().stopAnimation();
            else
                Director::getInstance().startAnimation();
        });
        // The factor the launch sets for this frame: pictures drawn for 1536 by 2048 fit it.
        Director::getInstance().setContentScaleFactor(1536.0f / 540.0f);
        harness.runScene(GameScene::createScene());
    }
    void TearDown() override {
        DesktopServices::getInstance().resetForTesting();
        Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::Store::getInstance().close();
        engine::setLogToStandardError(true);
    }

    // Frames as the host runs them: the game's while it animates, the overlay's alone while covered.
    void frames(int count) {
        Director& director = Director::getInstance();
        for (int i = 0; i < count; ++i) {
            if (director.isAnimating())
                harness.advanceFrames(1);
            else
                director.overlayLoop(director.getAnimationInterval());
        }
    }
    void seconds(float time) { frames(static_cast<int>(time * 60.0f + 0.5f)); }

    static Node* overlayNode(const std::string& name) {
        return Harness::findByName(Director::getInstance().getOverlay(), name);
    }
    Node* sceneNode(const std::string& name) const { return Harness::findByName(harness.scene(), name); }
    Quizer* quiz() const { return dynamic_cast<Quizer*>(sceneNode("Quizer")); }
    HUD* hud() const { return dynamic_cast<HUD*>(sceneNode("HUD")); }

    void tap(Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getWorldBoundingBox();
        Director::getInstance().queueTouch(engine::TouchPhase::Began, engine::Vec2(box.getMidX(), box.getMidY()));
        Director::getInstance().queueTouch(engine::TouchPhase::Ended, engine::Vec2(box.getMidX(), box.getMidY()));
        frames(1);
    }
    std::string toast() const {
        auto* label = dynamic_cast<engine::Label*>(overlayNode("toastText"));
        return label != nullptr ? label->getString() : "";
    }

    Harness harness{engine::Size(540.0f, 960.0f)};
    hosttest::TempDirectory scratch;
};

TEST_F(RewardRoadTest, AHintRewardInARunIsStoredShownAndNotSpentUntilTapped) {
    frames(30);
    Quizer* layer = quiz();
    Node* menu = layer->answerMenu;
    tap(layer->hintButton);
    ASSERT_NE(overlayNode("rewardPopUp"), nullptr);
    // The pop-up is a dialog over the game: the stopwatch goes on.
    const float before = layer->elapsed;
    seconds(0.5f);
    EXPECT_GT(layer->elapsed, before);
    EXPECT_TRUE(Director::getInstance().isAnimating());

    tap(overlayNode("acceptButton"));
    ASSERT_NE(overlayNode("rewardedVideo"), nullptr);
    EXPECT_FALSE(Director::getInstance().isAnimating());
    const float covered = layer->elapsed;
    seconds(DesktopServices::kVideoSeconds - 0.5f);
    EXPECT_FLOAT_EQ(layer->elapsed, covered) << "the stopwatch stops while the video covers the game";
    for (int frame = 0; frame < 60 && overlayNode("rewardedVideo") != nullptr; ++frame)
        frames(1);
    EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
    EXPECT_TRUE(Director::getInstance().isAnimating());
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    EXPECT_EQ(hud()->hintCountLabel->getString(), "1");
    EXPECT_EQ(toast(), "You have been awarded 1 hint");
    // The first frame back has no length: the covered seconds never reach the stopwatch.
    frames(1);
    EXPECT_FLOAT_EQ(layer->elapsed, covered);
    seconds(0.2f);
    EXPECT_GT(layer->elapsed, covered);
    EXPECT_EQ(layer->answerMenu, menu) << "the hint is not used until the player taps it";

    tap(layer->hintButton);
    EXPECT_EQ(wrapper::loadData("hints"), 0);
    EXPECT_EQ(hud()->hintCountLabel->getString(), "0");
    EXPECT_EQ(overlayNode("rewardPopUp"), nullptr);
}

TEST_F(RewardRoadTest, DecliningOrClosingTheVideoEarlyGrantsNothing) {
    tap(quiz()->hintButton);
    tap(overlayNode("declineButton"));
    EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
    EXPECT_TRUE(Director::getInstance().isAnimating());

    tap(quiz()->hintButton);
    tap(overlayNode("acceptButton"));
    seconds(1.0f);
    tap(overlayNode("closeButton"));
    EXPECT_TRUE(Director::getInstance().isAnimating());
    seconds(DesktopServices::kVideoSeconds);
    EXPECT_EQ(wrapper::loadData("hints"), 0);
    EXPECT_EQ(toast(), "");
}

TEST_F(RewardRoadTest, ARepeatedReportOfOneVideoGrantsNothingMore) {
    tap(quiz()->hintButton);
    tap(overlayNode("acceptButton"));
    seconds(DesktopServices::kVideoSeconds + 0.1f);
    ASSERT_EQ(wrapper::loadData("hints"), 1);
    seconds(DesktopServices::kToastSeconds + 0.5f);
    nativeAdSuccess();
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    EXPECT_EQ(hud()->hintCountLabel->getString(), "1");
    EXPECT_EQ(toast(), "");
}

TEST_F(RewardRoadTest, ARewardArrivingAfterItsScreenWasReplacedTouchesNoFreedPanel) {
    tap(quiz()->hintButton);
    tap(overlayNode("acceptButton"));
    // The run's scene goes (the player left through the home button on a phone meanwhile), for a
    // menu of a later launch: the first launch's gift of five hints would hide the one granted here.
    wrapper::loadData("firstTime");
    harness.runScene(HelloWorld::createScene());
    harness.advanceFrames(1);
    EXPECT_EQ(wrapper::getHUD(), nullptr);
    seconds(DesktopServices::kVideoSeconds + 0.1f);
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    EXPECT_EQ(toast(), "You have been awarded 1 hint");
}

TEST_F(RewardRoadTest, AnInterstitialCoversTheGameUntilClosed) {
    frames(12);
    Quizer* layer = quiz();
    AdMob::showFullscreenAd();
    EXPECT_FALSE(Director::getInstance().isAnimating());
    const float covered = layer->elapsed;
    seconds(2.0f);
    EXPECT_FLOAT_EQ(layer->elapsed, covered);
    tap(overlayNode("closeButton"));
    EXPECT_TRUE(Director::getInstance().isAnimating());
    seconds(1.0f);
    EXPECT_GT(layer->elapsed, covered);
}

// --- Section: rewards from the menu's free-stuff panel ---

class MenuRewardTest : public RewardRoadTest {
protected:
    void SetUp() override {
        RewardRoadTest::SetUp();
        MainScene::resetForTesting();
        // Not a first launch: no introduction over the menu.
        wrapper::loadData("firstTime");
        // As the home button leaves it: the run's banner gone, the run over rather than kept.
        AdMob::hideBannerAd();
        SavedRunStore::clear();
        harness.runScene(HelloWorld::createScene());
        seconds(1.0f);
    }
    MainScene* menu() const { return dynamic_cast<MainScene*>(sceneNode("MainScene")); }
    FreeStuff* freeStuff() const { return menu()->freeStuff; }
    // Through the pop-up's Watch to the end of the video.
    void watch(Node* button) {
        tap(button);
        tap(overlayNode("acceptButton"));
        EXPECT_FALSE(Director::getInstance().isAnimating()) << "the video covers the menu";
        for (int frame = 0; frame < 240 && overlayNode("rewardedVideo") != nullptr; ++frame)
            frames(1);
        EXPECT_TRUE(Director::getInstance().isAnimating());
    }
};

TEST_F(MenuRewardTest, EachWatchButtonGrantsItsRewardAndGreysItselfWhileThePanelShows) {
    tap(menu()->giftsButton);
    seconds(0.7f);
    ASSERT_NE(freeStuff()->livesButton, nullptr);
    const engine::Color3B untinted = freeStuff()->livesButton->getColor();

    watch(freeStuff()->livesButton);
    EXPECT_EQ(wrapper::loadData("extraLives"), 2);
    EXPECT_EQ(freeStuff()->livesButton->getColor(), (engine::Color3B{120, 120, 120}));
    EXPECT_EQ(freeStuff()->doubleScoreButton->getColor(), untinted);
    EXPECT_EQ(toast(), "You have been awarded 2 extra lives");

    watch(freeStuff()->doubleScoreButton);
    EXPECT_EQ(wrapper::loadData("x2Score"), 1);
    EXPECT_EQ(freeStuff()->doubleScoreButton->getColor(), (engine::Color3B{120, 120, 120}));
    EXPECT_EQ(toast(), "You have been awarded x2 score");
}

TEST_F(MenuRewardTest, ARewardGrantedWhileThePanelIsEmptyChangesNothingOnScreen) {
    tap(menu()->giftsButton);
    seconds(0.7f);
    tap(menu()->backButton);
    seconds(0.7f);
    ASSERT_EQ(freeStuff()->livesButton, nullptr);
    ASSERT_EQ(wrapper::getFS(), freeStuff());
    const std::size_t children = freeStuff()->getChildrenCount();
    nativeReturnPop(1);
    for (int frame = 0; frame < 240 && overlayNode("rewardedVideo") != nullptr; ++frame)
        frames(1);
    EXPECT_EQ(wrapper::loadData("extraLives"), 2);
    EXPECT_EQ(freeStuff()->getChildrenCount(), children);
    EXPECT_EQ(freeStuff()->livesButton, nullptr);
}

TEST_F(MenuRewardTest, TwoExtraLivesWaitForTheNextRunOnly) {
    tap(menu()->giftsButton);
    seconds(0.7f);
    watch(freeStuff()->livesButton);
    // The next run starts with them, and takes them.
    harness.runScene(GameScene::createScene());
    EXPECT_EQ(hud()->lives, 5);
    EXPECT_EQ(wrapper::loadData("extraLives"), 0);
    harness.runScene(GameScene::createScene());
    EXPECT_EQ(hud()->lives, 3);
}

} // namespace
