// The saved run's text: writing it, and reading it back as hostile input (bounded, every field
// checked, nothing guessed), and keeping it in the store.
#include "progress/saved_run.h"

#include "bank/quiz_bank.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "progress/daily_challenge.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace {

constexpr const char* kHeader = "vantrel-run";
// A frame name or a caption: printable, one line, bounded. A pack's bank may hold longer captions
// (see wordLimit()).
constexpr std::size_t kMaxWord = 128;
// The stopwatch stops at a day; no honest question is on screen that long.
constexpr int kMaxElapsed = 24 * 60 * 60 * 1000;

// The longest word an honest run of the bank in use holds, and its highest row.
std::size_t wordLimit() { return std::max(kMaxWord, QuizBank::longestTextBytes()); }
int rowLimit() { return std::max(1000, QuizBank::lastChampion()); }

bool printable(const std::string& text) {
    if (text.size() > wordLimit()) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool readInt(const std::string& text, int low, int high, int& value) {
    int read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || read < low || read > high) return false;
    value = read;
    return true;
}

std::string joined(const std::vector<int>& values) {
    std::string text;
    for (const int value : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

int slotCount(int kind) { return kind == 2 ? 5 : kind == 3 ? 2 : 0; }

bool fail(std::string& problem, std::string why) {
    problem = std::move(why);
    return false;
}

} // namespace

std::string SavedRun::encode() const {
    std::string text = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += ' ';
        text += value;
        text += '\n';
    };
    line("kind", std::to_string(kind));
    line("record", std::to_string(record));
    // Only a pack's bank is named: a run of the built-in tables reads as every earlier one did.
    if (bank != QuizBank::kBuiltIn) line("bank", bank);
    line("picture", picture);
    line("caption", caption);
    for (int position = 1; position <= 9; ++position)
        line(("option" + std::to_string(position)).c_str(), options[static_cast<std::size_t>(position)]);
    line("right", joined(correctTags));
    std::string slots;
    for (int slot = 1; slot <= 5; ++slot)
        slots += slotFilled[static_cast<std::size_t>(slot)] ? '1' : '0';
    line("slots", slots);
    line("next", std::to_string(nextSlot));
    line("elapsed", std::to_string(elapsedMilliseconds));
    line("lives", std::to_string(lives));
    line("score", std::to_string(score));
    line("row", std::to_string(row));
    line("maxRow", std::to_string(maxRow));
    // Only a daily run says so: any other reads as every earlier one did.
    if (!daily.empty()) line("daily", daily);
    return text;
}

