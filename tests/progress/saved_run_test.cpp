// Tests of the saved run: its text read back exactly, every kind of damage refused with a reason,
// and the store keeping one run, setting a damaged one aside and leaving the stored values alone.
#include "progress/saved_run.h"

#include "bank/quiz_bank.h"
#include "engine/core/log.h"
#include "platform/wrapper.h"
#include "tests/progress/temp_store.h"
#include "tools/generated_roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A champion question two answers in, an option taken away, a few seconds on the stopwatch.
SavedRun championRun() {
    SavedRun run;
    run.kind = 2;
    run.record = 7;
    run.picture = "Sona.png";
    run.caption = "Sona";
    for (int position = 1; position <= 9; ++position)
        run.options[static_cast<std::size_t>(position)] = "Icon" + std::to_string(position) + ".png";
    run.options[4] = "";
    run.correctTags = {1, 3, 5, 8, 9};
    run.slotFilled = {false, true, true, false, false, false};
    run.nextSlot = 3;
    run.elapsedMilliseconds = 3400;
    run.lives = 2;
    run.score = 12345;
    run.row = 3;
    run.maxRow = 7;
    return run;
}

// The encoded run with one line replaced (or, with an empty replacement, removed).
std::string withLine(const std::string& key, const std::string& replacement) {
    const std::string text = championRun().encode();
    const std::size_t start = text.find("\n" + key + " ");
    if (start == std::string::npos) return text;
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(0, start + 1) + (replacement.empty() ? "" : replacement + "\n") + text.substr(end + 1);
}

