// Tests of question drawing: the calling order of one question per kind, the no-repeat memory and
// its emptying, distinct wrong options, the right answers and captions, and the unsettled requests.
#include "bank/quiz_graphic.h"

#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kAbility = QuizGraphic::kAbilityQuestion;
constexpr int kChampion = QuizGraphic::kChampionQuestion;
constexpr int kItem = QuizGraphic::kItemQuestion;
// Passed as the wanted kind, this makes drawKind() accept its first draw. It is not a kind of
// question itself.
constexpr int kAnyKind = 0;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The test's own reading of the featured key, kept apart from the drawing code.
std::string featuredIcon(const ChampionRecord& champion) {
    static const std::map<std::string, std::size_t> kIconField = {
        {"passive", ChampionField::kPassiveFrame},
        {"q", ChampionField::kQFrame},
        {"w", ChampionField::kWFrame},
        {"e", ChampionField::kEFrame},
        {"r", ChampionField::kRFrame},
    };
    auto found = kIconField.find(champion[ChampionField::kFeaturedKey]);
    // An unknown key gives an empty string rather than a wrong icon. For Aatrox the key "passive"
    // leads to "Aatrox_Passive.png".
    return found == kIconField.end() ? std::string() : champion[found->second];
}

// Index of the first champion row whose field equals the value, or 0 when none does.
int championRowWhere(std::size_t field, const std::string& value) {
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        if (QuizGraphic::getChampSet(index)[field] == value) return index;
    }
    return 0;
}

// Reverse lookup for ability questions, whose picture is the icon of the featured ability. It
// names the right champion only while no two champions share a featured icon; 0 means no match and
// is never a playable row.
int championRowByFeaturedIcon(const std::string& icon) {
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        if (featuredIcon(QuizGraphic::getChampSet(index)) == icon) return index;
    }
    return 0;
}

// Returns the first matching row, so it identifies an item only through a field that is unique,
// such as the picture. For a component it merely tells whether any row has it: "1058.png" as first
// component gives row 7, although rows 22 and 24 have it too.
int itemRowWhere(std::size_t field, const std::string& value) {
    for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index) {
        if (QuizGraphic::getItemSet(index)[field] == value) return index;
    }
    return 0;
}

// What one round of calls returned, kept so that checks can run later without drawing again. The
// right and wrong options are each in the order they were obtained.
struct Question {
    int kind = 0;
    // The subject's row, recovered from the question picture alone.
    int row = 0;
    std::string picture;
    std::string caption;
    std::vector<std::string> rights;
    std::vector<std::string> wrongs;
};

// Grid slots (0 to 8) that take right answers, spread so that getAnswer calls fall between option draws.
std::vector<int> rightSlots(int kind) {
    // The number of slots fixes the split of the nine options: one right and eight wrong for an
    // ability, five and four for a champion, two and seven for an item.
    if (kind == kAbility) return {4};
    if (kind == kChampion) return {0, 2, 4, 6, 8};
    return {1, 7};
}

// Draws kinds until the wanted one comes up (any kind for kAnyKind): the test's way to force a kind.
int drawKind(int wanted) {
    // The first draw happens before the loop, so a lucky draw or kAnyKind costs one call. After a
    // failure the last kind drawn is returned, wanted or not, which is why a caller that depends
    // on the kind checks it.
    int kind = QuizGraphic::getState();
    for (int draw = 0; wanted != kAnyKind && kind != wanted; ++draw) {
        if (draw == 1000) {
            ADD_FAILURE() << "kind " << wanted << " never came up";
            // ADD_FAILURE records the failure but does not leave the function, so without this
            // break the loop would run on.
            break;
        }
        kind = QuizGraphic::getState();
    }
    return kind;
}

