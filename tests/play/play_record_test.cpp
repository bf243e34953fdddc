// Tests of the record of one's play and the practice made from it: a run's figures are kept with
// its end and only then, the record keeps the last runs only, and a practice asks the questions
// missed until each is answered right twice, costing no life and counting nothing.
#include "tests/support/run_fixture.h"

#include "play/quiz_events.h"
#include "progress/game_feel.h"
#include "progress/play_stats.h"
#include "progress/practice_run.h"
#include "progress/saved_run.h"

namespace {

class PlayRecordTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        PracticeRun::resetForTests();
    }
    void TearDown() override {
        PracticeRun::resetForTests();
        RunFixture::TearDown();
    }

    void answerRight() {
        const int k = kind();
        for (int n = 1; n <= (k == 1 ? 1 : k == 2 ? 5 : 2); ++n)
            tapOption(rightPosition(n));
    }
    std::pair<int, int> question() const { return {kind(), QuizGraphic::currentRow()}; }
    void endWithWrongTaps() {
        for (int tries = 0; tries < 10 && !hud()->isGameOver(); ++tries) {
            harness->advanceFrames(20);
            tapOption(wrongPosition());
        }
        ASSERT_TRUE(hud()->isGameOver());
    }
};

TEST_F(PlayRecordTest, ARunIsRecordedWithItsEndAndOnlyThen) {
    startRun();
    harness->advanceFrames(40);
    answerRight();
    harness->advanceFrames(40);
    const std::pair<int, int> wrongOnce = question();
    tapOption(wrongPosition());
    answerRight();
    harness->advanceFrames(40);
    // Not ended: nothing of it is in the record.
    EXPECT_EQ(PlayStats::summary().runs, 0);
    EXPECT_TRUE(PlayStats::practiceQuestions(20).empty());

    const std::pair<int, int> lastOpen = question();
    endWithWrongTaps();
    const PlayStats::Summary summary = PlayStats::summary();
    EXPECT_EQ(summary.runs, 1);
    ASSERT_EQ(summary.lastRuns.size(), 1u);
    EXPECT_EQ(summary.lastRuns[0].score, hud()->score);
    EXPECT_EQ(summary.lastRuns[0].questions, 3);
    EXPECT_EQ(summary.bestRun.score, hud()->score);
    long long asked = 0;
    long long right = 0;
    for (const PlayStats::KindLine& line : summary.kinds) {
        asked += line.asked;
        right += line.right;
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(summary.answered, 2);
    // The question with a wrong tap and the one left open, newest first.
    const std::vector<PlayStats::Question> missed = PlayStats::practiceQuestions(20);
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(std::make_pair(missed[0].kind, missed[0].row), lastOpen);
    EXPECT_EQ(std::make_pair(missed[1].kind, missed[1].row), wrongOnce);
}

TEST_F(PlayRecordTest, TheBareGameRecordsNothing) {
    GameFeel::setEnabled(false);
    QuizEvents::runStarted(nullptr);
    ASSERT_TRUE(wrapper::saveAsOne([] { QuizEvents::runEnded(RunEnded{.score = 5, .maxRow = 1}); }));
    GameFeel::setEnabled(true);
    EXPECT_EQ(PlayStats::summary().runs, 0);
    QuizEvents::runStarted(nullptr);
    ASSERT_TRUE(wrapper::saveAsOne([] { QuizEvents::runEnded(RunEnded{.score = 5, .maxRow = 1}); }));
    EXPECT_EQ(PlayStats::summary().runs, 1);
}

TEST_F(PlayRecordTest, TheRecordKeepsTheLastThousandRuns) {
    for (int run = 1; run <= PlayStats::kKeptRuns + 5; ++run) {
        QuizEvents::runStarted(nullptr);
        ASSERT_TRUE(wrapper::saveAsOne([run] { QuizEvents::runEnded(RunEnded{.score = run, .maxRow = run % 7}); }));
    }
    const PlayStats::Summary summary = PlayStats::summary();
    EXPECT_EQ(summary.runs, PlayStats::kKeptRuns);
    ASSERT_EQ(summary.lastRuns.size(), static_cast<std::size_t>(PlayStats::kChartRuns));
    EXPECT_EQ(summary.lastRuns.front().score, PlayStats::kKeptRuns + 5 - PlayStats::kChartRuns + 1);
    EXPECT_EQ(summary.lastRuns.back().score, PlayStats::kKeptRuns + 5);
    EXPECT_EQ(summary.bestRun.score, PlayStats::kKeptRuns + 5);
}

TEST_F(PlayRecordTest, APracticeAsksTheMissedUntilRightTwiceAndCountsNothing) {
    startRun();
    std::vector<std::pair<int, int>> missed;
    for (int q = 0; q < 3; ++q) {
        harness->advanceFrames(40);
        missed.push_back(question());
        tapOption(wrongPosition());
        if (q < 2) answerRight();
    }
    endWithWrongTaps();
    const int exp = wrapper::loadData("exp");
    const int highScore = wrapper::loadData("highScore");
    ASSERT_TRUE(PracticeRun::available());

    PracticeRun::requestRun();
    startRun();
    ASSERT_TRUE(PracticeRun::active());
    EXPECT_EQ(PracticeRun::questionCount(), 3);
    std::vector<std::pair<int, int>> asked;
    for (int q = 0; q < 12 && named("PracticeDone") == nullptr; ++q) {
        harness->advanceFrames(40);
        asked.push_back(question());
        // A wrong tap on the first: no life lost, and that attempt does not count.
        if (q == 0) {
            tapOption(wrongPosition());
            EXPECT_EQ(hud()->lives, 3);
        }
        answerRight();
    }
    harness->advanceFrames(30);
    ASSERT_NE(named("PracticeDone"), nullptr);
    // Round and round the three, newest miss first; the first needed a third attempt.
    const std::vector<std::pair<int, int>> expected = {missed[2], missed[1], missed[0], missed[2],
                                                       missed[1], missed[0], missed[2]};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(PracticeRun::clearedCount(), 3);
    auto* line = dynamic_cast<engine::Label*>(named("practiceLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), "3 of 3 questions cleared");
    // Nothing counted, and the misses it cleared are gone.
    EXPECT_EQ(wrapper::loadData("exp"), exp);
    EXPECT_EQ(wrapper::loadData("highScore"), highScore);
    EXPECT_EQ(PlayStats::summary().runs, 1);
    EXPECT_FALSE(PracticeRun::available());

    // Home goes back to the menu.
    harness->advanceFrames(20);
    tapNode(named("homeButton"));
    harness->advanceFrames(2);
    EXPECT_NE(named("HelloWorld"), nullptr);
}

// A practice ended with the game mid-way is offered again and goes on with its queue.
TEST_F(PlayRecordTest, APracticeKilledMidWayGoesOnWithItsQueue) {
    startRun();
    std::vector<std::pair<int, int>> missed;
    for (int q = 0; q < 2; ++q) {
        harness->advanceFrames(40);
        missed.push_back(question());
        tapOption(wrongPosition());
        answerRight();
    }
    harness->advanceFrames(40);
    missed.push_back(question());
    endWithWrongTaps();

    // Newest miss first: the question left open, then the two before it.
    PracticeRun::requestRun();
    startRun();
    ASSERT_TRUE(PracticeRun::active());
    harness->advanceFrames(40);
    ASSERT_EQ(question(), missed[2]);
    answerRight();
    harness->advanceFrames(40);
    ASSERT_EQ(question(), missed[1]);
    std::string problem;
    const std::optional<SavedRun> kept =
        SavedRun::decode(engine::Store::getInstance().getString(SavedRun::kKey), problem);
    ASSERT_TRUE(kept.has_value()) << problem;
    EXPECT_EQ(kept->mode.rfind("practice 3 0 1 1 ", 0), 0u) << kept->mode;

    // The process ends; the next launch continues it.
    harness->runScene(engine::Scene::create());
    harness->advanceFrames(1);
    QuizGraphic::resetForTests();
    quizer_state::resetForTests();
    PracticeRun::resetForTests();
    const std::optional<SavedRun> offered = SavedRunStore::load();
    ASSERT_TRUE(offered.has_value());
    SavedRunStore::setPending(*offered, false);
    startRun();
    ASSERT_TRUE(PracticeRun::active());
    EXPECT_EQ(question(), missed[1]);
    const int exp = wrapper::loadData("exp");
    for (int q = 0; q < 12 && named("PracticeDone") == nullptr; ++q) {
        harness->advanceFrames(40);
        answerRight();
    }
    harness->advanceFrames(30);
    ASSERT_NE(named("PracticeDone"), nullptr);
    EXPECT_EQ(PracticeRun::clearedCount(), 3);
    EXPECT_EQ(wrapper::loadData("exp"), exp);
    EXPECT_FALSE(PracticeRun::available());
}

} // namespace
