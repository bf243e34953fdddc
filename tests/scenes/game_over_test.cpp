// Tests of the game-over panel: its initialisation line, the layout figures at two screen sizes
// worked out from the sprites' own sizes, the LP figure with its log lines, the count-ups, the
// level bar's timelines, the fade-in, the first-scene flag, and home and retry by touches.
#include "scenes/game_over.h"

#include "bank/quiz_graphic.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "scenes/gui_utils.h"
#include "scenes/hello_world.h"
#include "tests/progress/temp_store.h"
#include "tests/support/bare_screens.h"
#include "tests/support/recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

// Where the build writes the placeholder sprite sheets.
const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";
const char* const kFont = "fonts/Marker Felt.ttf";

struct Screen {
    Size frame;
    float factor;
    const char* name;
};
const std::vector<Screen> kScreens = {
    {{1536.0f, 2048.0f}, 1.0f, "1536x2048"},
    {{1080.0f, 1920.0f}, 1536.0f / 1080.0f, "1080x1920"},
};

class GameOverTest : public TempStoreTest {
protected:
    // Laid out and drawn exactly as the bare screens are.
    BareScreens bare;
    void SetUp() override {
        TempStoreTest::SetUp();
        if (!std::filesystem::exists(kPackDirectory + "/Main.plist") ||
            !std::filesystem::exists(kPackDirectory + "/Misc.plist"))
            GTEST_SKIP() << "no placeholder pack in " << kPackDirectory;
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.removeAll();
        cache.setSearchPath(kPackDirectory);
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist"));
        PointSystem::resetForTests();
        QuizGraphic::resetForTests();
        quizer_state::resetForTests();
        wrapper::resetForTesting();
        recording::clearCalls();
        start(kScreens[0]);
    }
    void TearDown() override {
        harness.reset();
        wrapper::resetForTesting();
        quizer_state::resetForTests();
        PointSystem::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().setSearchPath("");
        TempStoreTest::TearDown();
    }

    // A headless screen of that size with the launch's content scale factor.
    void start(const Screen& screen) {
        harness.reset();
        harness.emplace(screen.frame);
        Director::getInstance().setContentScaleFactor(screen.factor);
    }

    // The end of a run as the score panel leaves it: results handed over, progress loaded, then
    // the panel made, added to its parent at z-order 1 and laid out. The parent stands in for the
    // score panel.
    GameOver* openPanel(int score, int maxRow) {
        PointSystem::setCurrentVariables(score, maxRow);
        Node* parent = engine::Layer::create();
        harness->scene()->addChild(parent, 3);
        GameOver* panel = GameOver::create();
        if (panel == nullptr) return nullptr;
        parent->addChild(panel, 1);
        panel->layout();
        return panel;
    }

    // Progress as a run leaves it: the level the run started at is known (asked before the store
    // changed), then the new values are stored and loaded.
    static void progress(int expBefore, int expAfter, int lp) {
        wrapper::saveData(expBefore, "exp");
        PointSystem::loadData();
        PointSystem::getLevel();
        wrapper::saveData(expAfter, "exp");
        wrapper::saveData(lp, "lp");
        PointSystem::loadData();
    }

    template <class T> static T* child(Node* parent, const std::string& name) {
        Node* node = parent->getChildByName(name);
        EXPECT_NE(node, nullptr) << name;
        auto* typed = dynamic_cast<T*>(node);
        EXPECT_NE(typed, nullptr) << name << " is a " << (node ? node->typeName() : "missing node");
        return typed;
    }

    // The content size of a fresh sprite of that frame at the current scale factor.
    static Size frameSize(const std::string& frame) {
        engine::RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName(frame));
        return sprite->getContentSize();
    }

    static std::string text(Node* panel, const std::string& name) {
        auto* label = dynamic_cast<Label*>(panel->getChildByName(name));
        return label != nullptr ? label->getString() : "<no label " + name + ">";
    }

    void tapCentreOf(Node* node) {
        const engine::Rect box = node->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
    }

    std::optional<engine::testing::Harness> harness;
};

void expectAt(const Node* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getPositionX(), x) << node->getName();
    EXPECT_FLOAT_EQ(node->getPositionY(), y) << node->getName();
}

// --- Section: initialisation ---

