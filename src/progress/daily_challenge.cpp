// The daily challenge over file-level state: the date in force, the request and the flag of the
// run in play, and the marks of its questions, which its listener writes as the run's events come.
// The draws of a daily run come from a seed of the date and the question's number, each question
// seeded afresh, so a run continued after the game ended draws on as it would have; the draws
// around it are put back as they were when it ends.
#include "progress/daily_challenge.h"

#include <array>
#include <ctime>

#include "bank/quiz_graphic.h"
#include "engine/core/random.h"
#include "engine/core/store.h"
#include "platform/wrapper.h"
#include "play/quiz_events.h"
#include "progress/saved_run.h"

namespace {

// The stored result's layout: a version, then the date, the answered count, the score, the best
// row and the marks, separated by single spaces.
constexpr const char* kResultVersion = "1";
constexpr std::size_t kMaxResultText = 64;

std::optional<DailyChallenge::Date> fixedDate;
// The day of the daily run in play: today's when it began, the kept one's when continued.
DailyChallenge::Date runDate;
bool requested = false;
bool inPlay = false;
// The run's marks so far, one per question shown; the last one is the question on screen.
std::string marks;
// The draws and the no-repeat list of the ordinary runs, while a daily run uses its own.
std::optional<engine::RandomState> aside;
std::vector<std::string> askedAside;

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

bool readNumber(const std::string& text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// A whole number of at most nine digits from the text at `at`, which then points past it and the
// single space after it (or the end).
bool readField(const std::string& text, std::size_t& at, int& value) {
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ')
        ++end;
    if (end == at || end - at > 9 || !readNumber(text, at, end - at, value)) return false;
    at = end < text.size() ? end + 1 : end;
    return true;
}

std::string encode(const DailyChallenge::Result& result) {
    return std::string(kResultVersion) + " " + DailyChallenge::formatDate(result.date) + " " +
           std::to_string(result.answered) + " " + std::to_string(result.score) + " " + std::to_string(result.maxRow) +
           " " + result.marks;
}

// Nothing for a text this game did not write: another version, a field out of its range.
std::optional<DailyChallenge::Result> decode(const std::string& text) {
    const std::string prefix = std::string(kResultVersion) + " ";
    if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t at = prefix.size();
    const std::optional<DailyChallenge::Date> date = DailyChallenge::parseDate(text.substr(at, 10));
    if (!date || text.size() < at + 11 || text[at + 10] != ' ') return std::nullopt;
    at += 11;
    DailyChallenge::Result result;
    result.date = *date;
    if (!readField(text, at, result.answered) || !readField(text, at, result.score) ||
        !readField(text, at, result.maxRow))
        return std::nullopt;
    result.marks = text.substr(at);
    if (result.answered > DailyChallenge::kQuestions ||
        result.marks.size() != static_cast<std::size_t>(DailyChallenge::kQuestions))
        return std::nullopt;
    for (const char mark : result.marks)
        if (mark != DailyChallenge::kRight && mark != DailyChallenge::kHinted && mark != DailyChallenge::kMissed &&
            mark != DailyChallenge::kNotReached)
            return std::nullopt;
    return result;
}

// A daily run kept to continue: "daily", its day and the marks of its questions so far (the last
// the one on screen).
constexpr const char* kKeptWord = "daily";

bool readKept(const std::string& mode, std::optional<DailyChallenge::Date>& date, std::string& kept) {
    const std::string prefix = std::string(kKeptWord) + " ";
    if (mode.compare(0, prefix.size(), prefix) != 0 || mode.size() < prefix.size() + 12) return false;
    date = DailyChallenge::parseDate(mode.substr(prefix.size(), 10));
    if (!date || mode[prefix.size() + 10] != ' ') return false;
    kept = mode.substr(prefix.size() + 11);
    if (kept.empty() || kept.size() > static_cast<std::size_t>(DailyChallenge::kQuestions)) return false;
    for (const char mark : kept)
        if (mark != DailyChallenge::kRight && mark != DailyChallenge::kHinted && mark != DailyChallenge::kMissed &&
            mark != DailyChallenge::kNotReached)
            return false;
    // Only the question on screen can be still open.
    return kept.substr(0, kept.size() - 1).find(DailyChallenge::kNotReached) == std::string::npos;
}

void putDrawsBack() {
    if (aside) engine::restoreRandomState(*aside);
    aside.reset();
    QuizGraphic::restoreRecentSubjects(std::move(askedAside));
    askedAside.clear();
}

// The run's events, as far as the daily run is concerned.
class DailyListener : public QuizListener {
public:
    void runStarted(const SavedRun* continued) override {
        // A daily run is one the menu asked for, or one kept as a daily run; any other run puts
        // ordinary draws back.
        if (inPlay) putDrawsBack();
        marks.clear();
        std::optional<DailyChallenge::Date> keptDate;
        std::string keptMarks;
        if (continued != nullptr && readKept(continued->mode, keptDate, keptMarks)) {
            // The day it was begun on, whatever the day now: its questions are that day's. The
            // ordinary no-repeat list from before the game ended is not known any more.
            inPlay = true;
            runDate = *keptDate;
            marks = keptMarks;
            aside = engine::saveRandomState();
            askedAside.clear();
            return;
        }
        inPlay = continued == nullptr && DailyChallenge::beginRequestedRun();
        if (!inPlay) return;
        runDate = DailyChallenge::today();
        aside = engine::saveRandomState();
        askedAside = QuizGraphic::recentSubjects();
        QuizGraphic::restoreRecentSubjects({});
    }

    void runKept(SavedRun& run) override {
        if (inPlay) run.mode = std::string(kKeptWord) + " " + DailyChallenge::formatDate(runDate) + " " + marks;
    }

    std::optional<QuestionChoice> questionDrawing() override {
        if (!inPlay) return std::nullopt;
        // Each question from a seed of its own: the day's and its number.
        const std::uint32_t seed =
            DailyChallenge::seedFor(runDate) ^ (0x9E3779B9u * static_cast<std::uint32_t>(marks.size() + 1));
        engine::seedRandom(seed);
        engine::seedSystemRandom(seed ^ 0x5bd1e995u);
        return std::nullopt;
    }

    void questionShown(const QuestionShown& shown) override {
        // A continued run's question on screen has its mark already.
        if (inPlay && !(shown.continued && !marks.empty())) marks.push_back(DailyChallenge::kNotReached);
    }

    void tapJudged(const TapJudged& tap) override {
        if (inPlay && !tap.right && !marks.empty()) marks.back() = DailyChallenge::kMissed;
    }

    void hintSpent(const HintSpent&) override {
        if (inPlay && !marks.empty() && marks.back() == DailyChallenge::kNotReached)
            marks.back() = DailyChallenge::kHinted;
    }

    void questionCompleted(const QuestionCompleted& completed) override {
        if (!inPlay || marks.empty()) return;
        if (marks.back() == DailyChallenge::kNotReached) marks.back() = DailyChallenge::kRight;
        if (marks.size() >= static_cast<std::size_t>(DailyChallenge::kQuestions)) completed.endsRun = true;
    }

    void runEnded(const RunEnded& ended) override {
        if (!inPlay) return;
        DailyChallenge::Result result;
        result.date = runDate;
        result.score = ended.score;
        result.maxRow = ended.maxRow;
        result.marks = marks;
        // The question on screen when the lives ran out was missed.
        if (!result.marks.empty() && result.marks.back() == DailyChallenge::kNotReached)
            result.marks.back() = DailyChallenge::kMissed;
        result.marks.resize(static_cast<std::size_t>(DailyChallenge::kQuestions), DailyChallenge::kNotReached);
        for (const char mark : result.marks)
            if (mark == DailyChallenge::kRight || mark == DailyChallenge::kHinted) ++result.answered;

        // The streak goes on from yesterday's run, else starts again.
        const long long day = DailyChallenge::dayNumber(result.date);
        const std::optional<DailyChallenge::Result> last = DailyChallenge::storedResult();
        int streak = 1;
        if (last && DailyChallenge::dayNumber(last->date) == day - 1)
            streak = wrapper::loadData(DailyChallenge::kStreakKey) + 1;
        if (last && DailyChallenge::dayNumber(last->date) == day)
            streak = wrapper::loadData(DailyChallenge::kStreakKey);
        wrapper::saveData(streak, DailyChallenge::kStreakKey);
        engine::Store::getInstance().setString(DailyChallenge::kResultKey, encode(result));
        putDrawsBack();
    }
};

DailyListener dailyListener;

} // namespace

std::optional<DailyChallenge::Date> DailyChallenge::parseDate(const std::string& text) {
    Date date;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !readNumber(text, 0, 4, date.year) ||
        !readNumber(text, 5, 2, date.month) || !readNumber(text, 8, 2, date.day))
        return std::nullopt;
    if (date.year < 2000 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysIn(date.year, date.month))
        return std::nullopt;
    return date;
}