// One whole question in the quiz layer's calling order: state, picture, caption, nine options.
Question askQuestion(int wanted) {
    Question question;
    // The order matters: the state call settles the kind, "quiz" picks the subject and commits its
    // right frames, and "text" reads the caption of that subject. Wrong options can only be
    // requested after that, as they must avoid the committed frames.
    question.kind = drawKind(wanted);
    question.picture = QuizGraphic::getRandObj("quiz");
    question.caption = QuizGraphic::getRandObj("text");
    // Each kind shows a different sort of picture, so each needs its own lookup. If none matches,
    // the row stays 0 and the checks report it.
    if (question.kind == kAbility) question.row = championRowByFeaturedIcon(question.picture);
    if (question.kind == kChampion) question.row = championRowWhere(ChampionField::kPortraitFrame, question.picture);
    if (question.kind == kItem) question.row = itemRowWhere(ItemField::kPictureFrame, question.picture);
    const std::vector<int> slots = rightSlots(question.kind);
    int placed = 0;
    for (int slot = 0; slot < 9; ++slot) {
        if (std::find(slots.begin(), slots.end(), slot) != slots.end()) {
            ++placed;
            // Right answers are numbered from 1 in the order they are placed. Champion slots 0, 2,
            // 4, 6 and 8 ask for n = 1 to 5, and item slots 1 and 7 for n = 1 and 2. An ability
            // has a single answer, requested with 0.
            question.rights.push_back(QuizGraphic::getAnswer(question.kind, question.kind == kAbility ? 0 : placed));
        } else {
            question.wrongs.push_back(QuizGraphic::getRandObj("possibility"));
        }
    }
    return question;
}

// Starts over until the wanted row is the subject; each attempt is a fresh process state.
Question askAbout(int kind, int row) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // Clearing the no-repeat memory first keeps subjects of earlier questions from barring the
        // wanted row. On success the wanted question is still the current one, so a test can go on
        // to request its caption or answers.
        QuizGraphic::resetForTests();
        Question question = askQuestion(kind);
        if (question.row == row) return question;
    }
    ADD_FAILURE() << "row " << row << " of kind " << kind << " never came up";
    return {};
}

// The key the no-repeat list keeps for a question.
std::string subjectKey(const Question& question) {
    // The two champion kinds use different keys on purpose of this check: Braum is remembered as
    // "Winter's Bite" after an ability question and as "Braum.png" after a champion question, so
    // neither blocks the other.
    if (question.kind == kAbility) return QuizGraphic::getChampSet(question.row)[ChampionField::kFeaturedAbility];
    if (question.kind == kChampion) return QuizGraphic::getChampSet(question.row)[ChampionField::kPortraitFrame];
    return QuizGraphic::getItemSet(question.row)[ItemField::kPictureFrame];
}

// The frames committed to the screen by "quiz", before any wrong option.
std::vector<std::string> committedRightFrames(const Question& question) {
    if (question.kind == kAbility) return {QuizGraphic::getChampSet(question.row)[ChampionField::kPortraitFrame]};
    // Only the Q icon is listed, though a champion question has five right answers. Its wrong
    // options are other champions' Q icons, so that is the one frame they could collide with.
    if (question.kind == kChampion) return {QuizGraphic::getChampSet(question.row)[ChampionField::kQFrame]};
    const ItemRecord item = QuizGraphic::getItemSet(question.row);
    return {item[ItemField::kFirstComponentFrame], item[ItemField::kSecondComponentFrame]};
}