TEST_F(GameOverTest, InitLogsItsLineAndBuildsNothing) {
    engine::LogCapture capture;
    engine::RefPtr<GameOver> panel(GameOver::create());
    ASSERT_TRUE(panel);
    EXPECT_EQ(capture.count("init!!!!!!"), 1);
    EXPECT_EQ(panel->getName(), "GameOver");
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->getContentSize(), Director::getInstance().getVisibleSize());
    // Only the layout marks that a panel was shown.
    EXPECT_FALSE(PointSystem::getFirstScene());
}

// --- Section: layout ---

TEST_F(GameOverTest, LayoutFollowsItsFormulasAtBothScreenSizes) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        start(screen);
        progress(6000, 9000, 0);
        GameOver* panel = openPanel(4321, 5);
        ASSERT_NE(panel, nullptr);

        const Size v = Director::getInstance().getVisibleSize();
        const Vec2 o = Director::getInstance().getVisibleOrigin();
        const float m = 20.0f / screen.factor;
        const Size boxSize = frameSize("gameOverBox.png");
        const Size homeSize = frameSize("home.png");
        const Size plateSize = frameSize("gameOverBoxEB.png");
        const Size borderSize = frameSize("LevelBarBorder.png");
        // Sprites are drawn for 1536x2048 and shrink by the factor.
        const engine::SpriteFrame* boxFrame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName("gameOverBox.png");
        ASSERT_NE(boxFrame, nullptr);
        EXPECT_FLOAT_EQ(boxSize.width, boxFrame->originalSize.width / screen.factor);
        EXPECT_FLOAT_EQ(boxSize.height, boxFrame->originalSize.height / screen.factor);

        // The children in the order they were made, with their z-orders.
        const std::vector<std::pair<std::string, int>> order = {
            {"box", 1},        {"title", 1},      {"buttonMenu", 2}, {"lowerPlate", 1},
            {"upperPlate", 1}, {"scoreLabel", 2}, {"rowLabel", 2},   {"barBorder", 1},
            {"levelBar", 2},   {"levelLabel", 3}, {"rankBadge", 1},  {"lpLabel", 2},
        };
        const engine::RefVector<Node>& children = panel->getChildren();
        ASSERT_EQ(children.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(children[i]->getName(), order[i].first) << i;
            EXPECT_EQ(children[i]->getLocalZOrder(), order[i].second) << order[i].first;
        }

        auto* box = child<Sprite>(panel, "box");
        auto* title = child<Sprite>(panel, "title");
        auto* menu = child<engine::Menu>(panel, "buttonMenu");
        auto* lower = child<Sprite>(panel, "lowerPlate");
        auto* upper = child<Sprite>(panel, "upperPlate");
        auto* scoreLabel = child<Label>(panel, "scoreLabel");
        auto* rowLabel = child<Label>(panel, "rowLabel");
        auto* border = child<Sprite>(panel, "barBorder");
        auto* bar = child<engine::ProgressBar>(panel, "levelBar");
        auto* levelLabel = child<Label>(panel, "levelLabel");
        auto* badge = child<Sprite>(panel, "rankBadge");
        auto* lpLabel = child<Label>(panel, "lpLabel");
        ASSERT_FALSE(::testing::Test::HasFailure());
        ASSERT_EQ(menu->getChildrenCount(), 2u);
        auto* home = dynamic_cast<engine::ImageButton*>(menu->getChildByName("homeButton"));
        auto* retry = dynamic_cast<engine::ImageButton*>(menu->getChildByName("retryButton"));
        ASSERT_TRUE(home != nullptr && retry != nullptr);

        EXPECT_EQ(box->getSpriteFrameName(), "gameOverBox.png");
        EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
        expectAt(box, o.x + v.width / 2.0f, o.y + v.height / 2.0f);

        EXPECT_EQ(title->getSpriteFrameName(), "gameOverText.png");
        EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.0f));
        expectAt(title, v.width / 2.0f, box->getPositionY() + boxSize.height / 2.0f + 2.0f * m);

        expectAt(menu, 0.0f, 0.0f);
        EXPECT_EQ(home->getAnchorPoint(), Vec2(0.0f, 0.0f));
        expectAt(home, box->getPositionX() - boxSize.width / 2.0f + 2.0f * m,
                 box->getPositionY() - boxSize.height / 2.0f + m);
        EXPECT_EQ(retry->getAnchorPoint(), Vec2(1.0f, 0.0f));
        expectAt(retry, box->getPositionX() + boxSize.width / 2.0f - 1.5f * m,
                 box->getPositionY() - boxSize.height / 2.0f + m);
        for (auto [button, frame] : {std::pair{home, "home.png"}, std::pair{retry, "retry.png"}}) {
            SCOPED_TRACE(frame);
            auto* normal = dynamic_cast<Sprite*>(button->getNormalImage());
            auto* pressed = dynamic_cast<Sprite*>(button->getPressedImage());
            ASSERT_TRUE(normal != nullptr && pressed != nullptr);
            EXPECT_EQ(normal->getSpriteFrameName(), frame);
            EXPECT_EQ(normal->getColor(), engine::Color3B::White);
            EXPECT_EQ(pressed->getSpriteFrameName(), frame);
            EXPECT_EQ(pressed->getColor(), (engine::Color3B{160, 160, 160}));
            // Enabled once the panel has faded in.
            EXPECT_FALSE(button->isEnabled());
        }

        EXPECT_EQ(lower->getSpriteFrameName(), "gameOverBoxEB.png");
        EXPECT_EQ(upper->getSpriteFrameName(), "gameOverBoxEB.png");
        EXPECT_EQ(lower->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(upper->getAnchorPoint(), Vec2(0.5f, 0.5f));
        expectAt(lower, o.x + v.width / 2.0f, o.y + home->getPositionY() + 2.0f * homeSize.height);
        expectAt(upper, o.x + v.width / 2.0f, o.y + lower->getPositionY() + 1.5f * plateSize.height);

        EXPECT_EQ(scoreLabel->getAnchorPoint(), Vec2(0.0f, 0.5f));
        expectAt(scoreLabel, upper->getPositionX() - plateSize.width / 2.0f + m + o.x, upper->getPositionY() + o.y);
        EXPECT_EQ(rowLabel->getAnchorPoint(), Vec2(0.0f, 0.5f));
        expectAt(rowLabel, lower->getPositionX() - plateSize.width / 2.0f + m + o.x, lower->getPositionY() + o.y);

        EXPECT_EQ(border->getSpriteFrameName(), "LevelBarBorder.png");
        EXPECT_EQ(border->getAnchorPoint(), Vec2(0.0f, 1.0f));
        expectAt(border, box->getPositionX() - boxSize.width / 2.0f + m,
                 box->getPositionY() + boxSize.height / 2.0f - m);

        ASSERT_NE(bar->getSprite(), nullptr);
        EXPECT_EQ(bar->getSprite()->getSpriteFrameName(), "LevelBarProgress.png");
        EXPECT_EQ(bar->getBarChangeRate(), Vec2(1.0f, 0.0f));
        EXPECT_EQ(bar->getMidpoint(), Vec2(0.0f, 0.1f));
        EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(bar->getPercentage(), 0.0f);
        expectAt(bar, border->getPositionX() + borderSize.width / 2.0f,
                 border->getPositionY() - borderSize.height / 2.0f);

        EXPECT_EQ(levelLabel->getAnchorPoint(), Vec2(0.5f, 0.5f));
        expectAt(levelLabel, bar->getPositionX() + o.x, bar->getPositionY() + o.y);
        // Written by the level bar's set-up: 9000 experience is level 2.
        EXPECT_EQ(levelLabel->getString(), "Level 2");

        EXPECT_EQ(badge->getSpriteFrameName(), "UnrankedBadge.png");
        EXPECT_EQ(badge->getScaleX(), 1.5f);
        EXPECT_EQ(badge->getScaleY(), 1.5f);
        EXPECT_EQ(badge->getAnchorPoint(), Vec2(1.0f, 1.0f));
        expectAt(badge, border->getPositionX() + 3.5f * borderSize.width / 2.0f,
                 box->getPositionY() + boxSize.height / 2.0f - m);

        EXPECT_EQ(lpLabel->getAnchorPoint(), Vec2(0.5f, 1.0f));
        expectAt(lpLabel, levelLabel->getPositionX(), border->getPositionY() - borderSize.height - m);

        // Texts as made, before the count-ups' first step, and the label style.
        EXPECT_EQ(scoreLabel->getString(), "Score: 4321");
        EXPECT_EQ(rowLabel->getString(), "Current Max Row: 5");
        EXPECT_EQ(lpLabel->getString(), "LP: 0/100");
        for (auto [label, size] : {std::pair{scoreLabel, 60.0f}, std::pair{rowLabel, 60.0f},
                                   std::pair{levelLabel, 50.0f}, std::pair{lpLabel, 50.0f}}) {
            SCOPED_TRACE(label->getName());
            EXPECT_EQ(label->getFontFile(), kFont);
            EXPECT_FLOAT_EQ(label->getFontSize(), size / screen.factor);
            EXPECT_EQ(label->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
        }

        // The desktop host's Escape looks for a visible node of this name from the scene down.
        EXPECT_EQ(engine::testing::Harness::findByName(harness->scene(), "homeButton"), home);
    }
}

