// Tests of question drawing over a pack's bank: a bank of the built-in rows draws exactly as the
// built-in tables, every row of a large roster is asked, the smallest bank never runs out of
// subjects or options, seeds replay for a given bank, and a pack's bank is loaded and checked once.
#include "bank/quiz_bank.h"

#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/random.h"
#include "engine/core/sprite_frame_cache.h"
#include "tools/generated_roster.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One question as drawn. Two are equal when kind, row, picture, caption and every option in its
// place agree, so comparing two runs also compares the order of the draws.
struct Asked {
    int kind = 0;
    int row = 0;
    std::string picture;
    std::string caption;
    std::vector<std::string> options; // right answers first, then the wrong ones

    bool operator==(const Asked&) const = default;
};

// Nine options less this count leaves the wrong ones: 8 for an ability question, 4 for a champion
// question. Any other kind is taken as an item question, with 2 right answers and 7 wrong.
int rightCount(int kind) {
    return kind == QuizGraphic::kAbilityQuestion ? 1 : kind == QuizGraphic::kChampionQuestion ? 5 : 2;
}

// One question in the quiz layer's calling order, right answers asked between the wrong options.
Asked ask() {
    Asked asked;
    asked.kind = QuizGraphic::getState();
    asked.picture = QuizGraphic::getRandObj("quiz");
    asked.caption = QuizGraphic::getRandObj("text");
    asked.row = QuizGraphic::currentRow();
    const int rights = rightCount(asked.kind);
    std::vector<std::string> wrongs;
    // An ability question asks for its single answer as number 0; the other kinds count from 1. A
    // champion question pairs its first four right answers with a wrong option each, which fills 9
    // - 5 = 4, so the fifth draws none.
    for (int n = 1; n <= rights; ++n) {
        asked.options.push_back(
            QuizGraphic::getAnswer(asked.kind, asked.kind == QuizGraphic::kAbilityQuestion ? 0 : n));
        if (static_cast<int>(wrongs.size()) < 9 - rights) wrongs.push_back(QuizGraphic::getRandObj("possibility"));
    }
    // Tops up the kinds with few right answers: an item question leaves the loop above with 2
    // right and 2 wrong, and draws 5 more here.
    while (asked.options.size() + wrongs.size() < 9)
        wrongs.push_back(QuizGraphic::getRandObj("possibility"));
    asked.options.insert(asked.options.end(), wrongs.begin(), wrongs.end());
    return asked;
}

// What every question of any bank must hold: nine options, none empty; the wrong ones distinct,
// and none of them what the subject's right answers are compared by.
void expectWhole(const Asked& asked) {
    // A failed ASSERT returns from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(asked.options.size(), 9u);
    ASSERT_FALSE(asked.picture.empty());
    ASSERT_NE(asked.row, 0);
    const int rights = rightCount(asked.kind);
    // Starts with the subject's own frames and then takes in each wrong option, so one failed
    // insert catches both a repeated option and a wrong option that would count as right.
    std::set<std::string> excluded;
    if (asked.kind == QuizGraphic::kAbilityQuestion)
        excluded.insert(QuizGraphic::getChampSet(asked.row)[ChampionField::kPortraitFrame]);
    if (asked.kind == QuizGraphic::kChampionQuestion)
        excluded.insert(QuizGraphic::getChampSet(asked.row)[ChampionField::kQFrame]);
    if (asked.kind == QuizGraphic::kItemQuestion) {
        excluded.insert(QuizGraphic::getItemSet(asked.row)[ItemField::kFirstComponentFrame]);
        // The result of this insert is not looked at: an item made of the same component twice
        // simply leaves one entry.
        excluded.insert(QuizGraphic::getItemSet(asked.row)[ItemField::kSecondComponentFrame]);
    }
    // Right answers stand first, so the wrong ones begin at this index: 2 to 8 for an item
    // question.
    for (std::size_t at = static_cast<std::size_t>(rights); at < 9; ++at) {
        ASSERT_FALSE(asked.options[at].empty());
        ASSERT_TRUE(excluded.insert(asked.options[at]).second) << "option " << asked.options[at] << " repeats";
    }
}

// The bank, the memory of asked subjects and the sprite frames are shared by the whole process, so
// each test starts and ends by resetting what it may have changed.
class QuizBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuizBank::resetForTests();
        QuizGraphic::resetForTests();
    }
    void TearDown() override {
        QuizBank::resetForTests();
        QuizGraphic::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::setAssetDirectory("");
        engine::SpriteFrameCache::getInstance().setSearchPath("");
    }

    // Clears the question memory and seeds the generator, so a run depends on the seed, the length
    // and the bank in use. The bank itself is left alone: choose it before calling.
    static std::vector<Asked> play(std::uint32_t seed, int questions) {
        QuizGraphic::resetForTests();
        engine::seedRandom(seed);
        std::vector<Asked> run;
        for (int question = 0; question < questions; ++question)
            run.push_back(ask());
        return run;
    }
};

