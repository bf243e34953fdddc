// The run's record: one entry per question with how it went, bounded however long the run (its
// first questions and its last), and the records-beaten flags, all cleared by the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/run_record.h"

namespace {

TEST(RunRecordTest, EachQuestionKeepsHowItWentAndAnEndlessRunKeepsItsFirstAndLastQuestions) {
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

    // A run far past the bound, ended by a wrong tap on its last question: the record keeps its
    // first questions and that last one, and counts those left out between them.
    const std::size_t asked = 2 + 3 * RunRecord::kMaxQuestions;
    for (std::size_t i = 2; i < asked; ++i) {
        RunRecord::beginQuestion(1, "Q" + std::to_string(i), "q.png", {"a.png"});
        if (i + 1 == asked) break;
        RunRecord::noteHint();
        RunRecord::completeQuestion(1.0f);
    }
    RunRecord::noteWrongTap();
    const std::vector<ReviewedQuestion>& kept = RunRecord::questions();
    ASSERT_EQ(kept.size(), RunRecord::kMaxQuestions);
    EXPECT_EQ(kept[0].caption, "Sona");
    EXPECT_EQ(kept[RunRecord::kMaxQuestions - 2].caption, "Q" + std::to_string(RunRecord::kMaxQuestions - 2));
    EXPECT_TRUE(kept[RunRecord::kMaxQuestions - 2].hinted);
    EXPECT_EQ(kept.back().caption, "Q" + std::to_string(asked - 1));
    EXPECT_EQ(kept.back().wrongTaps, 1);
    EXPECT_FALSE(kept.back().completed);
    EXPECT_FALSE(kept.back().hinted);
    EXPECT_EQ(RunRecord::leftOut(), asked - RunRecord::kMaxQuestions);

    RunRecord::noteRecords(true, false);
    EXPECT_TRUE(RunRecord::beatHighScore());
    EXPECT_FALSE(RunRecord::beatBestRow());
    RunRecord::startRun();
    EXPECT_TRUE(RunRecord::questions().empty());
    EXPECT_EQ(RunRecord::leftOut(), 0u);
    EXPECT_FALSE(RunRecord::beatHighScore());
}

} // namespace
