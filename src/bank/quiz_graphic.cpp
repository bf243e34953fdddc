// Question drawing over file-level state that lives as long as the process: the current kind and
// record, the no-repeat list (carried across runs on purpose) and the options shown on the current screen.
#include "bank/quiz_graphic.h"

#include "bank/quiz_bank.h"
#include "engine/core/random.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace {

// Chosen apart from the record: getState() changes only this, while askAbout() and
// restoreQuestion() set both.
int currentKind = 0;
// Starts as a champion record of empty strings, the variant's first alternative, so a field read
// before the first question comes out empty.
std::variant<ChampionRecord, ItemRecord> currentRecord;
// No-repeat keys in the order asked, all kinds mixed: ability captions, portrait frames and item
// pictures.
std::vector<std::string> askedList;
// Begins each question with the frames no wrong option may show, then grows by one with each wrong
// option handed out.
std::vector<std::string> shownOptions;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Scans the table once for a row that drawRow() could still accept. The lookup is passed as a
// function, so champions and items share the code; an empty range gives false.
template <typename Record>
bool anyRowAllowed(Record (*lookup)(int), int first, int last, std::size_t field,
                   const std::vector<std::string>& excluded) {
    for (int index = first; index <= last; ++index) {
        if (!contains(excluded, lookup(index)[field])) return true;
    }
    return false;
}

// Draws rows until one whose field is not excluded. Rejected draws are simply repeated, so the result
// is uniform over the allowed rows. The game never excludes every row, but a caller that asked for more
// wrong options than a table holds would; a full scan after many rejections ends that case without
// changing the draw in any other.
template <typename Record>
std::optional<Record> drawRow(Record (*lookup)(int), int first, int last, std::size_t field,
                              const std::vector<std::string>& excluded) {
    constexpr int kRejectionsBeforeCheck = 1000;
    for (int rejections = 0;; ++rejections) {
        // Tested at exactly 1000 rejections, and once is enough because the excluded list does not
        // change during the call: if the scan finds an allowed row, the loop goes on until it is
        // drawn. With one row allowed in 40, a thousand misses in a row are already very unlikely.
        if (rejections == kRejectionsBeforeCheck && !anyRowAllowed(lookup, first, last, field, excluded)) {
            return std::nullopt;
        }
        Record record = lookup(engine::randomInt(first, last));
        if (!contains(excluded, record[field])) return record;
    }
}

// Serves both subjects and wrong options. The field and the list must belong together: a key field
// goes with askedList, an option field with shownOptions. A portrait looked up among ability
// captions would exclude nothing.
std::optional<ChampionRecord> drawChampion(std::size_t field, const std::vector<std::string>& excluded) {
    return drawRow(&QuizGraphic::getChampSet, QuizBank::firstChampion(), QuizBank::lastChampion(), field, excluded);
}

std::optional<ItemRecord> drawItem(std::size_t field, const std::vector<std::string>& excluded) {
    return drawRow(&QuizGraphic::getItemSet, QuizBank::firstItem(), QuizBank::lastItem(), field, excluded);
}

// The memory is dropped all at once, not rolled: the key that makes it overflow empties it, so the very
// next question may repeat that subject. A small bank keeps fewer keys, so that a kind never runs out.
void remember(const std::string& key) {
    askedList.push_back(key);
    // With a limit of 29, the 29th key is kept; the 30th brings the size to 30 and clears the
    // list, itself included.
    if (askedList.size() > QuizBank::askedListLimit()) askedList.clear();
}

// The no-repeat key of a question of that kind about that row; empty for none.
std::string askedKey(int kind, int row) {
    // The fields chosen here must be the ones startQuestion() and askAbout() pass to remember();
    // otherwise askedQuestions() could not match a stored key to its row.
    if (kind == QuizGraphic::kAbilityQuestion || kind == QuizGraphic::kChampionQuestion) {
        if (row < QuizBank::firstChampion() || row > QuizBank::lastChampion()) return {};
        return QuizBank::champion(row)[kind == QuizGraphic::kAbilityQuestion ? ChampionField::kFeaturedAbility
                                                                             : ChampionField::kPortraitFrame];
    }
    if (kind == QuizGraphic::kItemQuestion) {
        if (row < QuizBank::firstItem() || row > QuizBank::lastItem()) return {};
        return QuizBank::item(row)[ItemField::kPictureFrame];
    }
    return {};
}

