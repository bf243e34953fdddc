// The run's record: one entry per question with how it went, bounded however long the run, and the
// records-beaten flags, all cleared by the next run.
#include <gtest/gtest.h>

#include <string>

#include "progress/run_record.h"

namespace {

TEST(RunRecordTest, EachQuestionKeepsHowItWentAndAnEndlessRunStopsAtTheBound) {
    RunRecord::startRun();
    RunRecord::beginQuestion(2, "Sona", "Sona.png", {"p", "q", "w", "e", "r"});
    RunRecord::noteWrongTap();
    RunRecord::noteHint();
    RunRecord::completeQuestion(3.5f);
    // Reports between questions (a late tap after completion) belong to none.
    RunRecord::noteWrongTap();
    RunRecord::beginQuestion(1, "Q", "q.png", {"Sona.png"});
    ASSERT_EQ(RunRecord::questions().size(), 2u);
    const ReviewedQuestion& first = RunRecord::questions()[0];
    EXPECT_EQ(first.wrongTaps, 1);
    EXPECT_TRUE(first.hinted);
    EXPECT_TRUE(first.completed);
    EXPECT_FLOAT_EQ(first.seconds, 3.5f);
    EXPECT_TRUE(first.missed());
    EXPECT_FALSE(RunRecord::questions()[1].completed);
    EXPECT_TRUE(RunRecord::questions()[1].missed()) << "left open when the run ended";

    for (std::size_t i = 0; i < 3 * RunRecord::kMaxQuestions; ++i) {
        RunRecord::beginQuestion(1, "Q" + std::to_string(i), "q.png", {"a.png"});
        RunRecord::noteWrongTap();
        RunRecord::completeQuestion(1.0f);
    }
    ASSERT_EQ(RunRecord::questions().size(), RunRecord::kMaxQuestions);
    // What lies past the bound touches none of the kept questions.
    EXPECT_EQ(RunRecord::questions().back().caption, "Q" + std::to_string(RunRecord::kMaxQuestions - 3));
    EXPECT_EQ(RunRecord::questions().back().wrongTaps, 1);

    RunRecord::noteRecords(true, false);
    EXPECT_TRUE(RunRecord::beatHighScore());
    EXPECT_FALSE(RunRecord::beatBestRow());
    RunRecord::startRun();
    EXPECT_TRUE(RunRecord::questions().empty());
    EXPECT_FALSE(RunRecord::beatHighScore());
}

} // namespace