bool SavedRun::consistent(std::string& problem) const {
    if (bank != QuizBank::fingerprint()) return fail(problem, "it was kept with another bank (" + bank + ")");
    if (kind < 1 || kind > 3) return fail(problem, "no question kind " + std::to_string(kind));
    const bool champion = kind != 3;
    const int first = champion ? QuizBank::firstChampion() : QuizBank::firstItem();
    const int last = champion ? QuizBank::lastChampion() : QuizBank::lastItem();
    if (record < first || record > last) return fail(problem, "no bank row " + std::to_string(record));
    const std::size_t rights = kind == 1 ? 1u : static_cast<std::size_t>(slotCount(kind));
    if (correctTags.size() != rights) return fail(problem, "the right answers do not fit the question");
    int previous = 0;
    for (const int tag : correctTags) {
        if (tag <= previous || tag > 9) return fail(problem, "the right answers are not grid positions");
        previous = tag;
    }
    for (int slot = slotCount(kind) + 1; slot <= 5; ++slot)
        if (slotFilled[static_cast<std::size_t>(slot)]) return fail(problem, "a slot the question has not");
    if (nextSlot < 1 || nextSlot > 6) return fail(problem, "no next slot " + std::to_string(nextSlot));
    if (lives < 1) return fail(problem, "a run with no life left");
    if (score < 0 || row < 0 || maxRow < row) return fail(problem, "the score panel's figures do not hang together");
    if (elapsedMilliseconds < 0 || elapsedMilliseconds > kMaxElapsed) return fail(problem, "the stopwatch is off");
    if (picture.empty()) return fail(problem, "no question picture");
    if (!daily.empty() && !DailyChallenge::validKeptText(daily))
        return fail(problem, "not a daily run's day and marks");
    return true;
}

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
        at = end + 1;
        if (header) {
            header = false;
            if (line != std::string(kHeader) + " " + std::to_string(kVersion)) {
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
        if (!fields.emplace(key, line.substr(space + 1)).second) {
            problem = "'" + key.substr(0, 40) + "' given twice";
            return std::nullopt;
        }
    }
    if (header) {
        problem = "empty";
        return std::nullopt;
    }

    SavedRun run;
    std::set<std::string> used;
    const auto field = [&](const char* key, std::string& value) {
        const auto found = fields.find(key);
        if (found == fields.end() || !printable(found->second)) {
            problem = std::string("'") + key + "' missing or not a line of text";
            return false;
        }
        value = found->second;
        used.insert(key);
        return true;
    };
    const auto number = [&](const char* key, int low, int high, int& value) {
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
    if (fields.count("daily") != 0 && !field("daily", run.daily)) return std::nullopt;
    if (run.bank != QuizBank::fingerprint()) {
        problem = "it was kept with another bank (" + run.bank + ")";
        return std::nullopt;
    }
    constexpr int kMaxFigure = 2147483647;
    if (!number("kind", 1, 3, run.kind) || !number("record", 0, rowLimit(), run.record) ||
        !field("picture", run.picture) || !field("caption", run.caption) || !number("next", 1, 6, run.nextSlot) ||
        !number("elapsed", 0, kMaxElapsed, run.elapsedMilliseconds) || !number("lives", 0, kMaxFigure, run.lives) ||
        !number("score", 0, kMaxFigure, run.score) || !number("row", 0, kMaxFigure, run.row) ||
        !number("maxRow", 0, kMaxFigure, run.maxRow))
        return std::nullopt;
    for (int position = 1; position <= 9; ++position) {
        const std::string key = "option" + std::to_string(position);
        if (!field(key.c_str(), run.options[static_cast<std::size_t>(position)])) return std::nullopt;
    }
    std::string right;
    if (!field("right", right)) return std::nullopt;
    for (std::size_t start = 0; start <= right.size();) {
        std::size_t comma = right.find(',', start);
        if (comma == std::string::npos) comma = right.size();
        int tag = 0;
        if (!readInt(right.substr(start, comma - start), 1, 9, tag) || run.correctTags.size() >= 5) {
            problem = "'right' is not a list of grid positions";
            return std::nullopt;
        }
        run.correctTags.push_back(tag);
        start = comma + 1;
    }
    std::string slots;
    if (!field("slots", slots)) return std::nullopt;
    if (slots.size() != 5 || slots.find_first_not_of("01") != std::string::npos) {
        problem = "'slots' is not five 0s and 1s";
        return std::nullopt;
    }
    for (int slot = 1; slot <= 5; ++slot)
        run.slotFilled[static_cast<std::size_t>(slot)] = slots[static_cast<std::size_t>(slot - 1)] == '1';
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
bool pendingGiveUp = false;
} // namespace

void setPending(const SavedRun& run, bool giveUp) {
    pendingRun = run;
    pendingGiveUp = giveUp;
}

const SavedRun* pending() { return pendingRun ? &*pendingRun : nullptr; }

bool pendingGivesUp() { return pendingRun && pendingGiveUp; }

void clearPending() {
    pendingRun.reset();
    pendingGiveUp = false;
}

bool save(const SavedRun& run) { return engine::Store::getInstance().setString(SavedRun::kKey, run.encode()); }

std::optional<SavedRun> load() {
    engine::Store& store = engine::Store::getInstance();
    // Read no further than an honest saved run reaches: a longer value is damaged.
    const std::optional<std::string> bounded = store.getBoundedString(SavedRun::kKey, SavedRun::kMaxText);
    if (!bounded) {
        setAside("it is longer than a saved run can be");
        return std::nullopt;
    }
    const std::string& text = *bounded;
    if (text.empty()) return std::nullopt;
    std::string problem;
    std::optional<SavedRun> run = SavedRun::decode(text, problem);
    if (run) return run;
    setAside(problem);
    return std::nullopt;
}

void setAside(const std::string& reason) {
    engine::Store& store = engine::Store::getInstance();
    const std::string text = store.getString(SavedRun::kKey);
    engine::log("Saved run set aside: %s", reason.c_str());
    // Kept, never deleted: the menu shows as usual and the text can still be looked at.
    store.writeAsOne([&store, &text] {
        store.setString(kSetAsideKey, text.substr(0, SavedRun::kMaxText));
        store.setString(SavedRun::kKey, "");
    });
}

bool clear() { return engine::Store::getInstance().setString(SavedRun::kKey, ""); }

} // namespace SavedRunStore
