// Tests of the saved run: its text read back exactly, every kind of damage refused with a reason,
// and the store keeping one run, setting a damaged one aside and leaving the stored values alone.
#include "progress/saved_run.h"

#include "bank/champion_bank.h"
#include "bank/quiz_bank.h"
#include "bank/quiz_graphic.h"
#include "engine/core/log.h"
#include "platform/wrapper.h"
#include "progress/run_record.h"
#include "tests/progress/temp_store.h"
#include "tools/generated_roster.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A champion question two answers in (the second placed by a hint), an option taken away, a few
// seconds on the stopwatch, two questions before it.
SavedRun championRun() {
    SavedRun run;
    run.identity = {"0123456789abcdef0123456789abcdef", 7};
    run.kind = 2;
    run.record = 7;
    run.picture = "Sona.png";
    run.caption = "Sona";
    for (int position = 1; position <= 9; ++position)
        run.options[static_cast<std::size_t>(position)] = "Icon" + std::to_string(position) + ".png";
    // A wrong option taken away, and the two right ones placed in their slots.
    run.options[4] = "";
    run.options[1] = "";
    run.options[3] = "";
    run.correctTags = {1, 3, 5, 8, 9};
    run.slotFilled = {false, true, true, false, false, false};
    run.slotHinted = {false, false, true, false, false, false};
    run.nextSlot = 3;
    run.elapsedMilliseconds = 3400;
    run.lives = 2;
    run.score = 12345;
    run.row = 3;
    run.maxRow = 7;
    run.missed = true;
    run.asked = {{3, 12}, {1, 30}, {2, 7}};
    run.review = {{3, 12, 2500, 0, false, true}, {1, 30, 900, 2, true, true}, {2, 7, 0, 1, false, false}};
    return run;
}

// The same run as the bank has it, the run this store last started: a launch offers it.
SavedRun bankRun() {
    SavedRun run = championRun();
    run.identity = SavedRunStore::startRun();
    const std::optional<QuizGraphic::Question> question = QuizGraphic::describeQuestion(2, 7);
    run.picture = question->picture;
    run.caption = question->caption;
    for (std::size_t i = 0; i < run.correctTags.size(); ++i)
        if (!run.slotFilled[i + 1]) run.options[static_cast<std::size_t>(run.correctTags[i])] = question->answers[i];
    // The Q icons of two other champions where wrong options stand.
    run.options[2] = ChampionBank::record(3)[ChampionField::kQFrame];
    run.options[6] = ChampionBank::record(4)[ChampionField::kQFrame];
    run.options[7] = ChampionBank::record(5)[ChampionField::kQFrame];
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
    item.options[1] = "One.png";
    item.options[3] = "Three.png";
    item.options[2] = "Two.png";
    item.options[6] = "";
    item.slotFilled = {false, false, true, false, false, false};
    item.slotHinted = {};
    item.nextSlot = 1;
    item.review.back() = {3, 32, 0, 0, false, false};
    const std::optional<SavedRun> itemBack = SavedRun::decode(item.encode(), problem);
    ASSERT_TRUE(itemBack) << problem;
    EXPECT_EQ(*itemBack, item);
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
        {"vantrel-run 1\nkind 2\n", "another version"},
        {"vantrel-run 3\nkind 2\n", "another version"},
        {withLine("store", "store 0123"), "no store it belongs to"},
        {withLine("run", "run 0"), "'run' is not a whole number"},
        {withLine("slots", "slots 11111"), "every slot filled, with the question still open"},
        {withLine("next", "next 6"), "no next slot 6"},
        {withLine("next", "next 4"), "not filled up to the next one"},
        {withLine("hinted", "hinted 00010"), "a hinted slot that holds nothing"},
        {withLine("option5", "option5 "), "a right answer neither on the grid nor in its slot"},
        {withLine("option1", "option1 Sona.png"), "a right answer both placed and on the grid"},
        {withLine("review", "review 3:12:2500:0:0:1"), "the review does not end at the question on screen"},
        {withLine("review", "review 2:7:0:0:0:1"), "the review does not end at the question on screen"},
        {withLine("review", "review 2:7:0:0:0"), "'review' is not a list of questions"},
        {withLine("asked", "asked 1:2:3"), "'asked' is not a list of questions"},
        {withLine("leftOut", "leftOut 5"), "left out of a review that is not full"},
        {withLine("missed", "missed 2"), "'missed' is not a whole number"},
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
    // Every option gone: no tap can answer it.
    SavedRun emptied = championRun();
    emptied.options.fill("");
    std::string problem;
    EXPECT_FALSE(SavedRun::decode(emptied.encode(), problem));
    EXPECT_EQ(problem, "every option is gone");
}

