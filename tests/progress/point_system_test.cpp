// Tests of levels and ranked points: level boundaries and percentages, the caps, the badges, calls
// made before a table was loaded, the hand-over values and flags, the log lines, and the three level
// bar timelines of the game-over panel under the manual clock.
#include "progress/point_system.h"

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/progress_bar.h"
#include "engine/core/sprite.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "tests/progress/temp_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class PointSystemTest : public TempStoreTest {
protected:
    void SetUp() override {
        TempStoreTest::SetUp();
        PointSystem::resetForTests();
    }

    // A fresh process whose main menu loads the stored values: as MainScene::init does it.
    static int menuAt(int exp, int lp = 0) {
        PointSystem::resetForTests();
        wrapper::saveData(exp, "exp");
        wrapper::saveData(lp, "lp");
        PointSystem::loadData();
        const int shown = PointSystem::getLevel();
        PointSystem::loadData();
        return shown;
    }

    // The end of a run that gained experience, in the score panel's order: the level is asked before
    // the new experience is stored, then the values are reloaded.
    static void runEndsAt(int exp) {
        ASSERT_LE(PointSystem::getLevel(), 29);
        wrapper::saveData(exp, "exp");
        PointSystem::loadData();
    }
};

// --- Section: levels ---

TEST_F(PointSystemTest, LevelAndPercentageFollowTheWorkedFigures) {
    struct Case {
        int exp;
        int level;
        int percentage;
    };
    const std::vector<Case> cases = {
        {0, 1, 0},         {4999, 1, 99},     {5000, 2, 33},     {14999, 2, 99},    {15000, 3, 50},
        {29999, 3, 99},    {30000, 4, 60},    {2029999, 28, 99}, {2030000, 29, 93}, {2174999, 29, 99},
        {2175000, 30, 93}, {2324999, 30, 93}, {3000000, 30, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp));
        EXPECT_EQ(menuAt(c.exp), c.level);
        EXPECT_EQ(PointSystem::getPercentage(), c.percentage);
        // Worked out from the figure alone, quietly, it is the same level.
        engine::LogCapture quiet;
        EXPECT_EQ(PointSystem::levelFor(c.exp), c.level);
        EXPECT_TRUE(quiet.lines().empty());
    }
}

TEST_F(PointSystemTest, EveryLevelBeginsWhereTheClosedFormSays) {
    // Level n (2 to 30) begins at 2500 (n - 1) n; one point less is still the level before.
    for (int n = 2; n <= 30; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const int begins = 2500 * (n - 1) * n;
        EXPECT_EQ(menuAt(begins), n);
        EXPECT_EQ(menuAt(begins - 1), n - 1);
        EXPECT_EQ(PointSystem::getPercentage(), static_cast<int>(static_cast<long long>(begins - 1) * 100 / begins));
    }
}

TEST_F(PointSystemTest, NegativeExperienceFromADamagedStoreStaysAtLevelOne) {
    // Only the top is capped; the percentage of the lowest int must not overflow on its way.
    for (const auto& [exp, percentage] : std::vector<std::pair<int, int>>{{-5000, -100}, {INT_MIN, -42949672}}) {
        SCOPED_TRACE("exp " + std::to_string(exp));
        EXPECT_EQ(menuAt(exp), 1);
        EXPECT_EQ(PointSystem::getPercentage(), percentage);
    }
}

TEST_F(PointSystemTest, LevelThirtyStaysWhateverTheExperience) {
    EXPECT_EQ(menuAt(2175000), 30);
    wrapper::saveData(0, "exp");
    PointSystem::loadData();
    EXPECT_EQ(PointSystem::getLevel(), 30);
}

// --- Section: caps ---

TEST_F(PointSystemTest, ExperienceIsCappedInMemoryOnly) {
    EXPECT_EQ(menuAt(3000000), 30);
    // 2175000 of 2325000, not 3000000 of it.
    EXPECT_EQ(PointSystem::getPercentage(), 93);
    EXPECT_EQ(wrapper::loadData("exp"), 3000000) << "the store keeps the larger experience";
}

TEST_F(PointSystemTest, RankedPointsAboveTheCapAreRewrittenAsTheCap) {
    wrapper::saveData(950, "lp");
    EXPECT_EQ(wrapper::loadData("lp"), 950) << "the store layer itself caps nothing";
    EXPECT_EQ(menuAt(2175000, 950), 30);
    EXPECT_EQ(wrapper::loadData("lp"), 700);
    EXPECT_EQ(store().getString("lp"), scrambledText("700"));
    // 950 would fall in no tier; the capped value in memory is the top one.
    EXPECT_EQ(PointSystem::getRankBadgde(), "ChallengerBadge.png");
}

// --- Section: badges ---