TEST_F(QuizBankTest, ABankOfTheBuiltInRowsDrawsExactlyAsTheBuiltInTables) {
    // Must be played before use() below, while SetUp's reset still leaves the built-in tables in
    // force.
    const std::vector<Asked> builtIn = play(7, 300);
    QuizBank::use(BankFile::builtInTables());
    // Tells where the rows come from, not what they hold: the same rows handed over through use()
    // no longer count as built in.
    EXPECT_FALSE(QuizBank::builtIn());
    EXPECT_EQ(QuizBank::lastChampion(), ChampionBank::kLastIndex);
    EXPECT_EQ(QuizBank::lastItem(), ItemBank::kLastIndex);
    EXPECT_EQ(QuizBank::askedListLimit(), QuizGraphic::kAskedListLimit);
    EXPECT_EQ(play(7, 300), builtIn);
}

TEST_F(QuizBankTest, EveryRowOfALargeRosterIsAskedAndEveryQuestionIsWhole) {
    QuizBank::use(placeholder::generatedRoster(170, 250));
    // The last index is 171 for 170 champions, so the loop below waits for 170 distinct rows, not
    // for the last index.
    ASSERT_EQ(QuizBank::lastChampion(), 171);
    ASSERT_EQ(QuizBank::lastItem(), 250);
    engine::seedRandom(3);
    std::map<int, std::set<int>> rowsOfKind;
    std::set<std::string> sinceEmptied;
    int questions = 0;
    // There are 170 + 170 + 250 = 590 pairs of kind and row to meet. The bound turns a row that is
    // never drawn into a failure instead of an endless loop.
    constexpr int kEnough = 20000;
    for (; questions < kEnough; ++questions) {
        const Asked asked = ask();
        ASSERT_NO_FATAL_FAILURE(expectWhole(asked));
        rowsOfKind[asked.kind].insert(asked.row);
        // Between two emptyings of the memory no subject comes twice in the same kind.
        const std::string key = std::to_string(asked.kind) + ":" + std::to_string(asked.row);
        // An empty list right after a question means the memory was emptied during it, so that
        // question is not noted and may come again.
        if (QuizGraphic::askedListForTests().empty()) {
            sinceEmptied.clear();
        } else {
            ASSERT_TRUE(sinceEmptied.insert(key).second) << key << " asked twice between emptyings";
        }
        if (rowsOfKind[1].size() == 170 && rowsOfKind[2].size() == 170 && rowsOfKind[3].size() == 250) break;
    }
    EXPECT_LT(questions, kEnough) << "ability rows " << rowsOfKind[1].size() << ", champion rows "
                                  << rowsOfKind[2].size() << ", item rows " << rowsOfKind[3].size();
}

TEST_F(QuizBankTest, TheSmallestAndTheLargestBanksNeverRunOutOfSubjectsOrOptions) {
    struct Case {
        std::size_t champions;
        std::size_t items;
        std::size_t limit;
    };
    // The expected limit is one less than the smaller table, 9 giving 8 and 12 giving 11, and
    // stops at 29 for 1000 rows. Remembering fewer subjects than a table holds leaves one to ask.
    for (const Case c : {Case{9, 9, 8}, Case{9, 40, 8}, Case{30, 12, 11}, Case{1000, 1000, 29}}) {
        SCOPED_TRACE(std::to_string(c.champions) + " champions, " + std::to_string(c.items) + " items");
        QuizBank::use(placeholder::generatedRoster(c.champions, c.items));
        EXPECT_EQ(QuizBank::askedListLimit(), c.limit);
        // Clears what the previous bank's questions left in the memory, so the longest list
        // measured belongs to this bank.
        QuizGraphic::resetForTests();
        engine::seedRandom(11);
        std::size_t longest = 0;
        for (int question = 0; question < 600; ++question) {
            ASSERT_NO_FATAL_FAILURE(expectWhole(ask()));
            longest = std::max(longest, QuizGraphic::askedListForTests().size());
        }
        // Equality checks both sides: the list never grew past the limit, and it did reach it
        // within 600 questions.
        EXPECT_EQ(longest, c.limit);
    }
}