// A kept run that is well formed but lies about its question: each lie is found against the bank.
TEST(SavedRunText, ARunThatDoesNotFitTheBankSaysWhere) {
    const SavedRun honest = [] {
        SavedRun run = championRun();
        const std::optional<QuizGraphic::Question> question = QuizGraphic::describeQuestion(2, 7);
        run.picture = question->picture;
        run.caption = question->caption;
        for (std::size_t i = 0; i < run.correctTags.size(); ++i)
            if (!run.slotFilled[i + 1])
                run.options[static_cast<std::size_t>(run.correctTags[i])] = question->answers[i];
        for (const int position : {2, 6, 7})
            run.options[static_cast<std::size_t>(position)] =
                ChampionBank::record(position + 10)[ChampionField::kQFrame];
        return run;
    }();
    std::string problem;
    ASSERT_TRUE(honest.fitsBank(problem)) << problem;
    struct Case {
        const char* what;
        std::function<void(SavedRun&)> lie;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"another row's picture",
         [](SavedRun& run) { run.picture = ChampionBank::record(8)[ChampionField::kPortraitFrame]; },
         "its picture is not its question's"},
        {"another's caption", [](SavedRun& run) { run.caption = ChampionBank::record(8)[ChampionField::kName]; },
         "its caption is not its question's"},
        {"a frame no question shows", [](SavedRun& run) { run.options[2] = "MainBot.png"; },
         "option 2 is not one its question shows there"},
        {"a portrait among Q icons",
         [](SavedRun& run) { run.options[6] = ChampionBank::record(9)[ChampionField::kPortraitFrame]; },
         "option 6 is not one its question shows there"},
        {"the subject's own Q icon as a wrong one",
         [](SavedRun& run) { run.options[7] = ChampionBank::record(7)[ChampionField::kQFrame]; },
         "option 7 is not one its question shows there"},
        {"a right answer in another's place", [](SavedRun& run) { std::swap(run.options[5], run.options[8]); },
         "option 5 is not one its question shows there"},
        {"an option twice", [](SavedRun& run) { run.options[6] = run.options[2]; }, "an option shown twice"},
        {"a row of no bank", [](SavedRun& run) { run.asked.emplace_back(3, 99); },
         "its no-repeat list holds a question not of the bank"},
        {"a review of no bank", [](SavedRun& run) { run.review.front().record = 500; },
         "its review holds a question not of the bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedRun run = honest;
        c.lie(run);
        EXPECT_FALSE(run.fitsBank(problem));
        EXPECT_EQ(problem, c.reason);
    }
}

class SavedRunStoreTest : public TempStoreTest {};