// Caption, right answers and wrong options agree with the subject the picture names.
void expectConsistent(const Question& question) {
    SCOPED_TRACE("kind " + std::to_string(question.kind) + ", picture " + question.picture);
    // Without a row the lookups below would compare against an empty record. The assertion leaves
    // this function only; the calling test carries on.
    ASSERT_NE(question.row, 0) << "the picture belongs to no row";
    const std::set<std::string> distinctWrongs(question.wrongs.begin(), question.wrongs.end());
    // The set drops duplicates, so equal sizes mean all wrong options differ. The empty string is
    // excluded separately, because that is what an exhausted pool returns.
    EXPECT_EQ(distinctWrongs.size(), question.wrongs.size()) << "a wrong option was offered twice";
    EXPECT_EQ(distinctWrongs.count(""), 0u);
    EXPECT_EQ(question.rights.size() + question.wrongs.size(), 9u);

    if (question.kind == kAbility || question.kind == kChampion) {
        const ChampionRecord champion = QuizGraphic::getChampSet(question.row);
        const bool ability = question.kind == kAbility;
        EXPECT_EQ(question.caption, champion[ability ? ChampionField::kFeaturedAbility : ChampionField::kName]);
        if (ability) {
            EXPECT_EQ(question.rights, std::vector<std::string>{champion[ChampionField::kPortraitFrame]});
        } else {
            // The order passive, Q, W, E, R matches n = 1 to 5 in askQuestion(). The extra
            // parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ(question.rights,
                      (std::vector<std::string>{champion[ChampionField::kPassiveFrame],
                                                champion[ChampionField::kQFrame], champion[ChampionField::kWFrame],
                                                champion[ChampionField::kEFrame], champion[ChampionField::kRFrame]}));
        }
        // Portraits and Q icons are distinct per champion, so each wrong option names exactly one other champion.
        const std::size_t field = ability ? ChampionField::kPortraitFrame : ChampionField::kQFrame;
        for (const std::string& wrong : question.wrongs) {
            const int owner = championRowWhere(field, wrong);
            EXPECT_NE(owner, 0) << wrong << " is no champion's";
            EXPECT_NE(owner, question.row) << wrong << " comes from the subject";
        }
        return;
    }
    const ItemRecord item = QuizGraphic::getItemSet(question.row);
    EXPECT_EQ(question.caption, item[ItemField::kName]);
    EXPECT_EQ(question.rights, (std::vector<std::string>{item[ItemField::kFirstComponentFrame],
                                                         item[ItemField::kSecondComponentFrame]}));
    // Components repeat across items, so a wrong option cannot be traced to one owner as with
    // champions. It must instead be some row's first component and not one of this item's two
    // right answers.
    for (const std::string& wrong : question.wrongs) {
        EXPECT_NE(itemRowWhere(ItemField::kFirstComponentFrame, wrong), 0) << wrong << " is no first component";
        EXPECT_FALSE(contains(question.rights, wrong)) << wrong << " is a right answer";
    }
}

class QuizGraphicTest : public ::testing::Test {
protected:
    // The drawing state is shared by all tests in the process, so it is cleared before each one.
    // The fixed seed makes the draws repeatable, and a failure can be reproduced.
    void SetUp() override {
        QuizGraphic::resetForTests();
        engine::seedRandom(20240611u);
    }
};

// --- Section: unsettled requests ---

TEST_F(QuizGraphicTest, NothingIsAskedBeforeAKindIsDrawn) {
    // No kind has been drawn since the reset, so there is no subject to picture, name or avoid.
    for (const char* request : {"quiz", "text", "possibility"}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(QuizGraphic::getRandObj(request), "");
    }
    for (const auto& [kind, n] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {2, 5}, {3, 1}, {3, 3}}) {
        SCOPED_TRACE("getAnswer(" + std::to_string(kind) + ", " + std::to_string(n) + ")");
        EXPECT_EQ(QuizGraphic::getAnswer(kind, n), "");
    }
    // The early requests must also leave no trace, or an empty key or option would count against
    // the first real question.
    EXPECT_TRUE(QuizGraphic::askedListForTests().empty());
    EXPECT_TRUE(QuizGraphic::shownOptionsForTests().empty());
}

TEST_F(QuizGraphicTest, UnknownRequestsAreEmptyAndChangeNothing) {
    drawKind(kItem);
    const std::string picture = QuizGraphic::getRandObj("quiz");
    const std::string caption = QuizGraphic::getRandObj("text");
    // Both lists are copied while a question is under way, so that any change made by the bad
    // requests shows up in the comparison afterwards.
    const std::vector<std::string> asked = QuizGraphic::askedListForTests();
    const std::vector<std::string> shown = QuizGraphic::shownOptionsForTests();
    // The near misses vary case, ending and trailing space: a request must match exactly to be
    // honoured.
    for (const char* request : {"", "QUIZ", "Text", "possibilities", "answer", "quiz "}) {
        SCOPED_TRACE(std::string("request '") + request + "'");
        EXPECT_EQ(QuizGraphic::getRandObj(request), "");
    }
    EXPECT_EQ(QuizGraphic::askedListForTests(), asked);
    EXPECT_EQ(QuizGraphic::shownOptionsForTests(), shown);
    EXPECT_EQ(QuizGraphic::getRandObj("text"), caption);
    // Item answer 0 is the subject's own picture, which gives a way to see that the subject is
    // unchanged without drawing a new one.
    EXPECT_EQ(QuizGraphic::getAnswer(kItem, 0), picture);
}