// Turns the featured key into the frame of that icon. The match is exact and in lower case; any
// other key gives an empty frame name.
std::string featuredIcon(const ChampionRecord& champion) {
    const std::string& key = champion[ChampionField::kFeaturedKey];
    if (key == "passive") return champion[ChampionField::kPassiveFrame];
    if (key == "q") return champion[ChampionField::kQFrame];
    if (key == "w") return champion[ChampionField::kWFrame];
    if (key == "e") return champion[ChampionField::kEFrame];
    if (key == "r") return champion[ChampionField::kRFrame];
    return {};
}

// A field of the current record, read only when the record is of the type the current kind asks
// about (a kind drawn but not yet started may still hold the previous question's record).
std::string currentField(std::size_t position) {
    if (currentKind == QuizGraphic::kAbilityQuestion || currentKind == QuizGraphic::kChampionQuestion) {
        // get_if gives null instead of throwing when the variant holds the other type, so an item
        // record left over after a champion kind was drawn reads as an empty string.
        const ChampionRecord* champion = std::get_if<ChampionRecord>(&currentRecord);
        if (champion != nullptr && position < champion->size()) return (*champion)[position];
    } else if (currentKind == QuizGraphic::kItemQuestion) {
        const ItemRecord* item = std::get_if<ItemRecord>(&currentRecord);
        if (item != nullptr && position < item->size()) return (*item)[position];
    }
    return {};
}

// Picks the subject, remembers its key and commits the right answers' comparable frames, so that
// no wrong option can show them.
std::string startQuestion() {
    if (currentKind == QuizGraphic::kAbilityQuestion || currentKind == QuizGraphic::kChampionQuestion) {
        const bool ability = currentKind == QuizGraphic::kAbilityQuestion;
        const std::size_t keyField = ability ? ChampionField::kFeaturedAbility : ChampionField::kPortraitFrame;
        std::optional<ChampionRecord> champion = drawChampion(keyField, askedList);
        // Nothing has been changed yet, so a failed draw returns empty and leaves the previous
        // record and options as they were.
        if (!champion) return {};
        shownOptions.clear();
        currentRecord = *champion;
        // May empty the whole list, which does no harm to this question: its record is already
        // chosen.
        remember((*champion)[keyField]);
        if (ability) {
            // An ability question is answered with a portrait, so wrongOption() compares portraits
            // and the subject's own has to be listed.
            shownOptions.push_back((*champion)[ChampionField::kPortraitFrame]);
            return featuredIcon(*champion);
        }
        // Of the five icons that answer a champion question only the Q frame is listed, because
        // wrongOption() draws and compares Q frames alone.
        shownOptions.push_back((*champion)[ChampionField::kQFrame]);
        return (*champion)[ChampionField::kPortraitFrame];
    }
    if (currentKind == QuizGraphic::kItemQuestion) {
        std::optional<ItemRecord> item = drawItem(ItemField::kPictureFrame, askedList);
        if (!item) return {};
        shownOptions.clear();
        currentRecord = *item;
        remember((*item)[ItemField::kPictureFrame]);
        // Both components are listed although wrong options come from the first-component column:
        // this item's second component may be another item's first.
        shownOptions.push_back((*item)[ItemField::kFirstComponentFrame]);
        shownOptions.push_back((*item)[ItemField::kSecondComponentFrame]);
        return (*item)[ItemField::kPictureFrame];
    }
    return {};
}

std::string caption() {
    if (currentKind == QuizGraphic::kAbilityQuestion) return currentField(ChampionField::kFeaturedAbility);
    // Works for items too, because the name is at position 0 in both record types. Moving it in
    // one of them would break the caption of the other.
    return currentField(ChampionField::kName);
}