TEST_F(PointSystemTest, BadgeOnBothSidesOfEveryTierBoundary) {
    struct Case {
        int lp;
        const char* badge;
    };
    const std::vector<Case> cases = {
        {0, "UnrankedBadge.png"},     {99, "UnrankedBadge.png"},    {100, "BronzeBadge.png"},
        {199, "BronzeBadge.png"},     {200, "SilverBage.png"},      {250, "SilverBage.png"},
        {299, "SilverBage.png"},      {300, "GoldBadge.png"},       {399, "GoldBadge.png"},
        {400, "PlatinumBadge.png"},   {499, "PlatinumBadge.png"},   {500, "DiamondBadge.png"},
        {599, "DiamondBadge.png"},    {600, "MasterBadge.png"},     {699, "MasterBadge.png"},
        {700, "ChallengerBadge.png"}, {701, "ChallengerBadge.png"}, {-5, "UnrankedBadge.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lp " + std::to_string(c.lp));
        ASSERT_EQ(menuAt(2175000, c.lp), 30);
        EXPECT_EQ(PointSystem::getRankBadgde(), c.badge);
        engine::LogCapture quiet;
        EXPECT_EQ(PointSystem::rankBadgeFor(30, c.lp), c.badge);
        EXPECT_EQ(PointSystem::rankBadgeFor(29, c.lp), std::string("UnrankedBadge.png"));
        EXPECT_TRUE(quiet.lines().empty());
    }
    EXPECT_EQ(PointSystem::rankName("SilverBage.png"), "Silver");
    EXPECT_EQ(PointSystem::rankName("ChallengerBadge.png"), "Challenger");
    EXPECT_EQ(PointSystem::rankName("UnrankedBadge.png"), "");
}

TEST_F(PointSystemTest, BelowLevelThirtyEveryLpIsUnranked) {
    // Not reachable through play, but a damaged store can hold it.
    EXPECT_EQ(menuAt(2100000, 300), 29);
    EXPECT_EQ(PointSystem::getRankBadgde(), "UnrankedBadge.png");
}

// --- Section: calls before a table was loaded ---

TEST_F(PointSystemTest, ReadersFillTheLevelTableThemselves) {
    // Nothing loaded yet: the level table is empty and the experience in memory is 0. Each reader
    // is the first call of a fresh process in turn.
    EXPECT_EQ(PointSystem::getLevel(), 1);
    PointSystem::resetForTests();
    EXPECT_EQ(PointSystem::getPercentage(), 0);
    PointSystem::resetForTests();
    engine::testing::Harness harness;
    engine::ProgressBar* bar = engine::ProgressBar::create(engine::Sprite::create());
    engine::Label* label = engine::Label::createWithTTF("", "fonts/Marker Felt.ttf", 50.0f);
    harness.scene()->addChild(bar);
    PointSystem::setPercentage(bar, label);
    EXPECT_EQ(label->getString(), "Level 1");
    harness.advance(1.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
}

TEST_F(PointSystemTest, BadgeFillsTheRankTableWhenLevelThirtyWasReachedAfterTheLoad) {
    // The game-over path: loaded at level 29, level 30 only reached by the bar's recomputation, and a
    // damaged store already holding LP. No second load comes before the badge is asked for.
    menuAt(2100000, 250);
    runEndsAt(2200000);
    engine::LogCapture capture;
    // What the game-over panel's bar does first: recompute the level.
    ASSERT_EQ(PointSystem::getLevel(), 30);
    EXPECT_EQ(PointSystem::getRankBadgde(), "SilverBage.png");
    EXPECT_EQ(capture.count("lp for: i: "), 8);
    // Filled once: the load that follows later finds it full and logs nothing more.
    PointSystem::loadData();
    EXPECT_EQ(capture.count("lp for: i: "), 8);
}

// --- Section: log lines ---

TEST_F(PointSystemTest, LoadAndLevelSearchWriteTheirLogLines) {
    engine::LogCapture capture;
    wrapper::saveData(16000, "exp");
    PointSystem::loadData();
    EXPECT_EQ(capture.count("lp for"), 0) << "below level 30 the rank table is not filled";
    EXPECT_EQ(PointSystem::getLevel(), 3);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"exppoints: 16000", "exp bigger than o: 1"}));

    capture.clear();
    wrapper::saveData(4000, "exp");
    PointSystem::loadData();
    EXPECT_EQ(PointSystem::getLevel(), 3) << "no span matches below 5000, so the level keeps its value";
    EXPECT_TRUE(capture.lines().empty());

    wrapper::saveData(2200000, "exp");
    PointSystem::loadData();
    EXPECT_EQ(PointSystem::getLevel(), 30);
    capture.clear();
    PointSystem::loadData();
    std::vector<std::string> expected;
    for (int j = 1; j <= 8; ++j)
        expected.push_back("lp for: i: " + std::to_string(j));
    EXPECT_EQ(capture.lines(), expected);
    capture.clear();
    PointSystem::loadData();
    EXPECT_EQ(PointSystem::getLevel(), 30);
    EXPECT_TRUE(capture.lines().empty()) << "the rank table is filled once, and level 30 searches nothing";
}

// --- Section: hand-over values and flags ---

TEST_F(PointSystemTest, HandOverValuesAndFlagsStartClearAndCarryTheRun) {
    EXPECT_EQ(PointSystem::getCurrentVariable(0), 0);
    EXPECT_EQ(PointSystem::getCurrentVariable(1), 0);
    EXPECT_FALSE(PointSystem::getFirstScene());
    PointSystem::setCurrentVariables(12345, 7);
    EXPECT_EQ(PointSystem::getCurrentVariable(0), 12345);
    for (const int other : {1, 5, -1})
        EXPECT_EQ(PointSystem::getCurrentVariable(other), 7) << "selector " << other;
    PointSystem::setFirstScene(true);
    EXPECT_TRUE(PointSystem::getFirstScene());
}