TEST_F(QuizBankTest, ASeedReplaysTheSameQuestionsForTheSameBank) {
    QuizBank::use(placeholder::generatedRoster(170, 250));
    const std::vector<Asked> first = play(42, 200);
    EXPECT_EQ(play(42, 200), first);
    // Without this, questions that ignored the seed altogether would pass the line above.
    EXPECT_NE(play(43, 200), first);
}

// --- Section: a pack's bank ---

class PackBankTest : public QuizBankTest {
protected:
    void SetUp() override {
        QuizBankTest::SetUp();
        // A folder of this process's own: other test runs on the machine use the same temporary folder.
        directory = std::filesystem::path(::testing::TempDir()) /
                    ("pack_bank_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                     std::to_string(::getpid()));
        // Clears what an earlier process with the same number may have left; a missing folder is
        // no error.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        // The placeholder pack's sheets, so that the built-in frames are there.
        for (const char* name : {"Main.plist", "Main.png", "Misc.plist", "Misc.png"})
            std::filesystem::copy_file(std::filesystem::path(VANTREL_BINARY_DIR) / "assets" / name, directory / name);
        engine::setAssetDirectory(directory.string());
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.setSearchPath(directory.string());
        // The sheets must be in the cache before a test loads a bank, whose frame names are
        // checked against them. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist"));
    }
    // The base class first drops the frames and both paths to the folder, then the folder goes.
    void TearDown() override {
        QuizBankTest::TearDown();
        std::filesystem::remove_all(directory);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it. Earlier contents are replaced.
    void writeBank(const std::string& text) const { std::ofstream(directory / "bank.json", std::ios::binary) << text; }

    std::filesystem::path directory;
};

TEST_F(PackBankTest, APackWithoutABankPlaysTheBuiltInTables) {
    std::string problem;
    EXPECT_TRUE(QuizBank::loadFromPack(problem)) << problem;
    EXPECT_TRUE(QuizBank::builtIn());
    EXPECT_EQ(QuizBank::fingerprint(), QuizBank::kBuiltIn);
}

TEST_F(PackBankTest, APacksBankIsPlayedWhenEveryFrameItNamesIsInTheSheets) {
    BankTables tables = BankFile::builtInTables();
    // One champion fewer makes the file differ from the built-in tables, so the last index of 40
    // below shows that the file's rows are in use.
    tables.champions.pop_back();
    writeBank(BankFile::encode(tables));
    std::string problem;
    ASSERT_TRUE(QuizBank::loadFromPack(problem)) << problem;
    EXPECT_FALSE(QuizBank::builtIn());
    EXPECT_EQ(QuizBank::lastChampion(), 40);
    EXPECT_EQ(QuizBank::fingerprint(), BankFile::fingerprint(tables));
    // Read once: a changed file is not read again for the same pack.
    writeBank("not a bank");
    EXPECT_TRUE(QuizBank::loadFromPack(problem));
    EXPECT_EQ(QuizBank::lastChampion(), 40);
}

TEST_F(PackBankTest, ABankThatFailsACheckStopsTheStartNamingTheFileRowAndField) {
    const std::string path = (directory / "bank.json").string();
    struct Case {
        std::string what;
        std::string text;
        std::string line;
    };
    BankTables missingFrame = BankFile::builtInTables();
    // Index 4 counts from zero, while the message counts rows from one and says row 5.
    missingFrame.items[4][ItemField::kSecondComponentFrame] = "9999.png";
    const std::vector<Case> cases = {
        {"a frame not in the sheets", BankFile::encode(missingFrame),
         "'" + path + "': 'items' row 5, field 'second': no frame \"9999.png\" in the pack's sheets"},
        {"not JSON", "{", "'" + path + "': line 1: not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pack's bank is read once, so without this reset the second case would not be read
        // afresh.
        QuizBank::resetForTests();
        writeBank(c.text);
        std::string problem;
        EXPECT_FALSE(QuizBank::loadFromPack(problem));
        // Finding the text at position 0 means the problem starts with it; whatever follows is
        // left open.
        EXPECT_EQ(problem.rfind(c.line, 0), 0u) << problem;
        EXPECT_TRUE(QuizBank::builtIn());
    }
    // A bank that is a directory, not a file.
    QuizBank::resetForTests();
    // The file from the last case has to go first, as a directory cannot be created under a name a
    // file holds.
    std::filesystem::remove(directory / "bank.json");
    std::filesystem::create_directory(directory / "bank.json");
    std::string problem;
    EXPECT_FALSE(QuizBank::loadFromPack(problem));
    EXPECT_EQ(problem.rfind("'" + path + "': ", 0), 0u) << problem;
}

} // namespace
