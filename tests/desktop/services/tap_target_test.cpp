// Every button a finger uses, on every screen that shows one and at a table of frame sizes: what
// takes its touches (the button's touch box, as the node-tree dump writes it) spans at least 48
// density-independent pixels each way on the screen, and stands at least 8 of them clear of every
// other target that takes touches beside it. The view's density is the desktop's, a phone of the
// frame's shape. Prints each button's target in dp at three sizes.
#include "tests/desktop/services/frame_fixture.h"

#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/core/view.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/game_feel.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"
#include "scenes/pause_panel.h"
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::testing::Harness;

// Portrait phones from 9:21 to 16:9, tablets, a foldable's inner screen, a square window and a
// landscape one.
const std::vector<Size> kFrames = {
    Size(1080.0f, 2520.0f), Size(1080.0f, 2400.0f), Size(1440.0f, 3200.0f), Size(1080.0f, 1920.0f),
    Size(720.0f, 1280.0f),  Size(540.0f, 960.0f),   Size(1200.0f, 1920.0f), Size(1536.0f, 2048.0f),
    Size(1768.0f, 2208.0f), Size(800.0f, 800.0f),   Size(960.0f, 540.0f),
};

// The frames whose targets are printed.
bool printed(const Size& frame) {
    return (frame.width == 540.0f && frame.height == 960.0f) || (frame.width == 1080.0f && frame.height == 2400.0f) ||
           (frame.width == 800.0f && frame.height == 800.0f);
}

constexpr float kLeast = 48.0f;
constexpr float kApart = 8.0f;
// Float sums of positions: a hundredth of a dp either way is the same place.
constexpr float kSlack = 0.01f;

bool isOption(const Node* node) { return node->getName().rfind("option", 0) == 0; }

// How far apart two rectangles are: the larger of the gaps along the two axes, negative when they
// overlap (by the smaller of the two overlaps).
float gapBetween(const Rect& a, const Rect& b) {
    const float acrossX = std::max(a.getMinX(), b.getMinX()) - std::min(a.getMaxX(), b.getMaxX());
    const float acrossY = std::max(a.getMinY(), b.getMinY()) - std::min(a.getMaxY(), b.getMaxY());
    return std::max(acrossX, acrossY);
}

void collectButtons(Node* node, std::vector<engine::ImageButton*>& out) {
    if (node == nullptr || !node->isVisible()) return;
    if (auto* button = dynamic_cast<engine::ImageButton*>(node)) {
        if (button->takesTouches() && button->isVisibleInTree() && button->getDisplayedOpacity() > 0)
            out.push_back(button);
    }
    for (Node* child : node->getChildren())
        collectButtons(child, out);
}

class TapTargetTest : public framefixture::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // As the host starts a player's game: the feel on, and with it a finger's targets.
        GameFeel::setEnabled(true);
    }
    void tapCentre(const Node* node) const {
        ASSERT_NE(node, nullptr);
        const Rect box = node->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
    }

    // The targets that take touches now, within a panel that takes every touch (null: the scene
    // and the overlay), each checked against the rules; the buttons' rows go to the table.
    void check(const std::string& screen, Node* within = nullptr) {
        std::vector<engine::ImageButton*> buttons;
        if (within != nullptr) {
            collectButtons(within, buttons);
        } else {
            collectButtons(harness->scene(), buttons);
            collectButtons(Director::getInstance().getOverlay(), buttons);
        }
        const float unitsPerDp = Director::getInstance().getView()->getDesignUnitsPerDp();
        const Rect screenRect(0.0f, 0.0f, width(), height());
        auto inDp = [unitsPerDp, &screenRect](const engine::ImageButton* button) {
            // Only what is on the screen can be touched.
            const Rect box = button->getTouchBox();
            const float left = std::max(box.getMinX(), screenRect.getMinX());
            const float bottom = std::max(box.getMinY(), screenRect.getMinY());
            const float right = std::min(box.getMaxX(), screenRect.getMaxX());
            const float top = std::min(box.getMaxY(), screenRect.getMaxY());
            return Rect(left / unitsPerDp, bottom / unitsPerDp, std::max(0.0f, right - left) / unitsPerDp,
                        std::max(0.0f, top - bottom) / unitsPerDp);
        };
        ++screens;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // The options are cells of one grid, each its whole cell: they are checked against the
            // other buttons only.
            if (isOption(buttons[i])) continue;
            const Rect own = inDp(buttons[i]);
            const std::string name = screen + ": " + buttons[i]->getName();
            if (own.size.width < kLeast - kSlack || own.size.height < kLeast - kSlack)
                ADD_FAILURE() << name << " takes taps over only " << own.size.width << " by " << own.size.height
                              << " dp";
            float nearest = 1e9f;
            std::string neighbour = "-";
            for (std::size_t j = 0; j < buttons.size(); ++j) {
                if (j == i) continue;
                const float gap = gapBetween(own, inDp(buttons[j]));
                if (gap < nearest) {
                    nearest = gap;
                    neighbour = buttons[j]->getName();
                }
                if (gap < kApart - kSlack)
                    ADD_FAILURE() << name << " stands " << gap << " dp from " << buttons[j]->getName();
            }
            char gap[32] = "-";
            if (nearest < 1e9f) std::snprintf(gap, sizeof gap, "%.2f", static_cast<double>(nearest));
            char row[200];
            std::snprintf(row, sizeof row, "%-16s %-22s %6.1f x %-6.1f %8s %s", screen.c_str(),
                          buttons[i]->getName().c_str(), static_cast<double>(own.size.width),
                          static_cast<double>(own.size.height), gap, neighbour.c_str());
            rows.emplace_back(row);
        }
    }

    void launchMenu() {
        harness->runScene(HelloWorld::createScene());
        harness->advance(1.5f);
    }

    std::vector<std::string> rows;
    int screens = 0;
};

