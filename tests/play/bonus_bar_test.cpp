// The bonus bar: full when a question comes, drained in step with its stopwatch over the kind's
// bonus time (2, 8 and 4 seconds), empty past it, standing still whenever the stopwatch does (the
// pause), full again on the next question, and placed under the score panel's top bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/bonus_bar.h"
#include "tests/support/feel_fixture.h"

namespace {

class BonusBarTest : public FeelFixture {
protected:
    BonusBar* bar() const { return dynamic_cast<BonusBar*>(named("bonusBar")); }
};

TEST_F(BonusBarTest, ItDrainsOverTheKindsBonusTime) {
    struct Case {
        int kind;
        float seconds;
        float left;
    } cases[] = {
        {1, 0.0f, 1.0f}, {1, 0.5f, 0.75f}, {1, 1.0f, 0.5f}, {1, 2.0f, 0.0f},  {1, 3.0f, 0.0f},  {2, 2.0f, 0.75f},
        {2, 4.0f, 0.5f}, {2, 6.0f, 0.25f}, {2, 9.0f, 0.0f}, {3, 1.0f, 0.75f}, {3, 3.0f, 0.25f}, {3, 4.0f, 0.0f},
    };
    startRun();
    for (const Case& each : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << each.kind << " after " << each.seconds << " s");
        askKind(each.kind);
        // A new question's stopwatch starts from nothing, as after a completed one.
        quiz()->elapsed = 0.0f;
        harness->advance(each.seconds);
        ASSERT_NE(bar(), nullptr);
        // It shows what the stopwatch says, which ticks every tenth of a second.
        EXPECT_NEAR(bar()->fraction(), std::clamp(1.0f - quiz()->elapsed / BonusBar::bonusTime(each.kind), 0.0f, 1.0f),
                    1e-6f);
        EXPECT_NEAR(bar()->fraction(), each.left, 0.1f / BonusBar::bonusTime(each.kind) + 1e-4f);
        EXPECT_FLOAT_EQ(bar()->getChildByName("bonusBarFill")->getScaleX(), bar()->fraction());
    }
}

TEST_F(BonusBarTest, ItStandsStillWithTheStopwatchAndIsFullOnTheNextQuestion) {
    startRun();
    askKind(2);
    harness->advance(2.0f);
    const float before = bar()->fraction();
    ASSERT_LT(before, 0.8f);
    ASSERT_TRUE(PausePanel::pauseRun());
    harness->advance(3.0f);
    EXPECT_FLOAT_EQ(bar()->fraction(), before);
    tapNode(named("resumeButton"));
    harness->advance(1.0f);
    EXPECT_LT(bar()->fraction(), before);

    answerRight(0.5f);
    ASSERT_NE(bar(), nullptr);
    EXPECT_FLOAT_EQ(bar()->fraction(), 1.0f);
}

TEST_F(BonusBarTest, ItLiesUnderTheTopBarAboveTheHintButton) {
    startRun();
    const engine::Rect box = bar()->getWorldBoundingBox();
    EXPECT_LE(box.getMaxY(), hud()->getMainPos());
    EXPECT_GE(box.getMinY(), quiz()->hintButton->getWorldBoundingBox().getMaxY());
    EXPECT_GT(box.size.height, 0.0f);
    EXPECT_GT(box.size.width, 0.8f * engine::Director::getInstance().getVisibleSize().width);
}

} // namespace
