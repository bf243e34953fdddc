// Tests of application start: the design resolution, content scale factor and log line for
// several frame sizes, the menu scene it runs, the view it makes when the host made none, the
// reproducible seed of the game's rand(), the sheets, background and foreground, and the context attributes.
#include "scenes/game_app.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "platform/wrapper.h"
#include "progress/game_feel.h"
#include "scenes/hello_world.h"
#include "tests/support/recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Size;
using engine::SpriteFrameCache;

// Where the build writes the placeholder sprite sheets.
const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache's complaints about the missing sheets would bury the test output.
        engine::setLogToStandardError(false);
        Director::getInstance().reset();
        Director::getInstance().setView(nullptr);
        SpriteFrameCache::getInstance().removeAll();
        // No sheets here unless a test asks for the pack: the launch must not depend on them.
        SpriteFrameCache::getInstance().setSearchPath(VANTREL_BINARY_DIR "/no-such-assets");
        GameApp::setLaunchSeed(std::nullopt);
    }
    void TearDown() override {
        Director::getInstance().reset();
        Director::getInstance().setView(nullptr);
        SpriteFrameCache::getInstance().removeAll();
        SpriteFrameCache::getInstance().setSearchPath("");
        GameApp::setLaunchSeed(std::nullopt);
        engine::setLogToStandardError(true);
    }

    // What the desktop host and the Android glue do before the launch: a view at the frame size.
    static void hostCreatesView(const Size& frame) {
        Director::getInstance().setView(engine::View::create("Vantrel", frame));
    }
};

// --- Section: resolution, scale and the log line ---

TEST_F(GameAppTest, LaunchFixesDesignResolutionScaleFactorAndLogsTheFrame) {
    struct Case {
        Size frame;
        float factor;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{1536.0f, 2048.0f}, 1.0f, "width: 1536.000000, height: 2048.000000"},
        // The width ratio wins.
        {{1080.0f, 1920.0f}, 1536.0f / 1080.0f, "width: 1080.000000, height: 1920.000000"},
        // The height ratio wins.
        {{1536.0f, 1536.0f}, 2048.0f / 1536.0f, "width: 1536.000000, height: 1536.000000"},
        // Equal ratios.
        {{768.0f, 1024.0f}, 2.0f, "width: 768.000000, height: 1024.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Director& director = Director::getInstance();
        director.reset();
        hostCreatesView(c.frame);
        // Values the launch must overwrite.
        director.setDisplayStats(true);
        director.setAnimationInterval(0.5f);
        director.getView()->setDesignResolutionSize(100.0f, 100.0f, engine::ResolutionPolicy::ExactFit);

        engine::LogCapture capture;
        GameApp app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());

        engine::View* view = director.getView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getDesignResolutionSize(), c.frame);
        EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
        EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
        EXPECT_EQ(director.getVisibleSize(), c.frame);
        EXPECT_EQ(director.getVisibleOrigin(), engine::Vec2(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(director.getContentScaleFactor(), c.factor);
        EXPECT_FALSE(director.isDisplayStats());
        EXPECT_EQ(director.getAnimationInterval(), 0.016666668f);
        const std::vector<std::string>& lines = capture.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1);
    }
}

TEST_F(GameAppTest, LaunchMakesAViewWhenTheHostHasNone) {
    GameApp app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    engine::View* view = Director::getInstance().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "Vantrel");
    EXPECT_EQ(view->getDesignResolutionSize(), view->getFrameSize());
    EXPECT_NE(Director::getInstance().getRunningScene(), nullptr);
}

// A host that never touches the game's feel (the phone's) still gets a finger's targets with it;
// the bare screens keep the pictures' own.
TEST_F(GameAppTest, LaunchGivesButtonsAFingersTargetWhileTheFeelIsOn) {
    for (const bool feel : {true, false}) {
        SCOPED_TRACE(feel);
        GameFeel::setEnabled(feel);
        // As a host that never switched the feel leaves the targets.
        engine::ImageButton::setMinimumTarget(feel ? 0.0f : 48.0f);
        GameApp app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(engine::ImageButton::getMinimumTarget(), feel ? GameFeel::kFingerTarget : 0.0f);
    }
    GameFeel::setEnabled(true);
}

