// The saved run's text: writing it, and reading it back as hostile input (bounded, every field
// checked against the rules of play and the bank, nothing guessed), and keeping it in the store with
// what the store knows of its runs.
#include "progress/saved_run.h"

#include "progress/daily_challenge.h"
#include "progress/practice_run.h"

#include "bank/quiz_bank.h"
#include "bank/quiz_graphic.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "progress/run_record.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <random>
#include <set>

namespace {

// The first word of the text's first line, followed by kVersion. decode() wants that line exactly,
// and identityOf() wants it before it reads anything else, so a changed word or version makes
// texts already kept unreadable to both.
constexpr const char* kHeader = "vantrel-run";
// A frame name or a caption: printable, one line, bounded. A pack's bank may hold longer captions
// (see wordLimit()).
constexpr std::size_t kMaxWord = 128;
// The stopwatch stops at a day; no honest question is on screen that long.
constexpr int kMaxElapsed = 24 * 60 * 60 * 1000;
// The largest value a 32-bit int holds, so the ranges that use it refuse negative numbers and
// leave the upper end to the type.
constexpr int kMaxFigure = 2147483647;
// A store's id: this many hexadecimal digits, 128 random bits.
constexpr std::size_t kStoreIdDigits = 32;
// The longest entry of the no-repeat list ("3:41") and of the review ("3:41:86400000:2147483647:1:1").
constexpr std::size_t kMaxAskedEntry = 8;
// The longest entry shown above is 28 bytes, so 40 leaves room for longer row numbers. decode()
// allows one byte more per entry for the comma, which makes 200 * 41 = 8200 bytes for a full
// review.
constexpr std::size_t kMaxReviewEntry = 40;

// The longest word an honest run of the bank in use holds, and its highest row.
std::size_t wordLimit() { return std::max(kMaxWord, QuizBank::longestTextBytes()); }
// A coarse bound for reading rows from text. consistent() then holds the question's own row to the
// exact range of its kind, and fitsBank() looks up each listed row in the bank.
int rowLimit() { return std::max(1000, QuizBank::lastChampion()); }

// One line of printable text, at most `longest` bytes.
bool printable(const std::string& text, std::size_t longest) {
    if (text.size() > longest) return false;
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would
    // otherwise be negative, count as below 0x20 and be refused.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

// The whole text must be the number: from_chars skips no leading space and takes no plus sign, and
// an empty text, an overflow or a leftover character fails. Both bounds are included, and value
// changes only on success. All three numbers must have one type, which is why callers with a long
// long write 1LL.
template <typename Number> bool readInt(const std::string& text, Number low, Number high, Number& value) {
    Number read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || read < low || read > high) return false;
    value = read;
    return true;
}

// Tags 2 and 5 become "2,5". An empty list becomes an empty text, which decode() refuses for
// "right" because split() hands it one empty part that is no number.
std::string joined(const std::vector<int>& values) {
    std::string text;
    for (const int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

// Kind 1 has no slots although it has one right answer, so code that needs the number of right
// answers must treat it apart, as consistent() does.
int slotCount(int kind) { return kind == 2 ? 5 : kind == 3 ? 2 : 0; }

// Lower case only, matching the digits newStoreId() draws from; an id in capitals counts as none.
bool isStoreId(const std::string& text) {
    return text.size() == kStoreIdDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The text split at each separator; one empty part for an empty text.
std::vector<std::string> split(const std::string& text, char separator) {
    // "3:41" gives "3" and "41", and a separator at the end gives an empty last part. As an empty
    // text still gives one part, callers whose list may be empty test for that before they split.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Slots count from 1 and index 0 stays unused, so slots 1 and 2 filled read "11000". flagsOf in
// decode() undoes the same shift by one.
std::string flags(const std::array<bool, 6>& slots) {
    std::string text;
    for (int slot = 1; slot <= 5; ++slot)
        text += slots[static_cast<std::size_t>(slot)] ? '1' : '0';
    return text;
}

// Lets a check set its reason and return in one statement; problem is left alone when every check
// passes.
bool fail(std::string& problem, std::string why) {
    problem = std::move(why);
    return false;
}

} // namespace

// Writes the run as it stands, without judging it; the checks come when it is read back. The
// header must come first, while the other lines could stand in any order because decode() collects
// them by key.
std::string SavedRun::encode() const {
    std::string text = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
    // The first space ends the key, so a value may hold spaces but no line break. An empty value
    // still leaves the space after its key, and decode() needs that space to accept the line.
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += ' ';
        text += value;
        text += '\n';
    };
    line("store", identity.store);
    line("run", std::to_string(identity.number));
    line("kind", std::to_string(kind));
    line("record", std::to_string(record));
    // Only a pack's bank is named: a run of the built-in tables reads as every earlier one did.
    if (bank != QuizBank::kBuiltIn) line("bank", bank);
    line("picture", picture);
    line("caption", caption);
    // All nine positions are written, the emptied ones too, because decode() refuses a text in
    // which one of them is missing.
    for (int position = 1; position <= 9; ++position)
        line(("option" + std::to_string(position)).c_str(), options[static_cast<std::size_t>(position)]);
    line("right", joined(correctTags));
    line("slots", flags(slotFilled));
    line("hinted", flags(slotHinted));
    line("next", std::to_string(nextSlot));
    line("elapsed", std::to_string(elapsedMilliseconds));
    line("lives", std::to_string(lives));
    line("score", std::to_string(score));
    line("row", std::to_string(row));
    line("maxRow", std::to_string(maxRow));
    line("missed", missed ? "1" : "0");
    std::string list;
    for (const auto& [askedKind, askedRow] : asked) {
        if (!list.empty()) list += ',';
        list += std::to_string(askedKind) + ":" + std::to_string(askedRow);
    }
    line("asked", list);
    list.clear();
    // Six figures per question, in the order decode() takes them apart: kind, row, milliseconds,
    // wrong taps, hinted, completed. A new figure has to be added in both places, and
    // kMaxReviewEntry must still cover the longest entry.
    for (const Reviewed& question : review) {
        if (!list.empty()) list += ',';
        list += std::to_string(question.kind) + ":" + std::to_string(question.record) + ":" +
                std::to_string(question.milliseconds) + ":" + std::to_string(question.wrongTaps) + ":" +
                (question.hinted ? "1" : "0") + ":" + (question.completed ? "1" : "0");
    }
    line("review", list);
    line("leftOut", std::to_string(reviewLeftOut));
    // Only a daily or practice run says what it is: an ordinary one reads as before.
    if (!mode.empty()) line("mode", mode);
    return text;
}

// Judges the run's fields against each other and against the bank's row ranges, and stops at the
// first that fails. Later checks lean on earlier ones: the tags must be known as grid positions
// before they index the options. What the options, picture and caption say is left to fitsBank().
bool SavedRun::consistent(std::string& problem) const {
    if (bank != QuizBank::fingerprint()) return fail(problem, "it was kept with another bank (" + bank + ")");
    if (!mode.empty() && !DailyChallenge::keptValid(mode) && !PracticeRun::keptValid(mode))
        return fail(problem, "its kind of run is not one this game keeps ('" + mode.substr(0, 40) + "')");
    if (!isStoreId(identity.store)) return fail(problem, "no store it belongs to");
    if (identity.number < 1) return fail(problem, "no run number");
    if (kind < 1 || kind > 3) return fail(problem, "no question kind " + std::to_string(kind));
    // Kinds 1 and 2 ask about champions and kind 3 about items, so the same row number can be
    // valid for one kind and not for another.
    const bool champion = kind != 3;
    const int first = champion ? QuizBank::firstChampion() : QuizBank::firstItem();
    const int last = champion ? QuizBank::lastChampion() : QuizBank::lastItem();
    if (record < first || record > last) return fail(problem, "no bank row " + std::to_string(record));
    const int slots = slotCount(kind);
    const std::size_t rights = kind == 1 ? 1u : static_cast<std::size_t>(slots);
    if (correctTags.size() != rights) return fail(problem, "the right answers do not fit the question");
    // Starting from 0 and demanding a rise each time refuses zero, repeats and wrong order at
    // once: 2,5,5 fails at the second 5. The order counts, since the tag at index i belongs to
    // slot i + 1.
    int previous = 0;
    for (const int tag : correctTags) {
        if (tag <= previous || tag > 9) return fail(problem, "the right answers are not grid positions");
        previous = tag;
    }
    if (std::all_of(options.begin() + 1, options.end(), [](const std::string& option) { return option.empty(); }))
        return fail(problem, "every option is gone");

    // The slots as taps and hints fill them: a champion's in order, an item's either one, never
    // all of them (the last completes the question), and only where a hint could have placed.
    int filled = 0;
    // All five flags are looked at whatever the kind, so kind 1 may have none set and kind 3 none
    // beyond the second.
    for (int slot = 1; slot <= 5; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        if (slot > slots && slotFilled[at]) return fail(problem, "a slot the question has not");
        if (slotHinted[at] && !slotFilled[at]) return fail(problem, "a hinted slot that holds nothing");
        filled += slotFilled[at] ? 1 : 0;
    }
    // The test for slots above 0 spares kind 1, where filled and slots are both 0 and would
    // otherwise look complete.
    if (slots > 0 && filled == slots) return fail(problem, "every slot filled, with the question still open");
    if (kind == 1 && nextSlot != 1) return fail(problem, "no next slot " + std::to_string(nextSlot));
    // Kind 2 fills from the left, so next slot 3 goes with "11000" and no other pattern. With all
    // five filled there would be no next slot, hence the upper bound.
    if (kind == 2) {
        if (nextSlot < 1 || nextSlot > slots) return fail(problem, "no next slot " + std::to_string(nextSlot));
        for (int slot = 1; slot <= slots; ++slot)
            if (slotFilled[static_cast<std::size_t>(slot)] != (slot < nextSlot))
                return fail(problem, "the slots are not filled up to the next one");
    }
    // Next slot 2 means that slot 1 is taken. Next slot 1 says nothing here about the flags, since
    // an item's second slot may be the one filled.
    if (kind == 3 && (nextSlot < 1 || nextSlot > 2 || (nextSlot == 2 && !slotFilled[1])))
        return fail(problem, "no next slot " + std::to_string(nextSlot));
    // A right answer is on the grid until it is placed in its slot, and only then gone from it.
    for (std::size_t i = 0; i < correctTags.size(); ++i) {
        // With right answers 2,5,7,8,9 and slots "11000", options 2 and 5 must be empty and 7, 8
        // and 9 must not. Kind 1 has no slot to place into, so its one right answer must still be
        // on the grid.
        const bool onGrid = !options[static_cast<std::size_t>(correctTags[i])].empty();
        const bool placed = kind != 1 && slotFilled[i + 1];
        if (onGrid == placed)
            return fail(problem, onGrid ? "a right answer both placed and on the grid"
                                        : "a right answer neither on the grid nor in its slot");
    }

    if (lives < 1) return fail(problem, "a run with no life left");
    if (score < 0 || row < 0 || maxRow < row) return fail(problem, "the score panel's figures do not hang together");
    if (elapsedMilliseconds < 0 || elapsedMilliseconds > kMaxElapsed) return fail(problem, "the stopwatch is off");
    if (picture.empty()) return fail(problem, "no question picture");

    if (asked.size() > QuizGraphic::kAskedListLimit) return fail(problem, "a no-repeat list longer than it can be");
    if (review.size() > RunRecord::kMaxQuestions) return fail(problem, "a review longer than it can be");
    // RunRecord begins to leave questions out only once it holds kMaxQuestions, so a count above 0
    // with a shorter review cannot come from play.
    if (reviewLeftOut < 0 || (reviewLeftOut > 0 && review.size() != RunRecord::kMaxQuestions))
        return fail(problem, "questions left out of a review that is not full");
    // An empty review passes, as the record stays empty while the game feel is off. Otherwise the
    // last entry must be the open question, because RunRecord::restoreRun() takes an uncompleted
    // last entry as the one on screen and sends later taps and hints to it.
    for (std::size_t i = 0; i < review.size(); ++i) {
        const Reviewed& question = review[i];
        if (i + 1 == review.size() && (question.completed || question.kind != kind || question.record != record))
            return fail(problem, "the review does not end at the question on screen");
        if (question.milliseconds < 0 || question.milliseconds > kMaxElapsed || question.wrongTaps < 0)
            return fail(problem, "the review's figures are off");
    }
    return true;
}

// Compares what the run shows with what the bank says about the same question. It expects a run
// that consistent() has passed, as load() gives it.
bool SavedRun::fitsBank(std::string& problem) const {
    // The count of answers must match here, because the loop below uses a tag's index in
    // correctTags as the index into the answers.
    const std::optional<QuizGraphic::Question> question = QuizGraphic::describeQuestion(kind, record);
    if (!question || question->answers.size() != correctTags.size())
        return fail(problem, "its question is not one of the bank's");
    if (picture != question->picture) return fail(problem, "its picture is not its question's");
    if (caption != question->caption) return fail(problem, "its caption is not its question's");
    std::set<std::string> shown;
    for (int position = 1; position <= 9; ++position) {
        const std::string& option = options[static_cast<std::size_t>(position)];
        // An empty option is a right answer already moved to its slot, or one taken off the grid,
        // so there is nothing to compare.
        if (option.empty()) continue;
        const auto right = std::find(correctTags.begin(), correctTags.end(), position);
        // With right answers 2 and 5, position 5 has index 1 and must show the second answer. A
        // position not among the tags must show something the bank accepts as a wrong option for
        // this question.
        const bool fits = right != correctTags.end()
                              ? option == question->answers[static_cast<std::size_t>(right - correctTags.begin())]
                              : QuizGraphic::isWrongOption(kind, record, option);
        if (!fits) return fail(problem, "option " + std::to_string(position) + " is not one its question shows there");
        // Every option a question shows is drawn once.
        if (!shown.insert(option).second) return fail(problem, "an option shown twice");
    }
    for (const auto& [askedKind, askedRow] : asked)
        if (!QuizGraphic::describeQuestion(askedKind, askedRow))
            return fail(problem, "its no-repeat list holds a question not of the bank");
    for (const Reviewed& reviewed : review)
        if (!QuizGraphic::describeQuestion(reviewed.kind, reviewed.record))
            return fail(problem, "its review holds a question not of the bank");
    return true;
}

// Works in stages: size, lines into a map, bank, single fields, unknown fields, then consistent().
// Each failure returns nothing and leaves its reason in problem. Whether the run belongs to this
// store and fits the bank's contents is for load() to ask.
std::optional<SavedRun> SavedRun::decode(const std::string& text, std::string& problem) {
    if (text.size() > kMaxText) {
        problem = "longer than any saved run";
        return std::nullopt;
    }
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // Steps past the line break. A text that ends in one leaves at equal to the size, so no
        // empty last line is read; an empty line in between has no space and is refused.
        at = end + 1;
        if (header) {
            header = false;
            if (line != std::string(kHeader) + " " + std::to_string(kVersion)) {
                // rfind with position 0 tests only the start of the line, which tells a run of
                // another version from some other text. The cut to 40 bytes keeps a long line out
                // of the message.
                problem = line.rfind(kHeader, 0) == 0 ? "a saved run of another version ('" + line.substr(0, 40) + "')"
                                                      : "not a saved run";
                return std::nullopt;
            }
            continue;
        }
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) {
            problem = "a line with no value";
            return std::nullopt;
        }
        const std::string key = line.substr(0, space);
        // emplace keeps the first value and reports the second, so a repeated key is refused and
        // never silently replaces the earlier one.
        if (!fields.emplace(key, line.substr(space + 1)).second) {
            problem = "'" + key.substr(0, 40) + "' given twice";
            return std::nullopt;
        }
    }
    // Still true only if the loop never ran, that is, for an empty text.
    if (header) {
        problem = "empty";
        return std::nullopt;
    }

    SavedRun run;
    // The keys read so far. Each also stands in fields, so equal sizes at the end mean that no
    // line was left unread.
    std::set<std::string> used;
    // A field of one line of text, at most `longest` bytes.
    const auto field = [&](const char* key, std::string& value, std::size_t longest = wordLimit()) {
        const auto found = fields.find(key);
        if (found == fields.end() || !printable(found->second, longest)) {
            problem = std::string("'") + key + "' missing or not a line of text";
            return false;
        }
        value = found->second;
        used.insert(key);
        return true;
    };
    // The types of low, high and value are worked out separately but must agree for readInt(), so
    // the run number passes its bounds as long long.
    const auto number = [&](const char* key, auto low, auto high, auto& value) {
        std::string raw;
        if (!field(key, raw)) return false;
        if (!readInt(raw, low, high, value)) {
            problem = std::string("'") + key + "' is not a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high);
            return false;
        }
        return true;
    };
    // Absent in a run of the built-in tables. Read first: the rows of another bank are no measure
    // of this one's, so its figures are not judged.
    if (fields.count("bank") != 0 && !field("bank", run.bank)) return std::nullopt;
    if (fields.count("mode") != 0 && !field("mode", run.mode, kMaxModeText)) return std::nullopt;
    if (run.bank != QuizBank::fingerprint()) {
        problem = "it was kept with another bank (" + run.bank + ")";
        return std::nullopt;
    }
    const auto flagsOf = [&](const char* key, std::array<bool, 6>& slots) {
        std::string raw;
        if (!field(key, raw)) return false;
        if (raw.size() != 5 || raw.find_first_not_of("01") != std::string::npos) {
            problem = std::string("'") + key + "' is not five 0s and 1s";
            return false;
        }
        for (int slot = 1; slot <= 5; ++slot)
            slots[static_cast<std::size_t>(slot)] = raw[static_cast<std::size_t>(slot - 1)] == '1';
        return true;
    };
    // Read as an int from 0 to 1, because from_chars has no form for bool.
    int missed = 0;
    // The chain stops at the first failure, so problem names that field. Some ranges are wider
    // than play allows, such as 0 lives or next slot 6; consistent() narrows them once the kind is
    // known.
    if (!field("store", run.identity.store) || !number("run", 1LL, 4611686018427387903LL, run.identity.number) ||
        !number("kind", 1, 3, run.kind) || !number("record", 0, rowLimit(), run.record) ||
        !field("picture", run.picture) || !field("caption", run.caption) || !number("next", 1, 6, run.nextSlot) ||
        !number("elapsed", 0, kMaxElapsed, run.elapsedMilliseconds) || !number("lives", 0, kMaxFigure, run.lives) ||
        !number("score", 0, kMaxFigure, run.score) || !number("row", 0, kMaxFigure, run.row) ||
        !number("maxRow", 0, kMaxFigure, run.maxRow) || !number("missed", 0, 1, missed) ||
        !number("leftOut", 0, kMaxFigure, run.reviewLeftOut) || !flagsOf("slots", run.slotFilled) ||
        !flagsOf("hinted", run.slotHinted))
        return std::nullopt;
    run.missed = missed == 1;
    for (int position = 1; position <= 9; ++position) {
        const std::string key = "option" + std::to_string(position);
        if (!field(key.c_str(), run.options[static_cast<std::size_t>(position)])) return std::nullopt;
    }
    std::string right;
    if (!field("right", right)) return std::nullopt;
    for (const std::string& part : split(right, ',')) {
        int tag = 0;
        // The size is tested before the push, so the list never grows past five however many parts
        // the text has. Whether the count suits the kind is settled in consistent().
        if (!readInt(part, 1, 9, tag) || run.correctTags.size() >= 5) {
            problem = "'right' is not a list of grid positions";
            return std::nullopt;
        }
        run.correctTags.push_back(tag);
    }
    std::string list;
    // The list gets its own length limit, since the default is meant for a single name or caption.
    if (!field("asked", list, QuizGraphic::kAskedListLimit * (kMaxAskedEntry + 1))) return std::nullopt;
    if (!list.empty()) {
        for (const std::string& entry : split(list, ',')) {
            const std::vector<std::string> parts = split(entry, ':');
            int askedKind = 0;
            int askedRow = 0;
            if (parts.size() != 2 || !readInt(parts[0], 1, 3, askedKind) ||
                !readInt(parts[1], 0, rowLimit(), askedRow) || run.asked.size() >= QuizGraphic::kAskedListLimit) {
                problem = "'asked' is not a list of questions";
                return std::nullopt;
            }
            run.asked.emplace_back(askedKind, askedRow);
        }
    }
    if (!field("review", list, RunRecord::kMaxQuestions * (kMaxReviewEntry + 1))) return std::nullopt;
    if (!list.empty()) {
        for (const std::string& entry : split(list, ',')) {
            const std::vector<std::string> parts = split(entry, ':');
            Reviewed question;
            int hinted = 0;
            int completed = 0;
            if (parts.size() != 6 || !readInt(parts[0], 1, 3, question.kind) ||
                !readInt(parts[1], 0, rowLimit(), question.record) ||
                !readInt(parts[2], 0, kMaxElapsed, question.milliseconds) ||
                !readInt(parts[3], 0, kMaxFigure, question.wrongTaps) || !readInt(parts[4], 0, 1, hinted) ||
                !readInt(parts[5], 0, 1, completed) || run.review.size() >= RunRecord::kMaxQuestions) {
                problem = "'review' is not a list of questions";
                return std::nullopt;
            }
            question.hinted = hinted == 1;
            question.completed = completed == 1;
            run.review.push_back(question);
        }
    }
    // Refused rather than skipped: a misspelt or added key would otherwise go unnoticed.
    if (used.size() != fields.size()) {
        problem = "a field this version does not know";
        return std::nullopt;
    }
    if (!run.consistent(problem)) return std::nullopt;
    return run;
}

// --- Section: the store ---

namespace SavedRunStore {

namespace {
std::optional<SavedRun> pendingRun;
// Means something only while pendingRun holds a run, so pendingGivesUp() tests both.
bool pendingGiveUp = false;

engine::Store& store() { return engine::Store::getInstance(); }

// The store's own id; empty while it has none (or one that is not an id).
std::string storeId() {
    const std::optional<std::string> id = store().getBoundedString(kStoreIdKey, kStoreIdDigits);
    return id && isStoreId(*id) ? *id : std::string();
}

// A missing, overlong or damaged number reads as 0, so startRun() then hands out 1. The upper
// bound is far enough below the type's limit that adding 1 cannot overflow.
long long lastRun() {
    const std::optional<std::string> text = store().getBoundedString(kLastRunKey, 20);
    long long number = 0;
    if (!text || !readInt(*text, 0LL, 4611686018427387903LL, number)) return 0;
    return number;
}

// The numbers of the runs counted last, oldest first; a damaged list reads as empty.
std::vector<long long> countedRuns() {
    std::vector<long long> numbers;
    const std::optional<std::string> text = store().getBoundedString(kCountedKey, kCountedRuns * 21);
    if (!text || text->empty()) return numbers;
    for (const std::string& part : split(*text, ',')) {
        long long number = 0;
        // One bad part empties the whole result, including the numbers already read, so callers
        // never work with half a list.
        if (!readInt(part, 1LL, 4611686018427387903LL, number) || numbers.size() >= kCountedRuns) return {};
        numbers.push_back(number);
    }
    return numbers;
}

// Which run the stored text is, read from its two lines alone, so that a kept run the bank no
// longer takes is still known as this run's.
RunIdentity identityOf(const std::string& text) {
    RunIdentity identity;
    // The line break is part of the comparison, so version 1 would not match a text of version 12.
    if (text.rfind(std::string(kHeader) + " " + std::to_string(SavedRun::kVersion) + "\n", 0) != 0) return identity;
    for (const std::string& line : split(text, '\n')) {
        if (line.rfind("store ", 0) == 0) identity.store = line.substr(6);
        if (line.rfind("run ", 0) == 0 && !readInt(line.substr(4), 1LL, 4611686018427387903LL, identity.number))
            identity.number = 0;
    }
    return identity;
}

std::string newStoreId() {
    // The system's randomness, not the game's: a seeded replay draws the same questions whatever
    // store it plays on.
    std::random_device device;
    constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    while (id.size() < kStoreIdDigits) {
        // Each draw gives 32 bits, used four at a time from the low end as eight digits, so four
        // draws make the 32 digits.
        std::uint32_t bits = device();
        for (int digit = 0; digit < 8 && id.size() < kStoreIdDigits; ++digit, bits >>= 4)
            id += kDigits[bits & 0xfu];
    }
    return id;
}
} // namespace

// Takes a copy, so the caller's run need not outlive the call. It is held in memory only and ends
// with the process.
void setPending(const SavedRun& run, bool giveUp) {
    pendingRun = run;
    pendingGiveUp = giveUp;
}

// Points into the file-level state: clearPending() ends what it points to, and another
// setPending() overwrites it.
const SavedRun* pending() { return pendingRun ? &*pendingRun : nullptr; }

bool pendingGivesUp() { return pendingRun && pendingGiveUp; }

void clearPending() {
    pendingRun.reset();
    pendingGiveUp = false;
}

bool save(const SavedRun& run) { return store().setString(SavedRun::kKey, run.encode()); }

// Returns a run only if it decodes, belongs to this store, has not been counted, is the last one
// started and fits the bank. A good run stays in the store; a refused one is moved away by
// setAside(), so the next call finds nothing.
std::optional<SavedRun> load() {
    // Read no further than an honest saved run reaches: a longer value is damaged.
    const std::optional<std::string> bounded = store().getBoundedString(SavedRun::kKey, SavedRun::kMaxText);
    if (!bounded) {
        setAside("it is longer than a saved run can be");
        return std::nullopt;
    }
    const std::string& text = *bounded;
    // Empty is what clear() leaves, so it means no run is kept. Returning here spares the text set
    // aside earlier, which setAside() would overwrite with nothing.
    if (text.empty()) return std::nullopt;
    std::string problem;
    std::optional<SavedRun> run = SavedRun::decode(text, problem);
    if (run) {
        // If decode() failed, this part is skipped and its reason is the one passed on. Ownership
        // is checked before the bank, so a run of another store is named as such whatever its
        // question.
        const std::vector<long long> counted = countedRuns();
        if (run->identity.store != storeId())
            problem = "it was kept in another store";
        else if (std::find(counted.begin(), counted.end(), run->identity.number) != counted.end())
            problem = "its run was counted already";
        else if (run->identity.number != lastRun())
            problem = "it is not the run last started in this store";
        else if (run->fitsBank(problem))
            return run;
    }
    setAside(problem);
    return std::nullopt;
}

// Reads the value again in full, since load() has no text in hand when it was too long, and keeps
// at most kMaxText bytes of it. Only one text is held this way; the next replaces it.
void setAside(const std::string& reason) {
    const std::string text = store().getString(SavedRun::kKey);
    engine::log("Saved run set aside: %s", reason.c_str());
    // Kept, never deleted: the menu shows as usual and the text can still be looked at.
    store().writeAsOne([&text] {
        store().setString(kSetAsideKey, text.substr(0, SavedRun::kMaxText));
        store().setString(SavedRun::kKey, "");
    });
}

bool clear() { return store().setString(SavedRun::kKey, ""); }

// Numbers the new run one above the last, so 41 is followed by 42. From then on load() refuses a
// run kept under an earlier number. The number is given to the run only after the store has taken
// it, so a failed write never hands out one that was not recorded.
RunIdentity startRun() {
    RunIdentity run;
    store().writeAsOne([&run] {
        run.store = storeId();
        if (run.store.empty()) {
            run.store = newStoreId();
            if (!store().setString(kStoreIdKey, run.store)) return;
        }
        const long long number = lastRun() + 1;
        if (store().setString(kLastRunKey, std::to_string(number))) run.number = number;
    });
    return run;
}

// Tells the caller whether to add the run's results: true the first time, false once its number is
// on the list. A run with number 0 was never numbered, so it gets true and leaves the store
// untouched.
bool countRun(const RunIdentity& run) {
    if (run.number == 0) return true;
    // Cleared only if it is still this run: another game may have kept a later one meanwhile.
    const std::optional<std::string> kept = store().getBoundedString(SavedRun::kKey, SavedRun::kMaxText);
    if (kept && identityOf(*kept) == run) clear();
    std::vector<long long> counted = countedRuns();
    if (std::find(counted.begin(), counted.end(), run.number) != counted.end()) {
        engine::log("Run %lld was counted already; its results are not added again", run.number);
        return false;
    }
    counted.push_back(run.number);
    // Drops the oldest number once the list is over its limit. load() also demands the last number
    // started, so a run that has fallen off the list is still refused once a later one has begun.
    if (counted.size() > kCountedRuns) counted.erase(counted.begin());
    std::string text;
    for (const long long number : counted) {
        if (!text.empty()) text += ',';
        text += std::to_string(number);
    }
    store().setString(kCountedKey, text);
    return true;
}

} // namespace SavedRunStore