TEST(SavedRunText, ReadsBackExactlyWhatWasWritten) {
    const SavedRun run = championRun();
    std::string problem;
    const std::optional<SavedRun> back = SavedRun::decode(run.encode(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, run);
    // A caption with spaces and punctuation is one field all the same.
    SavedRun item = run;
    item.kind = 3;
    item.record = 32;
    item.caption = "Enchantment: Cinderhulk";
    item.correctTags = {2, 6};
    item.slotFilled = {false, false, true, false, false, false};
    const std::optional<SavedRun> itemBack = SavedRun::decode(item.encode(), problem);
    ASSERT_TRUE(itemBack) << problem;
    EXPECT_EQ(*itemBack, item);
    // A daily run keeps its day and marks; any other run writes no such line.
    EXPECT_EQ(run.encode().find("\ndaily "), std::string::npos);
    SavedRun daily = run;
    daily.daily = "2027-01-03 RMH";
    const std::optional<SavedRun> dailyBack = SavedRun::decode(daily.encode(), problem);
    ASSERT_TRUE(dailyBack) << problem;
    EXPECT_EQ(*dailyBack, daily);
}

TEST(SavedRunText, DamageOfEveryKindIsRefusedWithAReason) {
    const std::string good = championRun().encode();
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "empty"},
        {"hello\n", "not a saved run"},
        {"vantrel-run 2\nkind 2\n", "another version"},
        {withLine("lives", ""), "'lives' missing"},
        {withLine("lives", "lives 0"), "no life left"},
        {withLine("kind", "kind 4"), "'kind' is not a whole number from 1 to 3"},
        {withLine("record", "record 1001"), "'record' is not a whole number"},
        {withLine("record", "record 99"), "no bank row 99"},
        {withLine("right", "right 1,3,5"), "do not fit"},
        {withLine("right", "right 3,1,5,8,9"), "not grid positions"},
        {withLine("right", "right 1,,3"), "not a list of grid positions"},
        {withLine("slots", "slots 11x00"), "five 0s and 1s"},
        {withLine("score", "score -5"), "'score' is not a whole number"},
        {withLine("score", "score 99999999999"), "'score' is not a whole number"},
        {withLine("row", "row 9"), "do not hang together"},
        {withLine("elapsed", "elapsed 1.5"), "'elapsed'"},
        {good + "score 1\n", "given twice"},
        {good + "daily 2027-02-30 RM\n", "not a daily run's day and marks"},
        {good + "daily 2027-01-03 RMX\n", "not a daily run's day and marks"},
        {good + "daily 2027-01-03 RRRRRRRRRRR\n", "not a daily run's day and marks"},
        {good + "daily 2027-01-03\n", "not a daily run's day and marks"},
        {good + "colour red\n", "does not know"},
        {good + "nonsense\n", "no value"},
        {withLine("caption", "caption " + std::string(200, 'x')), "'caption' missing or not a line of text"},
        {withLine("caption", std::string("caption a\tb")), "not a line of text"},
        {good + std::string(SavedRun::kMaxText, 'z'), "longer than any saved run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string problem;
        EXPECT_FALSE(SavedRun::decode(c.text, problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

class SavedRunStoreTest : public TempStoreTest {};

TEST_F(SavedRunStoreTest, KeepsOneRunBesideTheStoredValuesAndForgetsItWhenCleared) {
    wrapper::saveData(500, "highScore");
    EXPECT_FALSE(SavedRunStore::load());
    SavedRun run = championRun();
    ASSERT_TRUE(SavedRunStore::save(run));
    run.score = 20000;
    ASSERT_TRUE(SavedRunStore::save(run));
    // The store survives a reopen, as after the phone ended the game.
    store().close();
    ASSERT_TRUE(store().open(path));
    const std::optional<SavedRun> back = SavedRunStore::load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->score, 20000);
    EXPECT_EQ(wrapper::loadData("highScore"), 500);
    ASSERT_TRUE(SavedRunStore::clear());
    EXPECT_FALSE(SavedRunStore::load());
    EXPECT_EQ(wrapper::loadData("highScore"), 500);
}

TEST_F(SavedRunStoreTest, TheLongestRunThatCanBeWrittenReadsBackThroughTheBoundedRead) {
    // Every name and the caption at the longest a saved run takes: the store's bounded read of
    // the value must still reach its end.
    SavedRun run = championRun();
    const std::string longest(124, 'n');
    run.picture = longest + ".png";
    run.caption = std::string(128, 'c');
    for (int position = 1; position <= 9; ++position)
        if (position != 4) run.options[static_cast<std::size_t>(position)] = longest + ".png";
    ASSERT_LE(run.encode().size(), SavedRun::kMaxText);
    ASSERT_GT(run.encode().size(), 1300u);
    ASSERT_TRUE(SavedRunStore::save(run));
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(SavedRunStore::load(), run);
    // One byte past what any saved run can be is damage, set aside and never parsed.
    engine::LogCapture capture;
    ASSERT_TRUE(store().setString(SavedRun::kKey, run.encode() + std::string(SavedRun::kMaxText, '\n')));
    EXPECT_FALSE(SavedRunStore::load());
    EXPECT_TRUE(capture.contains("Saved run set aside: it is longer than a saved run can be"));
}

TEST_F(SavedRunStoreTest, ADamagedRunIsSetAsideWithALogLineAndReadsAsNone) {
    engine::LogCapture capture;
    ASSERT_TRUE(store().setString(SavedRun::kKey, "vantrel-run 99\nkind 1\n"));
    EXPECT_FALSE(SavedRunStore::load());
    EXPECT_TRUE(capture.contains("Saved run set aside: a saved run of another version"));
    // Kept where it can be looked at, and gone from where the menu looks.
    EXPECT_EQ(store().getString(SavedRunStore::kSetAsideKey), "vantrel-run 99\nkind 1\n");
    EXPECT_EQ(store().getString(SavedRun::kKey), "");
    EXPECT_FALSE(SavedRunStore::load());
}

TEST_F(SavedRunStoreTest, SavingInsideAGroupStaysWithTheGroup) {
    // The end of a run stores its results and clears the saved run in one transaction: a group
    // that fails keeps the run to continue, and keeps no result, so nothing is counted twice.
    ASSERT_TRUE(SavedRunStore::save(championRun()));
    EXPECT_TRUE(store().writeAsOne([] {
        wrapper::saveData(12345, "highScore");
        SavedRunStore::clear();
    }));
    EXPECT_FALSE(SavedRunStore::load());
    EXPECT_EQ(wrapper::loadData("highScore"), 12345);
}

// --- Section: runs of a pack's bank ---

class SavedRunOfABankTest : public ::testing::Test {
protected:
    void TearDown() override { QuizBank::resetForTests(); }
};

TEST_F(SavedRunOfABankTest, ARunIsContinuedOnlyWithTheBankItWasKeptWith) {
    // Of the built-in tables: written as before, with no bank named.
    const SavedRun builtIn = championRun();
    EXPECT_EQ(builtIn.encode().find("\nbank "), std::string::npos);

    // The largest bank: its last champion row and its longest caption (100 letters of two bytes
    // each) must fit a kept run.
    BankTables tables = placeholder::generatedRoster(BankFile::kMaxRows, BankFile::kMaxRows);
    std::string longest;
    for (std::size_t letter = 0; letter < BankFile::kMaxTextCharacters; ++letter)
        longest += "\xc3\xa9";
    tables.champions.back()[ChampionField::kFeaturedAbility] = longest;
    QuizBank::use(tables);
    SavedRun large = championRun();
    large.bank = QuizBank::fingerprint();
    large.record = QuizBank::lastChampion();
    large.caption = longest;
    std::string problem;
    const std::optional<SavedRun> back = SavedRun::decode(large.encode(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, large);

    // Each bank's run is set aside under the other.
    EXPECT_FALSE(SavedRun::decode(builtIn.encode(), problem));
    EXPECT_NE(problem.find("it was kept with another bank (built-in)"), std::string::npos) << problem;
    QuizBank::useBuiltIn();
    EXPECT_FALSE(SavedRun::decode(large.encode(), problem));
    EXPECT_NE(problem.find("it was kept with another bank (" + large.bank + ")"), std::string::npos) << problem;
    EXPECT_TRUE(SavedRun::decode(builtIn.encode(), problem)) << problem;
}

} // namespace
