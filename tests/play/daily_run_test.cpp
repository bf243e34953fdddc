// Tests of the daily run: the same ten questions in the same places for a day whatever was drawn
// before, its end after the tenth question with its result, streak and share, one attempt a day,
// and the ordinary draws going on afterwards as if it had not happened.
#include "tests/support/run_fixture.h"

#include "engine/core/store.h"
#include "progress/daily_challenge.h"
#include "progress/practice_run.h"
#include "progress/saved_run.h"
#include "scenes/daily_panel.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"

namespace {

using Date = DailyChallenge::Date;

// What a question showed: its kind, picture and the frame at each grid position.
struct Asked {
    int kind = 0;
    std::string picture;
    std::vector<std::string> options;
    bool operator==(const Asked&) const = default;
};

class DailyRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        DailyChallenge::resetForTests();
        DailyChallenge::setDate(Date{2027, 1, 3});
    }
    void TearDown() override {
        DailyChallenge::resetForTests();
        RunFixture::TearDown();
    }

    Asked asked() const {
        Asked question;
        question.kind = kind();
        question.picture = quiz()->questionPicture->getSpriteFrameName();
        for (int position = 1; position <= 9; ++position)
            question.options.push_back(option(position) != nullptr ? frameOf(option(position)) : "");
        return question;
    }

    void answerRight() {
        const int k = kind();
        for (int n = 1; n <= (k == 1 ? 1 : k == 2 ? 5 : 2); ++n)
            tapOption(rightPosition(n));
    }

    // Plays the day's run from the game scene: each question right, but a wrong tap first on the
    // questions in `wrongFirst` and a hint on those in `hinted`. What each question showed.
    std::vector<Asked> playDaily(const std::vector<int>& wrongFirst = {}, const std::vector<int>& hinted = {}) {
        DailyChallenge::requestRun();
        startRun();
        EXPECT_TRUE(DailyChallenge::active());
        std::vector<Asked> shown;
        for (int question = 1; question <= 12 && named("GameOver") == nullptr && !hud()->isGameOver(); ++question) {
            harness->advanceFrames(40);
            shown.push_back(asked());
            if (std::find(wrongFirst.begin(), wrongFirst.end(), question) != wrongFirst.end())
                tapOption(wrongPosition());
            if (std::find(hinted.begin(), hinted.end(), question) != hinted.end()) {
                wrapper::saveData(5, "hints");
                while (!hud()->isGameOver() && quizer_state::correctTags().size() > 0 &&
                       shown.size() == static_cast<std::size_t>(question) && asked() == shown.back())
                    tapHint();
            } else {
                answerRight();
            }
        }
        harness->advanceFrames(60);
        return shown;
    }

    // A day not yet played on this store, and the ordinary draws elsewhere than they were.
    void freshDay(std::uint32_t seed) {
        engine::Store::getInstance().setString(DailyChallenge::kResultKey, "");
        wrapper::saveData(0, DailyChallenge::kStartedKey);
        engine::seedRandom(seed);
        engine::seedSystemRandom(seed + 1);
    }
};

TEST_F(DailyRunTest, EveryPlayerGetsTheDaysQuestionsInTheSamePlaces) {
    const std::vector<Asked> first = playDaily();
    ASSERT_EQ(first.size(), 10u);

    // Another player: other draws before, and a no-repeat list filled by ordinary questions.
    freshDay(4242u);
    startRun();
    for (int question = 0; question < 5; ++question) {
        harness->advanceFrames(40);
        answerRight();
    }
    const std::vector<Asked> second = playDaily({2, 5}, {3});
    EXPECT_EQ(second, first);

    // The next day asks other questions.
    freshDay(1u);
    DailyChallenge::setDate(Date{2027, 1, 4});
    const std::vector<Asked> nextDay = playDaily();
    ASSERT_EQ(nextDay.size(), 10u);
    EXPECT_NE(nextDay, first);
}