// A caller asking for more wrong options than a table holds gets empty strings, not an endless draw.
TEST_F(QuizGraphicTest, AnExhaustedPoolOfWrongOptionsYieldsEmptyStrings) {
    std::set<std::string> firstComponents;
    for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index) {
        firstComponents.insert(QuizGraphic::getItemSet(index)[ItemField::kFirstComponentFrame]);
    }
    for (int kind : {kAbility, kChampion, kItem}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        drawKind(kind);
        QuizGraphic::getRandObj("quiz");
        const std::vector<std::string> committed = QuizGraphic::shownOptionsForTests();
        // 40 champions less the subject leave 39 options for both champion kinds, as portraits and
        // Q icons are distinct.
        std::size_t available = 39;
        if (kind == kItem) {
            available = firstComponents.size();
            // count() is 1 for a frame in the pool and 0 otherwise, so only right answers that
            // could have been wrong options are subtracted. For row 24 both components are in the
            // pool of 24, leaving 22.
            for (const std::string& frame : committed)
                available -= firstComponents.count(frame);
        }
        std::set<std::string> offered;
        // Exactly as many draws as there are options must give that many different values. The
        // next request then finds nothing left, and its empty result must not be recorded as
        // shown.
        for (std::size_t i = 0; i < available; ++i)
            offered.insert(QuizGraphic::getRandObj("possibility"));
        EXPECT_EQ(offered.size(), available);
        EXPECT_EQ(offered.count(""), 0u);
        EXPECT_EQ(QuizGraphic::getRandObj("possibility"), "");
        EXPECT_EQ(QuizGraphic::shownOptionsForTests().size(), committed.size() + available);
    }
}

// --- Section: kinds and the calling order ---

TEST_F(QuizGraphicTest, EveryKindIsDrawnWithEqualChance) {
    std::map<int, int> counts;
    for (int draw = 0; draw < 3000; ++draw)
        ++counts[QuizGraphic::getState()];
    // The map holds only the kinds that came up, so a size of 3 rules out both a missing kind and
    // a fourth one. It must be checked before the loop, since counts[kind] would insert a missing
    // entry.
    ASSERT_EQ(counts.size(), 3u);
    for (int kind : {kAbility, kChampion, kItem}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Of 3000 draws each kind should get about 1000. The standard deviation is about 26, so a
        // margin of 100 is almost four deviations wide, and the fixed seed keeps the outcome
        // stable.
        EXPECT_GT(counts[kind], 900);
        EXPECT_LT(counts[kind], 1100);
    }
}

class QuizGraphicKindTest : public QuizGraphicTest, public ::testing::WithParamInterface<int> {};

// Runs once per kind and checks the recorded state as well as the returned values: one key in the
// no-repeat list, and the shown options holding the committed right frames first and then the
// wrong ones in the order offered.
TEST_P(QuizGraphicKindTest, OneQuestionFollowsTheCallingOrder) {
    const Question question = askQuestion(GetParam());
    ASSERT_EQ(question.kind, GetParam());
    expectConsistent(question);
    EXPECT_EQ(QuizGraphic::askedListForTests(), std::vector<std::string>{subjectKey(question)});
    std::vector<std::string> shown = committedRightFrames(question);
    shown.insert(shown.end(), question.wrongs.begin(), question.wrongs.end());
    EXPECT_EQ(QuizGraphic::shownOptionsForTests(), shown);

    // Recognising taps asks for the right answers again; that must not move anything.
    for (std::size_t k = 0; k < question.rights.size(); ++k) {
        // Rebuilds the n used by askQuestion(): the index counts from 0 but answers from 1, so the
        // third right answer of a champion, at index 2, is requested with 3.
        const int n = question.kind == kAbility ? 0 : static_cast<int>(k) + 1;
        EXPECT_EQ(QuizGraphic::getAnswer(question.kind, n), question.rights[k]);
    }
    EXPECT_EQ(QuizGraphic::getRandObj("text"), question.caption);
    EXPECT_EQ(QuizGraphic::shownOptionsForTests(), shown);
    EXPECT_EQ(QuizGraphic::askedListForTests().size(), 1u);
}