// Wrong options are told apart by frame name, never by row: item rows share components.
std::string wrongOption() {
    std::optional<std::string> option;
    if (currentKind == QuizGraphic::kAbilityQuestion || currentKind == QuizGraphic::kChampionQuestion) {
        const std::size_t field =
            currentKind == QuizGraphic::kAbilityQuestion ? ChampionField::kPortraitFrame : ChampionField::kQFrame;
        // Draws on the field it will show, so the exclusion applies to the very frame the player
        // would see.
        std::optional<ChampionRecord> champion = drawChampion(field, shownOptions);
        if (champion) option = (*champion)[field];
    } else if (currentKind == QuizGraphic::kItemQuestion) {
        // Only first components are offered; a frame that appears solely as a second component
        // never becomes a wrong option. isWrongOption() follows the same rule.
        std::optional<ItemRecord> item = drawItem(ItemField::kFirstComponentFrame, shownOptions);
        if (item) option = (*item)[ItemField::kFirstComponentFrame];
    }
    if (!option) return {};
    // Listing the option keeps the next call from repeating it. An item question with two
    // different components starts with 2 entries; before the seventh wrong option there are 8, so
    // a bank of nine different first components still has one left.
    shownOptions.push_back(*option);
    return *option;
}

} // namespace

// This and getItemSet() are the lookups drawRow() calls, so draws follow whichever bank is in use.
ChampionRecord QuizGraphic::getChampSet(int index) { return QuizBank::champion(index); }

ItemRecord QuizGraphic::getItemSet(int index) { return QuizBank::item(index); }

int QuizGraphic::getState() {
    // Treats the kinds as consecutive numbers with the ability question first and the item
    // question last, as the loop in askedQuestions() also does. The record and options stay those
    // of the previous question until "quiz" is requested.
    currentKind = engine::randomInt(kAbilityQuestion, kItemQuestion);
    return currentKind;
}

// The order of requests matters: "quiz" picks the subject, then "text" reads its caption, and each
// "possibility" hands out one more wrong option. An unknown request returns empty and changes
// nothing.
std::string QuizGraphic::getRandObj(std::string request) {
    if (request == "quiz") return startQuestion();
    if (request == "text") return caption();
    if (request == "possibility") return wrongOption();
    return {};
}

std::string QuizGraphic::getAnswer([[maybe_unused]] int kind, int n) {
    // Answers for the current kind; the argument is not consulted. For a champion, n = 1 reads
    // position 2, the passive, and n = 5 reads position 6, the R icon.
    if (currentKind == kChampionQuestion && n >= 1 && n <= 5) {
        return currentField(ChampionField::kPassiveFrame + static_cast<std::size_t>(n - 1));
    }
    // n = 1 reads position 2 and n = 2 position 3, the two components.
    if (currentKind == kItemQuestion && n >= 1 && n <= 2) {
        return currentField(ItemField::kFirstComponentFrame + static_cast<std::size_t>(n - 1));
    }
    // An ability question gets its portrait here whatever n is. For the other kinds an n out of
    // range ends here and yields the subject's own picture.
    return currentField(currentKind == kItemQuestion ? ItemField::kPictureFrame : ChampionField::kPortraitFrame);
}

// The record does not carry its index, so the row is found by comparing whole records; of
// identical rows the first is returned. The kind must fit the record's type, so a kind just drawn
// over a record of the other type gives no row.
int QuizGraphic::currentRow() {
    if (const ChampionRecord* champion = std::get_if<ChampionRecord>(&currentRecord);
        champion != nullptr && currentKind != kItemQuestion) {
        for (int index = QuizBank::firstChampion(); index <= QuizBank::lastChampion(); ++index)
            if (QuizBank::champion(index) == *champion) return index;
    }
    if (const ItemRecord* item = std::get_if<ItemRecord>(&currentRecord);
        item != nullptr && currentKind == kItemQuestion) {
        for (int index = QuizBank::firstItem(); index <= QuizBank::lastItem(); ++index)
            if (QuizBank::item(index) == *item) return index;
    }
    // Zero can stand for no row because champions start at 2 and items at 1.
    return 0;
}