TEST_F(DailyRunTest, TheTenthQuestionEndsTheRunWithItsResultStreakAndShare) {
    playDaily({2}, {4});
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_EQ(hud()->lives, 2);
    const std::optional<DailyChallenge::Result> result = DailyChallenge::todaysResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->marks, "RMRHRRRRRR");
    EXPECT_EQ(result->answered, 9);
    EXPECT_EQ(result->score, hud()->score);
    EXPECT_EQ(result->maxRow, hud()->maxRow);
    // It counts as any run does.
    EXPECT_EQ(wrapper::loadData("exp"), hud()->score);
    EXPECT_EQ(DailyChallenge::streak(), 1);

    // The results panel says the day's line, shows a square a question and shares the text.
    auto* line = dynamic_cast<engine::Label*>(named("dailyLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), "Daily 2027-01-03: 9/10  Streak: 1 day");
    EXPECT_NE(named("dailySquare10"), nullptr);
    recording::clearCalls();
    tapNode(named("dailyShareButton"));
    EXPECT_EQ(recording::calls(), (std::vector<std::string>{"shareText|" + DailyChallenge::shareText(*result)}));

    // Played the next day, the streak goes on; a day missed starts it again.
    DailyChallenge::setDate(Date{2027, 1, 4});
    EXPECT_EQ(DailyChallenge::streak(), 1);
    playDaily();
    EXPECT_EQ(DailyChallenge::streak(), 2);
    DailyChallenge::setDate(Date{2027, 1, 6});
    EXPECT_EQ(DailyChallenge::streak(), 0);
    playDaily();
    EXPECT_EQ(DailyChallenge::streak(), 1);
}

TEST_F(DailyRunTest, ARunThatLosesItsLivesMarksTheOpenQuestionMissedAndTheRestNotReached) {
    DailyChallenge::requestRun();
    startRun();
    harness->advanceFrames(40);
    answerRight();
    harness->advanceFrames(40);
    for (int tries = 0; tries < 10 && !hud()->isGameOver(); ++tries) {
        harness->advanceFrames(20);
        tapOption(wrongPosition());
    }
    ASSERT_TRUE(hud()->isGameOver());
    const std::optional<DailyChallenge::Result> result = DailyChallenge::todaysResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->marks, "RM--------");
    EXPECT_EQ(result->answered, 1);
}

TEST_F(DailyRunTest, TheOrdinaryDrawsGoOnAsIfTheDailyRunHadNotHappened) {
    const engine::RandomState before = engine::saveRandomState();
    startRun();
    const std::vector<std::string> asked = QuizGraphic::recentSubjects();
    const engine::RandomState ordinary = engine::saveRandomState();
    playDaily();
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_EQ(engine::saveRandomState().random, ordinary.random);
    EXPECT_EQ(engine::saveRandomState().system, ordinary.system);
    EXPECT_EQ(QuizGraphic::recentSubjects(), asked);
    EXPECT_NE(ordinary.random, before.random);
}

// The process ends mid-way through the day's run; the next launch, a day later, offers it and
// Continue goes on with the same day's questions to its tenth.
TEST_F(DailyRunTest, ADailyRunKilledMidWayIsContinuedAsTheDaysRun) {
    const std::vector<Asked> whole = playDaily();
    ASSERT_EQ(whole.size(), 10u);
    freshDay(99u);

    DailyChallenge::requestRun();
    startRun();
    for (int question = 0; question < 3; ++question) {
        harness->advanceFrames(40);
        answerRight();
    }
    harness->advanceFrames(40);
    ASSERT_EQ(asked(), whole[3]);
    std::string problem;
    const std::optional<SavedRun> kept =
        SavedRun::decode(engine::Store::getInstance().getString(SavedRun::kKey), problem);
    ASSERT_TRUE(kept.has_value()) << problem;
    EXPECT_EQ(kept->mode, "daily 2027-01-03 RRR-");

    // What lived in memory is gone; it is the next day now.
    harness->runScene(engine::Scene::create());
    harness->advanceFrames(1);
    QuizGraphic::resetForTests();
    quizer_state::resetForTests();
    DailyChallenge::resetForTests();
    DailyChallenge::setDate(Date{2027, 1, 4});
    engine::seedRandom(5u);
    const std::optional<SavedRun> offered = SavedRunStore::load();
    ASSERT_TRUE(offered.has_value());
    SavedRunStore::setPending(*offered, false);
    startRun();
    ASSERT_TRUE(DailyChallenge::active());
    std::vector<Asked> rest = {asked()};
    answerRight();
    for (int question = 0; question < 10 && !hud()->isGameOver(); ++question) {
        harness->advanceFrames(40);
        if (hud()->isGameOver()) break;
        rest.push_back(asked());
        answerRight();
    }
    harness->advanceFrames(60);
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_EQ(rest, std::vector<Asked>(whole.begin() + 3, whole.end()));
    const std::optional<DailyChallenge::Result> result = DailyChallenge::storedResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(DailyChallenge::formatDate(result->date), "2027-01-03");
    EXPECT_EQ(result->marks, "RRRRRRRRRR");
    EXPECT_NE(named("dailyLine"), nullptr);
}