TEST_F(GameOverTest, RankBadgeFollowsTheLevelAndLp) {
    struct Case {
        int exp;
        int lp;
        const char* badge;
    };
    const std::vector<Case> cases = {
        {2175000, 99, "UnrankedBadge.png"},    {2175000, 100, "BronzeBadge.png"},   {2175000, 250, "SilverBage.png"},
        {2175000, 700, "ChallengerBadge.png"}, {2174999, 300, "UnrankedBadge.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge + std::string(" at lp ") + std::to_string(c.lp));
        start(kScreens[1]);
        PointSystem::resetForTests();
        progress(c.exp, c.exp, c.lp);
        PointSystem::loadData();
        GameOver* panel = openPanel(0, 0);
        ASSERT_NE(panel, nullptr);
        auto* badge = child<Sprite>(panel, "rankBadge");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getSpriteFrameName(), c.badge);
    }
}

// --- Section: LP figure and its log lines ---

TEST_F(GameOverTest, LpFigureIsTheLpWithinItsHundredAndLogsEveryTierStep) {
    struct Case {
        int lp;
        int shown;
    };
    const std::vector<Case> cases = {
        {0, 0}, {50, 50}, {99, 99}, {100, 0}, {199, 99}, {250, 50}, {699, 99}, {700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lp " + std::to_string(c.lp));
        start(kScreens[0]);
        PointSystem::resetForTests();
        // Level 30, with the rank table already filled by the loads of the run's end, so that
        // every line caught below is the panel's.
        progress(2175000, 2175000, c.lp);
        PointSystem::loadData();
        engine::LogCapture capture;
        GameOver* panel = openPanel(0, 0);
        ASSERT_NE(panel, nullptr);
        harness->advance(1.5f);
        EXPECT_EQ(text(panel, "lpLabel"), "LP: " + std::to_string(c.shown) + "/100");

        std::vector<std::string> lpLines;
        for (const std::string& line : capture.lines())
            if (line.rfind("lp for: i: ", 0) == 0) lpLines.push_back(line);
        if (c.lp < 100) {
            EXPECT_TRUE(lpLines.empty());
        } else {
            ASSERT_EQ(lpLines.size(), 8u);
            for (int i = 1; i <= 8; ++i)
                EXPECT_EQ(lpLines[static_cast<std::size_t>(i - 1)], "lp for: i: " + std::to_string(i));
        }
    }
}

TEST_F(GameOverTest, LpFromADamagedStoreBeyondEveryTierStaysWithinTheHundred) {
    // No load capped it: the panel reads the store as it is. 950 matches no tier.
    wrapper::saveData(950, "lp");
    engine::LogCapture capture;
    GameOver* panel = openPanel(0, 0);
    ASSERT_NE(panel, nullptr);
    harness->advance(1.5f);
    EXPECT_EQ(text(panel, "lpLabel"), "LP: 50/100");
    EXPECT_EQ(capture.count("lp for: i: "), 8);
}

// --- Section: count-ups ---

TEST_F(GameOverTest, FiguresCountUpFromZeroOverOneSecondTruncated) {
    // Targets whose share at each sample lies well inside an integer, so the frame's float time
    // cannot tip the truncation.
    progress(2175000, 2175000, 273);
    PointSystem::loadData();
    GameOver* panel = openPanel(12345, 7);
    ASSERT_NE(panel, nullptr);
    const int shownLp = 73;
    const float interval = Director::getInstance().getAnimationInterval();
    for (int frames : {15, 30, 42}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        harness->advanceFrames(frames - static_cast<int>(std::lround(harness->elapsed() / interval)));
        const double t = frames / 60.0;
        EXPECT_EQ(text(panel, "scoreLabel"), "Score: " + std::to_string(static_cast<int>(12345 * t)));
        EXPECT_EQ(text(panel, "rowLabel"), "Current Max Row: " + std::to_string(static_cast<int>(7 * t)));
        EXPECT_EQ(text(panel, "lpLabel"), "LP: " + std::to_string(static_cast<int>(shownLp * t)) + "/100");
    }
    harness->advance(0.6f);
    EXPECT_EQ(text(panel, "scoreLabel"), "Score: 12345");
    EXPECT_EQ(text(panel, "rowLabel"), "Current Max Row: 7");
    EXPECT_EQ(text(panel, "lpLabel"), "LP: 73/100");
    // The tweens are over: nothing rewrites the labels any more.
    harness->advance(1.0f);
    EXPECT_EQ(text(panel, "scoreLabel"), "Score: 12345");
}

TEST_F(GameOverTest, ARunOfNothingShowsZeroThroughoutTheCountUp) {
    GameOver* panel = openPanel(0, 0);
    ASSERT_NE(panel, nullptr);
    for (int frame = 0; frame <= 70; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(text(panel, "scoreLabel"), "Score: 0");
        EXPECT_EQ(text(panel, "rowLabel"), "Current Max Row: 0");
        harness->advanceFrames(1);
    }
}

TEST_F(GameOverTest, CountUpOfScoresAFloatCannotHoldNeverPassesAndEndsOnTheExactScore) {
    // 2^24 + 1 is not a float; the largest int turns into 2^31 as a float, beyond the int range.
    for (int score : {16777217, INT_MAX}) {
        SCOPED_TRACE(score);
        start(kScreens[0]);
        GameOver* panel = openPanel(score, 0);
        ASSERT_NE(panel, nullptr);
        const std::string prefix = "Score: ";
        long long previous = 0;
        for (int frame = 0; frame < 70; ++frame) {
            harness->advanceFrames(1);
            const std::string shown = text(panel, "scoreLabel");
            ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
            const long long value = std::stoll(shown.substr(prefix.size()));
            EXPECT_GE(value, previous);
            EXPECT_LE(value, score);
            previous = value;
        }
        EXPECT_EQ(text(panel, "scoreLabel"), prefix + std::to_string(score));
    }
}

// --- Section: level bar ---

TEST_F(GameOverTest, LevelBarRunsThePointSystemTimelines) {
    struct Sample {
        float at; // seconds after the layout
        float percentage;
        float scale;
    };
    struct Case {
        const char* name;
        int expBefore;
        int expAfter;
        const char* label;
        std::vector<Sample> samples;
    };
    const std::vector<Case> cases = {
        // 14000 is level 2 at 93 %; 16000 crosses into level 3: fill, pulse, drop, fill to 53 %.
        {"level gained",
         14000,
         16000,
         "Level 3",
         {{0.0f, 0.0f, 1.0f},
          {0.45f, 0.0f, 1.0f},
          {0.75f, 50.0f, 1.0f},
          {1.05f, 100.0f, 1.1f},
          {1.15f, 100.0f, 1.1f},
          {1.45f, 26.5f, 1.0f},
          {2.0f, 53.0f, 1.0f}}},
        // Within level 2: wait, then move to 10000 / 15000 = 66 %.
        {"same level",
         6000,
         10000,
         "Level 2",
         {{0.0f, 0.0f, 1.0f}, {0.45f, 0.0f, 1.0f}, {0.75f, 33.0f, 1.0f}, {1.5f, 66.0f, 1.0f}}},
        // Reaching level 30: full at once, no animation.
        {"level 30", 2100000, 2200000, "Level 30", {{0.0f, 100.0f, 1.0f}, {0.75f, 100.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(kScreens[1]);
        PointSystem::resetForTests();
        progress(c.expBefore, c.expAfter, 0);
        GameOver* panel = openPanel(100, 1);
        ASSERT_NE(panel, nullptr);
        auto* bar = child<engine::ProgressBar>(panel, "levelBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text(panel, "levelLabel"), c.label);
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE("at " + std::to_string(sample.at) + " s");
            harness->advance(sample.at - static_cast<float>(harness->elapsed()));
            EXPECT_NEAR(bar->getPercentage(), sample.percentage, 0.5f);
            EXPECT_NEAR(bar->getScaleX(), sample.scale, 0.02f);
        }
    }
}

// --- Section: fade-in ---

TEST_F(GameOverTest, PanelFadesInWithCascadeOpacityOverItsWholeTree) {
    GameOver* panel = openPanel(10, 2);
    ASSERT_NE(panel, nullptr);
    std::vector<Node*> nodes;
    GuiUtils::iterateRecursively(panel, [&nodes](Node* node) {
        nodes.push_back(node);
        return true;
    });
    // The panel, its twelve children, the two buttons and their four pictures.
    EXPECT_EQ(nodes.size(), 19u);
    EXPECT_EQ(panel->getOpacity(), 0);
    for (Node* node : nodes) {
        EXPECT_TRUE(node->isCascadeOpacityEnabled()) << node->getName();
        EXPECT_EQ(node->getDisplayedOpacity(), 0) << node->getName();
    }
    // The parent it was added to is not the panel's to change.
    EXPECT_FALSE(panel->getParent()->isCascadeOpacityEnabled());

    harness->advanceFrames(7);
    const std::uint8_t midway = panel->getOpacity();
    EXPECT_NEAR(midway, 255.0 * 7.0 / 15.0, 2.0);
    for (Node* node : nodes)
        EXPECT_EQ(node->getDisplayedOpacity(), midway) << node->getName();

    harness->advance(0.25f);
    for (Node* node : nodes)
        EXPECT_EQ(node->getDisplayedOpacity(), 255) << node->getName();
}

// --- Section: first-scene flag and the buttons ---

TEST_F(GameOverTest, RetryThenHomeByTouchesWithTheFirstSceneFlagSetOnce) {
    EXPECT_FALSE(PointSystem::getFirstScene());
    GameOver* panel = openPanel(2500, 3);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(PointSystem::getFirstScene());
    engine::Scene* first = harness->scene();
    harness->advance(0.5f);

    // A tap on the box between the buttons does nothing.
    tapCentreOf(panel->getChildByName("box"));
    harness->advanceFrames(1);
    EXPECT_EQ(harness->scene(), first);

    Node* retry = engine::testing::Harness::findByName(panel, "retryButton");
    ASSERT_NE(retry, nullptr);
    tapCentreOf(retry);
    // The replacement waits for the frame; the panel is still there until then.
    EXPECT_EQ(harness->scene(), first);
    Director::getInstance().applySceneChange();
    engine::Scene* second = harness->scene();
    ASSERT_NE(second, first);
    ASSERT_EQ(second->getChildrenCount(), 1u);
    auto* game = dynamic_cast<GameScene*>(second->getChildren().front());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->hudLayer, nullptr);
    EXPECT_EQ(wrapper::getHUD(), game->hudLayer);
    EXPECT_EQ(std::count(recording::calls().begin(), recording::calls().end(), "hideBannerAd"), 0);

    // The second run ends: its panel finds the flag already true and leaves it so.
    harness->advance(0.5f);
    game->hudLayer->gameOver();
    auto* again = dynamic_cast<GameOver*>(game->hudLayer->getChildByName("GameOver"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLocalZOrder(), 1);
    EXPECT_TRUE(PointSystem::getFirstScene());
    harness->advance(0.5f);

    Node* home = engine::testing::Harness::findByName(again, "homeButton");
    ASSERT_NE(home, nullptr);
    tapCentreOf(home);
    EXPECT_EQ(std::count(recording::calls().begin(), recording::calls().end(), "hideBannerAd"), 1);
    EXPECT_EQ(recording::calls().back(), "hideBannerAd");
    harness->advanceFrames(1);
    engine::Scene* menu = harness->scene();
    ASSERT_NE(menu, second);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<HelloWorld*>(menu->getChildren().front()), nullptr);
    // The score panel left with its scene and cleared its registration.
    EXPECT_EQ(wrapper::getHUD(), nullptr);
    EXPECT_TRUE(PointSystem::getFirstScene());
}

} // namespace