TEST_F(PointSystemTest, FirstRunIsZeroOnceThenOne) {
    EXPECT_EQ(PointSystem::getFirstRun(), 0);
    EXPECT_EQ(PointSystem::getFirstRun(), 1);
    EXPECT_EQ(PointSystem::getFirstRun(), 1);
    PointSystem::resetForTests();
    EXPECT_EQ(PointSystem::getFirstRun(), 0) << "a fresh process starts over";
}

// --- Section: the level bar of the game-over panel ---

class LevelBarTest : public PointSystemTest {
protected:
    void SetUp() override {
        PointSystemTest::SetUp();
        bar = engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName("LevelBar.png"));
        label = engine::Label::createWithTTF("", "fonts/Marker Felt.ttf", 50.0f);
        harness.scene()->addChild(bar);
        harness.scene()->addChild(label);
        frame = engine::Director::getInstance().getAnimationInterval();
    }

    // Runs whole frames up to this time since the bar was set.
    void runTo(double seconds) {
        const long target = std::lround(seconds / frame);
        harness.advanceFrames(static_cast<int>(target - framesRun));
        framesRun = target;
    }

    // How far a change of `amount` over `duration` moves in one frame, for checks at a step boundary.
    float oneFrameOf(float amount, float duration) const { return amount * frame / duration + 0.001f; }

    engine::testing::Harness harness;
    engine::ProgressBar* bar = nullptr;
    engine::Label* label = nullptr;
    float frame = 0.0f;
    long framesRun = 0;
};

TEST_F(LevelBarTest, NoLevelGainedWaitsThenMovesToThePercentage) {
    menuAt(14000);
    runEndsAt(14500);
    PointSystem::setPercentage(bar, label);
    EXPECT_EQ(label->getString(), "Level 2");
    // 14500 of 15000.
    const float p = 96.0f;
    runTo(0.5);
    EXPECT_NEAR(bar->getPercentage(), 0.0f, oneFrameOf(p, 0.5f)) << "still waiting";
    runTo(0.75);
    EXPECT_NEAR(bar->getPercentage(), p / 2.0f, oneFrameOf(p, 0.5f)) << "half way through the move";
    runTo(1.0);
    EXPECT_NEAR(bar->getPercentage(), p, oneFrameOf(p, 0.5f));
    runTo(1.2);
    EXPECT_FLOAT_EQ(bar->getPercentage(), p);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.0f) << "no pulse without a level gained";
    runTo(3.0);
    EXPECT_FLOAT_EQ(bar->getPercentage(), p);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelBarTest, LevelGainedFillsPulsesDropsAndFillsAgain) {
    menuAt(14000);
    runEndsAt(16000);
    PointSystem::setPercentage(bar, label);
    EXPECT_EQ(label->getString(), "Level 3");
    // 16000 of 30000 at the new level.
    const float p2 = 53.0f;
    runTo(0.5);
    EXPECT_NEAR(bar->getPercentage(), 0.0f, oneFrameOf(100.0f, 0.5f)) << "still waiting";
    runTo(1.0);
    EXPECT_NEAR(bar->getPercentage(), 100.0f, oneFrameOf(100.0f, 0.5f));
    EXPECT_NEAR(bar->getScale(), 1.0f, oneFrameOf(0.2f, 0.1f));
    runTo(1.1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_NEAR(bar->getScale(), 1.2f, oneFrameOf(0.2f, 0.1f)) << "the pulse at its height";
    runTo(1.2);
    EXPECT_NEAR(bar->getScale(), 1.0f, oneFrameOf(0.2f, 0.1f)) << "the pulse is over";
    runTo(1.2 + frame);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.0f);
    EXPECT_NEAR(bar->getPercentage(), 0.0f, 2.0f * oneFrameOf(p2, 0.5f)) << "dropped to 0 and filling again";
    runTo(1.45);
    EXPECT_NEAR(bar->getPercentage(), p2 / 2.0f, oneFrameOf(p2, 0.5f));
    runTo(1.7);
    EXPECT_NEAR(bar->getPercentage(), p2, oneFrameOf(p2, 0.5f));
    runTo(3.0);
    EXPECT_FLOAT_EQ(bar->getPercentage(), p2);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.0f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelBarTest, LevelThirtyShowsAFullBarAtOnce) {
    EXPECT_EQ(menuAt(2100000), 29);
    runEndsAt(2200000);
    PointSystem::setPercentage(bar, label);
    EXPECT_EQ(label->getString(), "Level 30");
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f) << "before any frame";
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    for (const double at : {0.5, 1.0, 1.2, 3.0}) {
        runTo(at);
        EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f) << "at " << at << " s";
        EXPECT_FLOAT_EQ(bar->getScale(), 1.0f) << "at " << at << " s";
    }
}

} // namespace