// Names the test instances after their kind instead of a bare index. The test framework accepts
// only letters, digits and underscores here, and the names must be unique.
std::string kindName(const ::testing::TestParamInfo<int>& param) {
    if (param.param == kAbility) return "Ability";
    if (param.param == kChampion) return "Champion";
    return "Item";
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuizGraphicKindTest, ::testing::Values(kAbility, kChampion, kItem), kindName);

// --- Section: the no-repeat memory ---

TEST_F(QuizGraphicTest, NoSubjectRepeatsBetweenTwoEmptyings) {
    int stretches = 0;
    int championsAskedBothWays = 0;
    for (std::uint32_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::seedRandom(seed);
        // The copy starts empty for each seed, so the real list must as well.
        QuizGraphic::resetForTests();
        std::vector<std::string> remembered;
        std::map<int, std::set<int>> championRowsByKind;
        for (int count = 0; count < 400; ++count) {
            const Question question = askQuestion(kAnyKind);
            ASSERT_NE(question.row, 0);
            const std::string key = subjectKey(question);
            EXPECT_FALSE(contains(remembered, key)) << key << " repeated within one stretch";
            if (question.kind != kItem) {
                const int otherKind = question.kind == kAbility ? kChampion : kAbility;
                // Adds 1 when this champion was already asked the other way in the current
                // stretch. The rows are kept by kind and cleared together with the list, so pairs
                // from different stretches do not count.
                championsAskedBothWays += static_cast<int>(championRowsByKind[otherKind].count(question.row));
                championRowsByKind[question.kind].insert(question.row);
            }
            remembered.push_back(key);
            // The key is added first and the list emptied afterwards, so the thirtieth key is not
            // carried into the next stretch.
            if (remembered.size() == 30) {
                remembered.clear();
                championRowsByKind.clear();
                ++stretches;
            }
            ASSERT_EQ(QuizGraphic::askedListForTests(), remembered);
        }
    }
    EXPECT_GT(stretches, 50);
    // Keys of the two champion kinds differ, so one champion may be asked once each way in a stretch.
    EXPECT_GT(championsAskedBothWays, 0);
}

TEST_F(QuizGraphicTest, TheThirtiethKeyEmptiesTheListSoItsSubjectMayComeStraightBack) {
    bool repeated = false;
    for (int attempt = 0; attempt < 2000 && !repeated; ++attempt) {
        QuizGraphic::resetForTests();
        for (int count = 0; count < 29; ++count)
            askQuestion(kAnyKind);
        ASSERT_EQ(QuizGraphic::askedListForTests().size(), 29u);
        // With 29 keys held, this question adds the thirtieth and empties the list, its own key
        // included. Nothing then bars the same subject from the very next question.
        const Question emptying = askQuestion(kAnyKind);
        ASSERT_TRUE(QuizGraphic::askedListForTests().empty());
        // The same kind is requested because row numbers compare only within one table: row 5 is a
        // different subject for a champion and an item.
        const Question next = askQuestion(emptying.kind);
        ASSERT_EQ(QuizGraphic::askedListForTests(), std::vector<std::string>{subjectKey(next)});
        // A repeat is possible but left to chance, so the test tries up to 2000 times and stops at
        // the first one.
        repeated = next.row == emptying.row;
    }
    EXPECT_TRUE(repeated) << "the subject that emptied the list never came straight back";
}

// --- Section: wrong options ---