TEST_P(TapTargetTest, EveryButtonTakesAFingersTapsClearOfItsNeighbours) {
    // The first launch: the introduction over the menu.
    launchMenu();
    ASSERT_NE(sceneNode("FirstTimeScene"), nullptr);
    check("introduction", sceneNode("FirstTimeScene"));
    MainScene::resetForTesting();
    launchMenu();
    check("menu");

    // The panels the menu opens over itself.
    for (const char* opener : {"giftsButton", "moreGamesButton"}) {
        launchMenu();
        tapCentre(sceneNode(opener));
        harness->advance(1.5f);
        check(opener == std::string("giftsButton") ? "free stuff" : "more games");
    }
    for (const auto& [opener, panel] : {std::pair<const char*, const char*>{"statsButton", "StatsPanel"},
                                        std::pair<const char*, const char*>{"dailyButton", "DailyPanel"}}) {
        launchMenu();
        if (sceneNode(opener) == nullptr) continue;
        tapCentre(sceneNode(opener));
        harness->advance(1.0f);
        if (Node* opened = sceneNode(panel)) check(panel, opened);
    }

    // A question, its pause, and the offer of the run kept meanwhile on the next launch.
    harness->runScene(GameScene::createScene());
    harness->advance(1.5f);
    check("question");
    ASSERT_TRUE(PausePanel::pauseRun());
    harness->advance(0.5f);
    check("pause", PausePanel::current());
    tapCentre(sceneNode("resumeButton"));
    harness->advanceFrames(2);
    auto* quiz = dynamic_cast<Quizer*>(sceneNode("Quizer"));
    ASSERT_NE(quiz, nullptr);
    quiz->saveRun();
    launchMenu();
    ASSERT_NE(sceneNode("ResumePanel"), nullptr);
    check("resume offer", sceneNode("ResumePanel"));

    // The run's end: the results panel, and its review.
    tapCentre(sceneNode("giveUpButton"));
    harness->advance(2.0f);
    if (Node* advertClose = Harness::findByName(overlayNode("interstitial"), "closeButton")) {
        tapCentre(advertClose);
        harness->advanceFrames(1);
    }
    ASSERT_NE(sceneNode("GameOver"), nullptr);
    check("game over");
    tapCentre(sceneNode("reviewButton"));
    harness->advance(0.5f);
    ASSERT_NE(sceneNode("RunReview"), nullptr);
    check("review", sceneNode("RunReview"));

    // The stand-ins' modal panels.
    DesktopServices& services = DesktopServices::getInstance();
    const std::vector<std::pair<std::string, std::function<void()>>> standIns = {
        {"rewardPopUp", [&] { services.showRewardPopUp(1, 0, 0); }},
        {"rewardPopUp", [&] { services.showRewardPopUp(1, 1, 2); }},
        {"rewardedVideo", [&] { services.playRewardedVideo(); }},
        {"interstitial", [&] { services.showInterstitial(); }},
        {"leaderboards", [&] { services.showLeaderboards(); }},
    };
    for (const auto& [name, show] : standIns) {
        show();
        harness->advanceFrames(1);
        Node* standIn = overlayNode(name);
        ASSERT_NE(standIn, nullptr) << name;
        check(name, standIn);
        services.resetForTesting();
    }

    EXPECT_GE(screens, 14);
    if (printed(GetParam())) {
        std::printf("tap targets at %.0fx%.0f (%.2f pixels a dp): screen, button, width x height in dp, "
                    "nearest target in dp\n",
                    static_cast<double>(width()), static_cast<double>(height()),
                    static_cast<double>(Director::getInstance().getView()->getDensity()));
        for (const std::string& row : rows)
            std::printf("  %s\n", row.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TapTargetTest, ::testing::ValuesIn(kFrames), framefixture::frameName);

} // namespace