TEST_F(SavedRunStoreTest, KeepsOneRunBesideTheStoredValuesAndForgetsItWhenCleared) {
    wrapper::saveData(500, "highScore");
    EXPECT_FALSE(SavedRunStore::load());
    SavedRun run = bankRun();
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
    // Every name and the caption at the longest a saved run takes, a full no-repeat list and a full
    // review of the largest figures: the store's bounded read of the value must still reach its end.
    SavedRun run = championRun();
    const std::string longest(124, 'n');
    run.picture = longest + ".png";
    run.caption = std::string(128, 'c');
    for (int position = 1; position <= 9; ++position)
        if (!run.options[static_cast<std::size_t>(position)].empty())
            run.options[static_cast<std::size_t>(position)] = longest + ".png";
    run.identity.number = 4611686018427387903LL;
    run.asked.assign(QuizGraphic::kAskedListLimit, {3, 32});
    run.review.assign(RunRecord::kMaxQuestions, {3, 32, 86400000, 2147483647, true, true});
    run.review.back() = {2, 7, 86400000, 2147483647, true, false};
    run.reviewLeftOut = 2147483647;
    ASSERT_LE(run.encode().size(), SavedRun::kMaxText);
    ASSERT_GT(run.encode().size(), 7000u);
    ASSERT_TRUE(SavedRunStore::save(run));
    store().close();
    ASSERT_TRUE(store().open(path));
    const std::optional<std::string> text = store().getBoundedString(SavedRun::kKey, SavedRun::kMaxText);
    ASSERT_TRUE(text);
    std::string problem;
    EXPECT_EQ(SavedRun::decode(*text, problem), run) << problem;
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

// Who a kept run belongs to: only the store that kept it offers it, only while it is the run that
// store last started, and only until that run is counted.
TEST_F(SavedRunStoreTest, ARunIsOfferedOnlyByItsOwnStoreAsItsLastRunUntilItIsCounted) {
    const SavedRun kept = bankRun();
    ASSERT_TRUE(SavedRunStore::save(kept));
    ASSERT_EQ(SavedRunStore::load(), kept);
    struct Case {
        const char* what;
        std::function<SavedRun()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"copied from another store",
         [&kept] {
             SavedRun copy = kept;
             copy.identity.store = "fedcba9876543210fedcba9876543210";
             return copy;
         },
         "it was kept in another store"},
        {"an older run of this store",
         [&kept] {
             SavedRun older = kept;
             older.identity = SavedRunStore::startRun();
             older.identity.number -= 1;
             return older;
         },
         "it is not the run last started in this store"},
        {"a run put back after it was counted",
         [] {
             SavedRun counted = bankRun();
             EXPECT_TRUE(store().writeAsOne([&counted] {
                 SavedRunStore::save(counted);
                 EXPECT_TRUE(SavedRunStore::countRun(counted.identity));
             }));
             EXPECT_EQ(store().getString(SavedRun::kKey), "");
             return counted;
         },
         "its run was counted already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedRun run = c.make();
        ASSERT_TRUE(SavedRunStore::save(run));
        engine::LogCapture capture;
        EXPECT_FALSE(SavedRunStore::load());
        EXPECT_TRUE(capture.contains(std::string("Saved run set aside: ") + c.reason)) << c.what;
        EXPECT_EQ(store().getString(SavedRunStore::kSetAsideKey), run.encode());
    }
}

// Ending a run counts it once however often it ends, and clears the kept run only when it is that run.
TEST_F(SavedRunStoreTest, ARunIsCountedOnceAndItsEndClearsOnlyItsOwnKeptRun) {
    const SavedRun first = bankRun();
    const SavedRun second = bankRun();
    ASSERT_EQ(second.identity.number, first.identity.number + 1);
    EXPECT_EQ(second.identity.store, first.identity.store);
    ASSERT_TRUE(SavedRunStore::save(second));
    // The first run ends late (another game continued it): the second, kept, stays.
    EXPECT_TRUE(SavedRunStore::countRun(first.identity));
    EXPECT_EQ(SavedRunStore::load(), second);
    EXPECT_FALSE(SavedRunStore::countRun(first.identity));
    EXPECT_TRUE(SavedRunStore::countRun(second.identity));
    EXPECT_EQ(store().getString(SavedRun::kKey), "");
    EXPECT_FALSE(SavedRunStore::countRun(second.identity));
    // The store remembers the latest runs counted, no more.
    ASSERT_TRUE(store().writeAsOne([] {
        for (std::size_t i = 0; i < 3 * SavedRunStore::kCountedRuns; ++i)
            EXPECT_TRUE(SavedRunStore::countRun(SavedRunStore::startRun()));
    }));
    EXPECT_LE(store().getString(SavedRunStore::kCountedKey).size(), SavedRunStore::kCountedRuns * 21);
    // A run nobody keeps is always counted and touches no kept run.
    ASSERT_TRUE(SavedRunStore::save(second));
    EXPECT_TRUE(SavedRunStore::countRun(RunIdentity{}));
    EXPECT_EQ(store().getString(SavedRun::kKey), second.encode());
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
    large.review.back().record = large.record;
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