// --- Section: the menu scene ---

TEST_F(GameAppTest, LaunchRunsTheWhiteMenuSceneEvenWithoutSheets) {
    hostCreatesView({1080.0f, 1920.0f});
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    engine::Scene* scene = Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isRunning());
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<HelloWorld*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getName(), "HelloWorld");
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    EXPECT_EQ(layer->getColor(), engine::Color3B::White);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getContentSize(), Size(1080.0f, 1920.0f));
}

TEST_F(GameAppTest, EachMenuSceneIsNewAndNotYetRunning) {
    hostCreatesView({768.0f, 1024.0f});
    engine::RefPtr<engine::Scene> first(HelloWorld::createScene());
    engine::RefPtr<engine::Scene> second(HelloWorld::createScene());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->getChildren().front(), second->getChildren().front());
    EXPECT_FALSE(first->isRunning());
}

TEST_F(GameAppTest, LaunchLoadsBothSheetsOfThePack) {
    if (!std::filesystem::exists(kPackDirectory + "/Main.plist") ||
        !std::filesystem::exists(kPackDirectory + "/Misc.plist"))
        GTEST_SKIP() << "no placeholder pack in " << kPackDirectory;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.setSearchPath(kPackDirectory);
    hostCreatesView({1536.0f, 2048.0f});
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // An interface frame of each kind of screen: the question screen and the main menu.
    EXPECT_TRUE(cache.hasSpriteFrame("hint.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("MainTop.png"));
}

// --- Section: the seed of the game's rand() ---

TEST_F(GameAppTest, AGivenSeedMakesRandReproducible) {
    hostCreatesView({540.0f, 960.0f});
    GameApp::setLaunchSeed(20240601u);
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    std::vector<int> afterLaunch;
    for (int i = 0; i < 4; ++i)
        afterLaunch.push_back(engine::systemRandom());
    engine::seedSystemRandom(20240601u);
    std::vector<int> fromSeed;
    for (int i = 0; i < 4; ++i)
        fromSeed.push_back(engine::systemRandom());
    EXPECT_EQ(afterLaunch, fromSeed);
}

// --- Section: background and foreground ---

TEST_F(GameAppTest, BackgroundThenForegroundKeepsTheSceneAndLosesNoTime) {
    hostCreatesView({1080.0f, 1920.0f});
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director& director = Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    ASSERT_NE(scene, nullptr);
    engine::Node* layer = scene->getChildren().front();

    std::vector<float> frameTimes;
    scene->scheduleKeyed([&frameTimes](float dt) { frameTimes.push_back(dt); }, 0.0f, "probe");

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());

    // However long the app was away, the first frame after it has zero length; the next is whole.
    director.mainLoop(5.0f);
    director.mainLoop(director.getAnimationInterval());
    ASSERT_EQ(frameTimes.size(), 2u);
    EXPECT_EQ(frameTimes[0], 0.0f);
    EXPECT_EQ(frameTimes[1], 0.016666668f);
    EXPECT_EQ(director.getRunningScene(), scene);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().front(), layer);
}

TEST_F(GameAppTest, ComingBackFromTheBackgroundAsksAgainWhetherAVideoCanBeShown) {
    hostCreatesView({1080.0f, 1920.0f});
    wrapper::resetForTesting();
    recording::clearCalls();
    GameApp app;
    recording::setVideoAvailable(false);
    ASSERT_FALSE(wrapper::videoAvailable());
    // The network came back while the game was away.
    recording::setVideoAvailable(true);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(wrapper::videoAvailable());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(wrapper::videoAvailable());
    EXPECT_EQ(recording::videoQuestions(), 2);
    wrapper::resetForTesting();
}

// --- Section: context attributes ---

TEST_F(GameAppTest, ContextAttributesAreEightBitColourWithDepthAndStencil) {
    engine::View::setContextAttributes(engine::ContextAttributes{0, 0, 0, 0, 0, 0});
    GameApp app;
    app.initContextAttributes();
    const engine::ContextAttributes attributes = engine::View::getContextAttributes();
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.green, 8);
    EXPECT_EQ(attributes.blue, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
}

} // namespace