std::string DailyChallenge::formatDate(const Date& date) {
    return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day);
}

long long DailyChallenge::dayNumber(const Date& date) {
    // Days from the civil calendar's era, shifted so that 1970-01-01 is day 0.
    const long long year = date.month <= 2 ? date.year - 1 : date.year;
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    const long long month = date.month;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::uint32_t DailyChallenge::seedFor(const Date& date) {
    // FNV-1a over the date's text: fixed arithmetic on fixed-width integers, alike everywhere.
    std::uint32_t hash = 2166136261u;
    for (const char character : "vantrel daily " + formatDate(date)) {
        hash ^= static_cast<unsigned char>(character);
        hash *= 16777619u;
    }
    return hash;
}

void DailyChallenge::setDate(std::optional<Date> date) { fixedDate = date; }

DailyChallenge::Date DailyChallenge::today() {
    if (fixedDate) return *fixedDate;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return Date{2000, 1, 1};
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool DailyChallenge::startedToday() { return wrapper::loadData(kStartedKey) == dayNumber(today()); }

void DailyChallenge::requestRun() { requested = true; }

bool DailyChallenge::beginRequestedRun() {
    const bool daily = requested && !startedToday();
    requested = false;
    if (daily) wrapper::saveData(static_cast<int>(dayNumber(today())), kStartedKey);
    return daily;
}

bool DailyChallenge::active() { return inPlay; }

bool DailyChallenge::keptValid(const std::string& mode) {
    std::optional<Date> date;
    std::string kept;
    return readKept(mode, date, kept);
}

std::optional<DailyChallenge::Result> DailyChallenge::runResult() {
    std::optional<Result> result = storedResult();
    if (!inPlay || (result && !(result->date == runDate))) result.reset();
    return result;
}

std::optional<DailyChallenge::Result> DailyChallenge::storedResult() {
    const std::optional<std::string> text = engine::Store::getInstance().getBoundedString(kResultKey, kMaxResultText);
    return text ? decode(*text) : std::nullopt;
}

std::optional<DailyChallenge::Result> DailyChallenge::todaysResult() {
    std::optional<Result> result = storedResult();
    if (result && !(result->date == today())) result.reset();
    return result;
}

int DailyChallenge::streak() {
    const std::optional<Result> last = storedResult();
    if (!last) return 0;
    const long long behind = dayNumber(today()) - dayNumber(last->date);
    return behind == 0 || behind == 1 ? wrapper::loadData(kStreakKey) : 0;
}

std::string DailyChallenge::grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (value < 0 ? "-" : "") + digits;
}

std::string DailyChallenge::dayLine(const Result& result) {
    return "Daily " + formatDate(result.date) + ": " + std::to_string(result.answered) + "/" +
           std::to_string(kQuestions);
}

std::string DailyChallenge::shareText(const Result& result) {
    std::string text = "Vantrel daily " + formatDate(result.date) + ": " + std::to_string(result.answered) + "/" +
                       std::to_string(kQuestions) + ", " + grouped(result.score) + " points, row " +
                       std::to_string(result.maxRow) + "\n";
    for (const char mark : result.marks) {
        // Green, yellow, red and white squares: every messenger shows them alike.
        if (mark == kRight)
            text += "\xF0\x9F\x9F\xA9";
        else if (mark == kHinted)
            text += "\xF0\x9F\x9F\xA8";
        else if (mark == kMissed)
            text += "\xF0\x9F\x9F\xA5";
        else
            text += "\xE2\xAC\x9C";
    }
    return text;
}

void DailyChallenge::resetForTests() {
    fixedDate.reset();
    requested = false;
    inPlay = false;
    marks.clear();
    aside.reset();
    askedAside.clear();
}

void DailyChallenge::listenToRuns() { QuizEvents::listen(&dailyListener); }
