// Pausing a subtree: its actions and schedules stand still, every frame spent paused is lost to
// them (none reaches them at once on resuming), and nodes outside it go on.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/core/node.h"
#include "engine/testing/harness.h"

using engine::Node;
using engine::testing::Harness;

namespace {

struct Ticker : Node {
    static Ticker* make() { return engine::createInitialised<Ticker>(); }
    void tick(float dt) { total += dt; }
    float total = 0.0f;

protected:
    friend engine::RefAccess;
    Ticker() = default;
};

TEST(PauseTest, APausedSubtreeStandsStillAndGoesOnFromWhereItStood) {
    Harness harness;
    Node* run = Node::create();
    Node* outside = Node::create();
    harness.scene()->addChild(run);
    harness.scene()->addChild(outside);
    Ticker* stopwatch = Ticker::make();
    run->addChild(stopwatch);
    stopwatch->schedule(&Ticker::tick, 0.1f);
    Node* option = Node::create();
    run->addChild(option);
    option->runAction(engine::MoveTo::create(1.0f, engine::Vec2(100.0f, 0.0f)));
    outside->runAction(engine::MoveTo::create(1.0f, engine::Vec2(100.0f, 0.0f)));

    harness.advance(0.5f);
    const float before = stopwatch->total;
    const float placed = option->getPositionX();
    EXPECT_NEAR(before, 0.5f, 0.05f);
    EXPECT_NEAR(placed, 50.0f, 2.0f);

    run->setPaused(true);
    EXPECT_TRUE(option->isPausedInTree());
    EXPECT_FALSE(outside->isPausedInTree());
    harness.advance(2.0f);
    EXPECT_FLOAT_EQ(stopwatch->total, before);
    EXPECT_FLOAT_EQ(option->getPositionX(), placed);
    // Outside the paused subtree time goes on.
    EXPECT_FLOAT_EQ(outside->getPositionX(), 100.0f);

    run->setPaused(false);
    harness.advanceFrames(1);
    // One frame's worth, not the two seconds spent paused.
    EXPECT_LT(option->getPositionX(), placed + 3.0f);
    EXPECT_LE(stopwatch->total, before + 0.11f);
    harness.advance(1.0f);
    EXPECT_FLOAT_EQ(option->getPositionX(), 100.0f);
    EXPECT_NEAR(stopwatch->total, before + 1.0f, 0.12f);
}

} // namespace
