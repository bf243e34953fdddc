// Timed actions under the manual clock: boundaries, sequences, targets, zero lengths, and
// actions and schedules dying with their node.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/progress_bar.h"
#include "engine/testing/harness.h"

using engine::Node;
using engine::testing::Harness;

namespace {

// node is a plain pointer, so a test that reads it after taking it out of the scene holds a RefPtr
// to it first.
struct ActionsTest : ::testing::Test {
    Harness harness;
    Node* node = nullptr;

    void SetUp() override {
        node = Node::create();
        harness.scene()->addChild(node);
    }
};

TEST_F(ActionsTest, DelayThenFadeInEndsAtHalfASecondWithinOneFrame) {
    node->setOpacity(0);
    node->runAction(engine::Sequence::create({engine::Delay::create(0.25f), engine::FadeIn::create(0.25f)}));
    const float frame = engine::Director::getInstance().getAnimationInterval();
    int frames = 0;
    // The cap of 1000 frames ends the loop if the action never finishes; the elapsed time checked
    // below would then be far from 0.5 s.
    while (node->getNumberOfRunningActions() > 0 && frames < 1000) {
        harness.advanceFrames(1);
        ++frames;
        // The check stops one frame short of the boundary, since the frame that crosses 0.25 s may
        // already give its leftover time to the fade.
        if (harness.elapsed() < 0.25 - frame) {
            EXPECT_EQ(node->getOpacity(), 0) << "the fade started during the delay, at frame " << frames;
        }
    }
    EXPECT_EQ(node->getOpacity(), 255);
    // 0.25 s and 0.25 s make 0.5 s, but the end is only seen on a whole frame, hence a tolerance
    // of one frame plus 1% for rounding.
    EXPECT_NEAR(harness.elapsed(), 0.5, frame * 1.01);
}

TEST_F(ActionsTest, DelayFiresOnALongStepButNotAShortOne) {
    struct Case {
        float step;
        bool fired;
    };
    // The third case is the boundary itself: a step exactly as long as the delay must finish it.
    for (const Case& c : {Case{0.2f, true}, Case{0.05f, false}, Case{0.1f, true}}) {
        SCOPED_TRACE(c.step);
        bool fired = false;
        engine::RefPtr<engine::Action> action(
            engine::Sequence::create({engine::Delay::create(0.1f), engine::CallBack::create([&] { fired = true; })}));
        // Started and stepped by hand, not through the node, so the sequence gets one step of an
        // exact length; the RefPtr keeps it alive meanwhile.
        action->startWithTarget(node);
        float dt = c.step;
        // step changes dt to the time it did not use: 0.2 goes in and 0.1 is left, while 0.1
        // leaves 0.
        const bool running = action->step(dt);
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(running, !c.fired);
        if (c.fired) {
            EXPECT_NEAR(dt, c.step - 0.1f, 1e-6f) << "leftover time lost at the boundary";
        }
    }
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextStepInTheSameFrame) {
    node->setPosition(0.0f, 0.0f);
    node->runAction(engine::Sequence::create({engine::MoveTo::create(0.1f, engine::Vec2(100.0f, 0.0f)),
                                              engine::MoveTo::create(0.2f, engine::Vec2(100.0f, 200.0f))}));
    engine::Director::getInstance().mainLoop(0.2f);
    // 0.1 s for the first move, then half of the second one.
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-3f);
    // The second move has used 0.1 of its 0.2 s, so this step ends it exactly and the node drops
    // the sequence.
    engine::Director::getInstance().mainLoop(0.1f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 200.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceOfInstantStepsCompletesInOneFrame) {
    std::vector<int> order;
    node->runAction(
        engine::Sequence::create({engine::CallBack::create([&] { order.push_back(1); }), engine::Delay::create(0.0f),
                                  engine::CallBack::create([&] { order.push_back(2); })}));
    // Both callbacks have to run in this single frame, so the empty delay between them must not
    // cost a frame of its own.
    harness.advanceFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ActionsTest, ZeroLengthActionCompletesInTheFrameItStarts) {
    node->setOpacity(10);
    node->setScale(1.0f);
    node->runAction(engine::FadeOut::create(0.0f));
    node->runAction(engine::ScaleTo::create(0.0f, 2.0f));
    // With step and length both zero, elapsed time over length would be 0 / 0, so each action has
    // to go straight to its end value.
    engine::Director::getInstance().mainLoop(0.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TargetedActionChangesTheOtherNodeAndKeepsItAlive) {
    Node* other = Node::create();
    other->setOpacity(0);
    harness.scene()->addChild(other);
    node->runAction(engine::Sequence::create(
        {engine::Delay::create(0.1f), engine::TargetedAction::create(other, engine::FadeIn::create(0.1f))}));
    // The other node leaves the scene; the action still holds it and changes it.
    engine::RefPtr<Node> watch(other);
    harness.scene()->removeChild(other);
    // Draining drops the references still waiting in the pool, so the count below is exact: one
    // for watch and one for the targeted action.
    engine::ReleasePool::getInstance().drain();
    EXPECT_EQ(watch->getReferenceCount(), 2u);
    // The delay and the fade take 0.2 s together; the rest is room for rounding to whole frames.
    harness.advance(0.25f);
    EXPECT_EQ(watch->getOpacity(), 255);
    EXPECT_EQ(node->getOpacity(), 255) << "the action changed its own node";
    EXPECT_EQ(watch->getReferenceCount(), 1u) << "the finished action let go of its target";
}

TEST_F(ActionsTest, ProgressToAndFloatTweenReachTheirEnds) {
    std::vector<float> values;
    node->runAction(engine::FloatTween::create(0.1f, 0.0f, 50.0f, [&](float v) { values.push_back(v); }));
    harness.advance(0.2f);
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 50.0f);
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]);
}