TEST_F(QuizGraphicTest, WrongOptionsAreDistinctAndNeverRightOrFromTheSubject) {
    std::map<int, int> questionsByKind;
    for (std::uint32_t seed : {3u, 5u, 8u, 13u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Only the random sequence restarts here; the no-repeat memory runs on from seed to seed,
        // so the 1000 questions also cover draws made with the list at many different lengths.
        engine::seedRandom(seed);
        for (int count = 0; count < 200; ++count) {
            const Question question = askQuestion(kAnyKind);
            ++questionsByKind[question.kind];
            expectConsistent(question);
        }
    }
    // Confirms that all three kinds were among the questions checked, since the kind is left to
    // chance.
    EXPECT_EQ(questionsByKind.size(), 3u);
}

TEST_F(QuizGraphicTest, ZhonyasHourglassNeverOffersItsOwnComponents) {
    const std::vector<std::string> components = {"1058.png", "3191.png"};
    for (int trial = 0; trial < 60; ++trial) {
        // Row 24 is a telling case because both its components belong to the pool of wrong
        // options. Each trial draws seven of them, so 60 trials check 420 options.
        const Question question = askAbout(kItem, 24);
        ASSERT_EQ(question.caption, "Zhonya's Hourglass");
        for (const std::string& wrong : question.wrongs)
            EXPECT_FALSE(contains(components, wrong)) << wrong;
    }
    // The same frames are first components of rows 7, 22 and 29, so other item questions do offer them.
    int offeredElsewhere = 0;
    for (int count = 0; count < 300; ++count) {
        const Question question = askQuestion(kItem);
        for (const std::string& wrong : question.wrongs)
            offeredElsewhere += contains(components, wrong) ? 1 : 0;
    }
    // Shows that these frames do turn up as wrong options for other items; otherwise the trials
    // above could pass merely because they are never offered.
    EXPECT_GT(offeredElsewhere, 0);
}

// --- Section: right answers and captions ---

TEST_F(QuizGraphicTest, GetAnswerFollowsTheQuestionOnScreen) {
    struct AnswerCase {
        int kind;
        int n;
        // An index into the champion or the item record, depending on the kind; the test picks the
        // table to match.
        std::size_t field;
    };
    // Besides the valid numbers, the table covers those outside the range: champion answers 0 and
    // 6 give the portrait, and item answers 0 and 3 the item's picture. For an ability, 0, 1 and 5
    // all give the portrait.
    const std::vector<AnswerCase> cases = {
        {kAbility, 0, ChampionField::kPortraitFrame},  {kAbility, 1, ChampionField::kPortraitFrame},
        {kAbility, 5, ChampionField::kPortraitFrame},  {kChampion, 1, ChampionField::kPassiveFrame},
        {kChampion, 2, ChampionField::kQFrame},        {kChampion, 3, ChampionField::kWFrame},
        {kChampion, 4, ChampionField::kEFrame},        {kChampion, 5, ChampionField::kRFrame},
        {kChampion, 0, ChampionField::kPortraitFrame}, {kChampion, 6, ChampionField::kPortraitFrame},
        {kItem, 1, ItemField::kFirstComponentFrame},   {kItem, 2, ItemField::kSecondComponentFrame},
        {kItem, 3, ItemField::kPictureFrame},          {kItem, 0, ItemField::kPictureFrame},
    };
    for (const AnswerCase& answer : cases) {
        SCOPED_TRACE("getAnswer(" + std::to_string(answer.kind) + ", " + std::to_string(answer.n) + ")");
        const Question question = askQuestion(answer.kind);
        const std::vector<std::string> shown = QuizGraphic::shownOptionsForTests();
        const std::string expected = answer.kind == kItem ? QuizGraphic::getItemSet(question.row)[answer.field]
                                                          : QuizGraphic::getChampSet(question.row)[answer.field];
        EXPECT_EQ(QuizGraphic::getAnswer(answer.kind, answer.n), expected);
        // Reading an answer must not record an option as shown, because that would shrink the pool
        // of wrong ones.
        EXPECT_EQ(QuizGraphic::shownOptionsForTests(), shown);
    }
}

TEST_F(QuizGraphicTest, CaptionsKeepTheirExactText) {
    struct CaptionCase {
        int kind;
        int row;
        const char* caption;
    };
    // The rows are chosen for text that is easily altered: punctuation, an apostrophe, a colon,
    // and "TahmKench" written without a space.
    const std::vector<CaptionCase> cases = {
        {kAbility, 13, "UPGRADE!!!"}, {kChampion, 32, "TahmKench"},       {kAbility, 15, "Flame Chompers!"},
        {kItem, 7, "Luden's Echo"},   {kItem, 4, "Enchantment: Warrior"},
    };
    for (const CaptionCase& expected : cases) {
        SCOPED_TRACE(expected.caption);
        const Question question = askAbout(expected.kind, expected.row);
        EXPECT_EQ(question.caption, expected.caption);
        // The caption is requested a second time to show that reading it neither uses it up nor
        // moves on to another subject.
        EXPECT_EQ(QuizGraphic::getRandObj("text"), expected.caption);
    }
}

} // namespace