// Starts a question about a given row, with the same effects on the shared state as
// startQuestion(). The no-repeat list is not consulted, but the key is added to it.
std::string QuizGraphic::askAbout(int kind, int row) {
    if (kind == kAbilityQuestion || kind == kChampionQuestion) {
        // Refuses before any state is written, so the current question survives a bad row.
        if (row < QuizBank::firstChampion() || row > QuizBank::lastChampion()) return {};
        const ChampionRecord champion = QuizBank::champion(row);
        const bool ability = kind == kAbilityQuestion;
        currentKind = kind;
        currentRecord = champion;
        remember(champion[ability ? ChampionField::kFeaturedAbility : ChampionField::kPortraitFrame]);
        // Replaces the old options with the single frame that wrongOption() must avoid for this
        // kind.
        shownOptions.assign(1, champion[ability ? ChampionField::kPortraitFrame : ChampionField::kQFrame]);
        return ability ? featuredIcon(champion) : champion[ChampionField::kPortraitFrame];
    }
    if (kind == kItemQuestion) {
        if (row < QuizBank::firstItem() || row > QuizBank::lastItem()) return {};
        const ItemRecord item = QuizBank::item(row);
        currentKind = kind;
        currentRecord = item;
        remember(item[ItemField::kPictureFrame]);
        shownOptions = {item[ItemField::kFirstComponentFrame], item[ItemField::kSecondComponentFrame]};
        return item[ItemField::kPictureFrame];
    }
    return {};
}

// Reads the bank only; the current question is not touched, and an unknown kind or row gives an
// empty name.
std::string QuizGraphic::subjectName(int kind, int row) {
    if ((kind == kAbilityQuestion || kind == kChampionQuestion) && row >= QuizBank::firstChampion() &&
        row <= QuizBank::lastChampion())
        return QuizBank::champion(row)[ChampionField::kName];
    if (kind == kItemQuestion && row >= QuizBank::firstItem() && row <= QuizBank::lastItem())
        return QuizBank::item(row)[ItemField::kName];
    return {};
}

// Brings back a question already asked, so unlike askAbout() it adds no key to the no-repeat list;
// restoreAskedQuestions() or restoreRecentSubjects() sets that.
std::string QuizGraphic::restoreQuestion(int kind, int row, const std::vector<std::string>& options) {
    std::string picture;
    if (kind == kAbilityQuestion || kind == kChampionQuestion) {
        if (row < QuizBank::firstChampion() || row > QuizBank::lastChampion()) return {};
        const ChampionRecord champion = QuizBank::champion(row);
        currentRecord = champion;
        picture = kind == kAbilityQuestion ? featuredIcon(champion) : champion[ChampionField::kPortraitFrame];
    } else if (kind == kItemQuestion) {
        if (row < QuizBank::firstItem() || row > QuizBank::lastItem()) return {};
        const ItemRecord item = QuizBank::item(row);
        currentRecord = item;
        picture = item[ItemField::kPictureFrame];
    } else {
        return {};
    }
    // Reached only for a valid kind and row, so a refusal leaves kind, record and options together
    // as they were.
    currentKind = kind;
    // Taken as given. The list has to include the right answers' frames, as startQuestion() would
    // have put them there, or a later wrongOption() could offer one of them.
    shownOptions = options;
    return picture;
}

// Works from the row alone, without reading or changing the current question, so it can describe
// any question of the bank in use.
std::optional<QuizGraphic::Question> QuizGraphic::describeQuestion(int kind, int row) {
    Question question;
    if (kind == kAbilityQuestion || kind == kChampionQuestion) {
        if (row < QuizBank::firstChampion() || row > QuizBank::lastChampion()) return std::nullopt;
        const ChampionRecord champion = QuizBank::champion(row);
        if (kind == kAbilityQuestion) {
            question.picture = featuredIcon(champion);
            question.caption = champion[ChampionField::kFeaturedAbility];
            question.answers = {champion[ChampionField::kPortraitFrame]};
        } else {
            question.picture = champion[ChampionField::kPortraitFrame];
            question.caption = champion[ChampionField::kName];
            // Relies on the five icon fields standing side by side, from position 2 (passive) to 6
            // (R), the same order getAnswer() uses for n = 1 to 5.
            for (std::size_t field = ChampionField::kPassiveFrame; field <= ChampionField::kRFrame; ++field)
                question.answers.push_back(champion[field]);
        }
        return question;
    }
    if (kind == kItemQuestion) {
        if (row < QuizBank::firstItem() || row > QuizBank::lastItem()) return std::nullopt;
        const ItemRecord item = QuizBank::item(row);
        question.picture = item[ItemField::kPictureFrame];
        question.caption = item[ItemField::kName];
        question.answers = {item[ItemField::kFirstComponentFrame], item[ItemField::kSecondComponentFrame]};
        return question;
    }
    return std::nullopt;
}

