// The safe area: the host's insets bounded to the frame, the rectangle they leave in design units,
// and the pinned nodes and framing pictures that follow it when it changes while they show.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/safe_area.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"

using engine::Director;
using engine::EdgeInsets;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::testing::Harness;

namespace {

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

TEST(SafeAreaTest, InsetsFromOutsideAreBoundedToTheFrame) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        EdgeInsets given;
        EdgeInsets kept;
    };
    const Size frame(1080.0f, 2400.0f);
    for (const Case& c : {
             Case{"a punch-hole phone", {110, 63, 0, 0}, {110, 63, 0, 0}},
             Case{"negative margins", {-5, -1e9f, -1, -0.0f}, {0, 0, 0, 0}},
             Case{"not numbers", {kNaN, kNaN, kNaN, kNaN}, {0, 0, 0, 0}},
             Case{"past the frame", {kInfinity, 5000, 2000, 9}, {2400, 0, 1080, 0}},
             Case{"top and bottom together past the height", {2000, 1000, 600, 600}, {2000, 400, 600, 480}},
         }) {
        SCOPED_TRACE(c.what);
        const EdgeInsets kept = engine::boundInsets(c.given, frame);
        EXPECT_EQ(kept, c.kept) << kept.top << "," << kept.bottom << "," << kept.left << "," << kept.right;
    }
}

TEST(SafeAreaTest, TheSafeAreaIsTheVisibleRectangleLessTheInsetsInDesignUnits) {
    struct Case {
        const char* what;
        Size frame;
        Size design;
        engine::ResolutionPolicy policy;
        EdgeInsets insets;
        Rect safe;
    };
    for (const Case& c : {
             Case{"no insets", {1080, 2400}, {1080, 2400}, engine::ResolutionPolicy::NoBorder, {}, {0, 0, 1080, 2400}},
             Case{"one unit a pixel",
                  {1080, 2400},
                  {1080, 2400},
                  engine::ResolutionPolicy::NoBorder,
                  {110, 63, 0, 90},
                  {0, 63, 990, 2227}},
             // Two pixels a unit, 50 units of the design cropped away at each side: the left
             // margin's 100 pixels cover 50 units within the visible part.
             Case{"cropped design",
                  {1000, 2000},
                  {600, 1000},
                  engine::ResolutionPolicy::NoBorder,
                  {100, 0, 100, 0},
                  {100, 0, 450, 950}},
             // Bars of 500 pixels above and below the design: a top margin of 300 falls on the bar.
             Case{"bars",
                  {1000, 2000},
                  {1000, 1000},
                  engine::ResolutionPolicy::ShowAll,
                  {300, 600, 0, 0},
                  {0, 100, 1000, 900}},
         }) {
        SCOPED_TRACE(c.what);
        engine::RefPtr<engine::View> view(engine::View::create("test", c.frame));
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        view->setSafeAreaInsets(c.insets);
        expectRect(view->getSafeArea(), c.safe);
    }
}

TEST(SafeAreaTest, ANewFrameSizeBoundsTheInsetsAgain) {
    engine::RefPtr<engine::View> view(engine::View::create("test", Size(1080, 2400)));
    view->setSafeAreaInsets({110, 63, 0, 0});
    view->setFrameSize(Size(1080, 150));
    EXPECT_EQ(view->getSafeAreaInsets(), (EdgeInsets{110, 40, 0, 0}));
}

TEST(SafeAreaTest, InsetsGivenBeforeThereIsAViewWaitForTheFirst) {
    Director& director = Director::getInstance();
    director.reset();
    director.setView(nullptr);
    // A phone's host may report its insets before the engine has made its view.
    director.setSafeAreaInsets({110, 63, 0, 0});
    engine::RefPtr<engine::View> view(engine::View::create("test", Size(1080, 2400)));
    director.setView(view.get());
    expectRect(director.getSafeArea(), Rect(0, 63, 1080, 2227));
    // A fresh start forgets them.
    director.setView(nullptr);
    director.setSafeAreaInsets({110, 63, 0, 0});
    director.reset();
    director.setView(view.get());
    view->setSafeAreaInsets({});
    engine::RefPtr<engine::View> next(engine::View::create("next", Size(1080, 2400)));
    director.setView(next.get());
    expectRect(director.getSafeArea(), Rect(0, 0, 1080, 2400));
    director.setView(nullptr);
}

// A screen of 1000 by 2000 with nodes placed for the whole of it, then a host's insets.
class SafeAreaFollowTest : public ::testing::Test {
protected:
    Node* add(const Vec2& position, const Size& size, const Vec2& anchor) {
        Node* node = Node::create();
        node->setContentSize(size);
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        harness.scene()->addChild(node);
        return node;
    }
    Harness harness{Size(1000.0f, 2000.0f)};
};