TEST_F(DailyRunTest, AKeptRunThatLiesAboutItsKindIsNotOne) {
    for (const char* mode : {"daily 2027-02-30 RR-", "daily 2027-01-03 R-R", "daily 2027-01-03 RRRRRRRRRRR",
                             "daily 2027-01-03 RX", "practice 3 1 0 1 2.5.0", "practice 2 0 2 1 2.5.0,3.1.1",
                             "practice 2 0 0 1 2.5.2,3.1.0", "practice 2 0 0 1 9.5.0,3.1.0", "weekly 1"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(DailyChallenge::keptValid(mode) || PracticeRun::keptValid(mode));
    }
    EXPECT_TRUE(DailyChallenge::keptValid("daily 2027-01-03 RHM-"));
    EXPECT_TRUE(PracticeRun::keptValid("practice 3 1 1 0 2.5.0,3.1.1"));
}

TEST_F(DailyRunTest, OneAttemptADayThenTheDaysResultFromTheMenu) {
    // Past the first launch's introduction.
    wrapper::loadData("firstTime");
    harness->runScene(HelloWorld::createScene());
    harness->advanceFrames(90);
    tapNode(named("dailyButton"));
    harness->advanceFrames(40);
    ASSERT_NE(named("Quizer"), nullptr);
    EXPECT_TRUE(DailyChallenge::active());

    // Ended from the pause (a run left half-way counts as the day's attempt too).
    hud()->giveUp();
    harness->advanceFrames(60);
    tapNode(named("homeButton"));
    harness->advanceFrames(90);
    ASSERT_NE(named("MainScene"), nullptr);
    EXPECT_FALSE(DailyChallenge::beginRequestedRun());

    tapNode(named("dailyButton"));
    harness->advanceFrames(40);
    EXPECT_EQ(named("Quizer"), nullptr);
    ASSERT_NE(named(DailyPanel::kName), nullptr);
    auto* figures = dynamic_cast<engine::Label*>(named("dailyFigures"));
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->getString().rfind("0/10, ", 0), 0u) << figures->getString();
    // Nothing under the panel reacts: a tap on the tap picture's place starts no run.
    harness->tap(harness->scene()->getContentSize().width / 2.0f, harness->scene()->getContentSize().height / 2.0f);
    harness->advanceFrames(60);
    EXPECT_EQ(named("Quizer"), nullptr);
    // Its own back button (the menu's is hidden and disabled while it is up).
    tapNode(engine::testing::Harness::findByName(named(DailyPanel::kName), "backButton"));
    harness->advanceFrames(2);
    EXPECT_EQ(named(DailyPanel::kName), nullptr);

    // From midnight, the next day's run.
    DailyChallenge::setDate(Date{2027, 1, 4});
    tapNode(named("dailyButton"));
    harness->advanceFrames(40);
    EXPECT_NE(named("Quizer"), nullptr);
    EXPECT_TRUE(DailyChallenge::active());
}

} // namespace