// Tells whether wrongOption() could have offered the frame for this question, without looking at
// which options are already shown. An invalid question or an empty frame gives false.
bool QuizGraphic::isWrongOption(int kind, int row, const std::string& frame) {
    const std::optional<Question> question = describeQuestion(kind, row);
    if (!question || frame.empty()) return false;
    if (kind == kAbilityQuestion || kind == kChampionQuestion) {
        // The same column wrongOption() draws from: for a champion question another champion's Q
        // frame counts, while a frame found only in the W column does not.
        const std::size_t field = kind == kAbilityQuestion ? ChampionField::kPortraitFrame : ChampionField::kQFrame;
        for (int index = QuizBank::firstChampion(); index <= QuizBank::lastChampion(); ++index)
            if (index != row && QuizBank::champion(index)[field] == frame) return true;
        return false;
    }
    // Items are excluded by frame, not by row, because another item can have one of these answers
    // as its first component.
    if (contains(question->answers, frame)) return false;
    for (int index = QuizBank::firstItem(); index <= QuizBank::lastItem(); ++index)
        if (QuizBank::item(index)[ItemField::kFirstComponentFrame] == frame) return true;
    return false;
}

// Translates the stored keys back to pairs of kind and row, in the order asked.
std::vector<std::pair<int, int>> QuizGraphic::askedQuestions() {
    // Each key names its question: the kinds' keys never coincide, and rows that share a key are
    // the same key to the list.
    std::vector<std::pair<std::string, std::pair<int, int>>> keys;
    // Lists every possible question with its key; the built-in tables give 40 + 40 + 32 = 112
    // entries.
    for (int kind = kAbilityQuestion; kind <= kItemQuestion; ++kind) {
        const int first = kind == kItemQuestion ? QuizBank::firstItem() : QuizBank::firstChampion();
        const int last = kind == kItemQuestion ? QuizBank::lastItem() : QuizBank::lastChampion();
        for (int row = first; row <= last; ++row)
            keys.emplace_back(askedKey(kind, row), std::make_pair(kind, row));
    }
    std::vector<std::pair<int, int>> asked;
    for (const std::string& key : askedList) {
        // Takes the first match, so a key shared by several rows comes back as the lowest of them.
        // That is enough, since restoring it produces the same key.
        const auto found =
            std::find_if(keys.begin(), keys.end(), [&key](const auto& entry) { return entry.first == key; });
        // A key that no row of the bank in use has is skipped, so the result can be shorter than
        // the list.
        if (found != keys.end()) asked.push_back(found->second);
    }
    return asked;
}

// All or nothing: the keys are gathered aside and replace the list only when each pair is valid.
bool QuizGraphic::restoreAskedQuestions(const std::vector<std::pair<int, int>>& asked) {
    if (asked.size() > kAskedListLimit) return false;
    std::vector<std::string> keys;
    for (const auto& [kind, row] : asked) {
        std::string key = askedKey(kind, row);
        // An empty key marks an unknown kind or a row outside the table.
        if (key.empty()) return false;
        keys.push_back(std::move(key));
    }
    askedList = std::move(keys);
    return true;
}

// A copy of the raw keys, which unlike askedQuestions() also includes those that match no row of
// the bank in use.
std::vector<std::string> QuizGraphic::recentSubjects() { return askedList; }

void QuizGraphic::restoreRecentSubjects(std::vector<std::string> keys) {
    if (keys.size() > kAskedListLimit)
        keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(kAskedListLimit));
    // The keys are not checked against the bank; one that no row has simply excludes nothing when
    // a subject is drawn.
    askedList = std::move(keys);
}

void QuizGraphic::resetForTests() {
    currentKind = 0;
    // Assigning a champion record also returns the variant to the type it starts with.
    currentRecord = ChampionRecord{};
    askedList.clear();
    shownOptions.clear();
}

// A reference to the live list, so its contents change as further questions are asked.
const std::vector<std::string>& QuizGraphic::askedListForTests() { return askedList; }

const std::vector<std::string>& QuizGraphic::shownOptionsForTests() { return shownOptions; }