TEST_F(SafeAreaFollowTest, PinnedNodesKeepTheirDistanceToTheirPlaceOfTheArea) {
    Node* topRight = add({980, 1980}, {50, 50}, {1, 1});
    engine::pinToSafeArea(topRight, engine::kSafeEnd, engine::kSafeEnd);
    Node* bottomLeft = add({20, 20}, {50, 50}, {0, 0});
    engine::pinToSafeArea(bottomLeft, engine::kSafeStart, engine::kSafeStart);
    // At 80% of the height, the middle of the width.
    Node* picture = add({500, 1600}, {50, 50}, {0.5f, 0.5f});
    engine::pinToSafeArea(picture, engine::kSafeCentre, 0.8f);
    Node* background = add({0, 0}, {1000, 2000}, {0, 0});

    Director::getInstance().setSafeAreaInsets({100, 50, 0, 40});
    EXPECT_EQ(topRight->getPosition(), Vec2(940, 1880));
    EXPECT_EQ(bottomLeft->getPosition(), Vec2(20, 70));
    // 50 + 0.8 * 1850.
    EXPECT_NEAR(picture->getPositionX(), 480.0f, 1e-3f);
    EXPECT_NEAR(picture->getPositionY(), 1530.0f, 1e-3f);
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));

    // Back to no insets: every node where it was built.
    Director::getInstance().setSafeAreaInsets({});
    EXPECT_EQ(topRight->getPosition(), Vec2(980, 1980));
    EXPECT_EQ(bottomLeft->getPosition(), Vec2(20, 20));
    EXPECT_NEAR(picture->getPositionX(), 500.0f, 1e-3f);
    EXPECT_NEAR(picture->getPositionY(), 1600.0f, 1e-3f);
}

TEST_F(SafeAreaFollowTest, AMoveUnderWayEndsWhereTheAreaNowPutsIt) {
    // Sliding in from above the screen to its place under the top edge, as a banner does.
    Node* banner = add({500, 2200}, {100, 100}, {0.5f, 1});
    engine::pinToSafeArea(banner, engine::kSafeCentre, engine::kSafeEnd);
    banner->runAction(engine::MoveTo::create(0.5f, Vec2(500, 1980)));
    // A later slide, its start taken when it starts.
    Node* waiting = add({100, 1900}, {10, 10}, {0, 0});
    engine::pinToSafeArea(waiting, engine::kSafeStart, engine::kSafeEnd);
    waiting->runAction(engine::Sequence::create(
        {engine::Delay::create(0.2f), engine::MoveTo::create(0.1f, Vec2(100, 1800)), engine::Delay::create(0.1f)}));
    harness.advance(0.1f);

    Director::getInstance().setSafeAreaInsets({110, 0, 0, 0});
    harness.advance(1.0f);
    EXPECT_EQ(banner->getPosition(), Vec2(500, 1870));
    EXPECT_EQ(waiting->getPosition(), Vec2(100, 1690));
}

TEST_F(SafeAreaFollowTest, AFramingPictureStretchesToTheScreensEdgeAndBack) {
    // A top bar 200 high that sticks out 50 above the screen, over a bottom bar 100 high.
    Node* top = add({500, 2050}, {1000, 200}, {0.5f, 1});
    Node* icon = Node::create();
    icon->setContentSize(Size(20, 20));
    icon->setAnchorPoint(Vec2(1, 1));
    icon->setPosition(Vec2(990, 190));
    top->addChild(icon);
    engine::reachScreenEdge(top, engine::SafeEdge::End);
    Node* bottom = add({500, 0}, {1000, 100}, {0.5f, 0});
    engine::reachScreenEdge(bottom, engine::SafeEdge::Start);
    const Rect iconBefore = icon->getWorldBoundingBox();

    struct Case {
        EdgeInsets insets;
        Rect top;
        Rect bottom;
    };
    for (const Case& c : {
             // Within what the top bar has beyond the screen: it only moves down.
             Case{{40, 0, 0, 0}, {0, 1810, 1000, 200}, {0, 0, 1000, 100}},
             // Past it: stretched so that its top stays at the screen's top.
             Case{{120, 30, 0, 0}, {0, 1730, 1000, 270}, {0, 0, 1000, 130}},
             Case{{0, 0, 0, 0}, {0, 1850, 1000, 200}, {0, 0, 1000, 100}},
         }) {
        SCOPED_TRACE(c.insets.top);
        Director::getInstance().setSafeAreaInsets(c.insets);
        expectRect(top->getWorldBoundingBox(), c.top);
        expectRect(bottom->getWorldBoundingBox(), c.bottom);
        // The icon in the bar's corner keeps its size and its height over the bar's bottom edge.
        const Rect iconBox = icon->getWorldBoundingBox();
        EXPECT_NEAR(iconBox.size.height, iconBefore.size.height, 1e-3f);
        EXPECT_NEAR(iconBox.getMinY() - c.top.getMinY(), iconBefore.getMinY() - 1850.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(top->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(bottom->getScaleY(), 1.0f);
}

TEST_F(SafeAreaFollowTest, TheOverlayAndAWaitingSceneFollowToo) {
    Node* panel = Node::create();
    panel->setPosition(Vec2(10, 10));
    Director::getInstance().getOverlay()->addChild(panel);
    engine::pinToSafeArea(panel, engine::kSafeStart, engine::kSafeStart);
    engine::Scene* next = engine::Scene::create();
    Node* waiting = Node::create();
    waiting->setPosition(Vec2(10, 10));
    next->addChild(waiting);
    engine::pinToSafeArea(waiting, engine::kSafeStart, engine::kSafeStart);
    Director::getInstance().replaceScene(next);

    Director::getInstance().setSafeAreaInsets({0, 30, 20, 0});
    EXPECT_EQ(panel->getPosition(), Vec2(30, 40));
    EXPECT_EQ(waiting->getPosition(), Vec2(30, 40));
}

} // namespace