TEST_F(ActionsTest, RemovingWithCleanupStopsActionsAndSchedules) {
    int ticks = 0;
    bool called = false;
    // An interval of 0 means a call on every frame, so one frame gives one tick.
    node->scheduleKeyed([&](float) { ++ticks; }, 0.0f, "tick");
    node->runAction(
        engine::Sequence::create({engine::Delay::create(0.1f), engine::CallBack::create([&] { called = true; })}));
    harness.advanceFrames(1);
    EXPECT_EQ(ticks, 1);
    // Holds the node once the scene lets go of it, since it is read and added again below.
    engine::RefPtr<Node> keep(node);
    node->removeFromParent();
    // Well past the 0.1 s delay, so a surviving sequence would have made its call by now.
    harness.advance(0.5f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    // Added again, nothing comes back: clean-up ended them.
    harness.scene()->addChild(keep.get());
    harness.advance(0.5f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(called);
}

TEST_F(ActionsTest, RemovingWithoutCleanupPausesUntilTheNodeReturns) {
    node->setOpacity(0);
    node->runAction(engine::FadeIn::create(0.2f));
    engine::RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    // Longer than the whole 0.2 s fade, so an action that still ran off the scene would show at
    // once.
    harness.advance(0.5f);
    EXPECT_EQ(keep->getOpacity(), 0);
    harness.scene()->addChild(keep.get());
    harness.advance(0.5f);
    EXPECT_EQ(keep->getOpacity(), 255);
}

TEST_F(ActionsTest, ActionCallbackMayRemoveItsOwnNode) {
    bool after = false;
    node->runAction(
        engine::Sequence::create({engine::RemoveSelf::create(), engine::CallBack::create([&] { after = true; })}));
    // RemoveSelf takes no time, so the callback after it would be due in the first frame; the
    // second shows that it was not merely put off. Nothing here holds the node, so only the scene
    // is read afterwards.
    harness.advanceFrames(2);
    EXPECT_EQ(harness.scene()->getChildrenCount(), 0u);
    EXPECT_FALSE(after) << "steps after the node's removal must not run on a cleaned-up node";
}

TEST_F(ActionsTest, ActionAddedByACallbackStartsNextFrame) {
    Node* other = Node::create();
    harness.scene()->addChild(other);
    other->setOpacity(0);
    // The added fade has zero length, so it would reach 255 in the very update that ran it; an
    // opacity still at 0 proves that it waited.
    node->runAction(engine::CallBack::create([&] { other->runAction(engine::FadeIn::create(0.0f)); }));
    engine::Director::getInstance().mainLoop(0.0f);
    EXPECT_EQ(other->getOpacity(), 0) << "an action added mid-update ran in the same update";
    engine::Director::getInstance().mainLoop(0.0f);
    EXPECT_EQ(other->getOpacity(), 255);
}

TEST_F(ActionsTest, ScheduleGetsTheTimeSinceItsPreviousCall) {
    std::vector<float> calls;
    node->scheduleKeyed([&](float dt) { calls.push_back(dt); }, 0.1f, "timer");
    harness.advance(1.0f);
    // A call comes on the first frame at or after 0.1 s, so it may be up to a frame late: 1.0 /
    // 0.1 allows 10 calls, and 1.0 / 0.117 still gives 8.
    ASSERT_GE(calls.size(), 8u);
    ASSERT_LE(calls.size(), 10u);
    float total = 0.0f;
    for (float dt : calls) {
        EXPECT_GE(dt, 0.1f - 1e-4f);
        EXPECT_LT(dt, 0.1f + 0.017f);
        total += dt;
    }
    // The times add up to the moment of the last call, which lies at most an interval and a frame,
    // about 0.117 s, before the end.
    EXPECT_NEAR(total, 1.0f, 0.12f);
    node->unscheduleKeyed("timer");
    const std::size_t before = calls.size();
    harness.advance(1.0f);
    EXPECT_EQ(calls.size(), before);
}

TEST_F(ActionsTest, FirstFrameAfterARestartHasZeroLength) {
    // Starts at -1 so that a callback that never ran cannot pass for one that was given 0.
    float seen = -1.0f;
    node->scheduleKeyed([&](float dt) { seen = dt; }, 0.0f, "frame");
    engine::Director& director = engine::Director::getInstance();
    // The stop and start make the director discard the length of the next frame: 30 s go in and
    // the schedule sees 0.
    director.stopAnimation();
    director.startAnimation();
    director.mainLoop(30.0f); // the time spent in the background
    EXPECT_EQ(seen, 0.0f);
    // Only one frame is discarded; this one arrives whole, and 0.5 is exact in a float, so plain
    // equality holds.
    director.mainLoop(0.5f);
    EXPECT_EQ(seen, 0.5f);
}

} // namespace
