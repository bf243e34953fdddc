// The daily challenge: one run a day of ten questions, drawn from a seed made of the local date so
// that every player, build and phone gets the same questions in the same places that day; its
// result, the text to share it, and the streak of days played, kept in the store. File-level state:
// the date in force, whether the run in play is the day's, and how each of its questions went.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class DailyChallenge {
public:
    static constexpr int kQuestions = 10;
    // Stored keys: the day's result (text), the day a daily run last started and the streak (ints).
    static constexpr const char* kResultKey = "dailyResult";
    static constexpr const char* kStartedKey = "dailyStarted";
    static constexpr const char* kStreakKey = "dailyStreak";

    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
        bool operator==(const Date&) const = default;
    };

    // How each question of a daily run went, one mark each: right, right with a hint, missed (a
    // wrong tap cost a life on it, or the run ended with it open), not reached.
    static constexpr char kRight = 'R';
    static constexpr char kHinted = 'H';
    static constexpr char kMissed = 'M';
    static constexpr char kNotReached = '-';

    struct Result {
        Date date;
        int answered = 0; // right, with or without a hint
        int score = 0;
        int maxRow = 0;
        std::string marks; // kQuestions marks
    };

    // "YYYY-MM-DD" of a real calendar day from 2000 to 9999; nothing for anything else.
    static std::optional<Date> parseDate(const std::string& text);
    static std::string formatDate(const Date& date);
    // Days since 1970-01-01.
    static long long dayNumber(const Date& date);
    // The seed of the day's draws: the same on every build and platform.
    static std::uint32_t seedFor(const Date& date);

    // The local date, or the one a host fixed (the desktop's --date); nothing to clear it.
    static void setDate(std::optional<Date> date);
    static Date today();

    // The day's run has begun today (finished or not): a second start shows its result instead.
    static bool startedToday();
    // The next run the game scene builds is today's daily run, once.
    static void requestRun();
    // Taken by the game scene when it builds a run: whether it is the daily run. Stores the start
    // of the day's attempt (call inside the run's first transaction).
    static bool beginRequestedRun();
    // The run in play (or the one just ended) is a daily run.
    static bool active();
    // The stored result of the daily run just ended; none for another run.
    static std::optional<Result> runResult();
    // Whether the text is what a daily run keeps of itself in a kept run.
    static bool keptValid(const std::string& mode);

    // The last daily run's result as stored, and today's when that run was today's.
    static std::optional<Result> storedResult();
    static std::optional<Result> todaysResult();
    // Consecutive days played up to today (or up to yesterday, while today is still to play).
    static int streak();
    // The text to share: one line, then a row of squares, one per question.
    static std::string shareText(const Result& result);
    // The result's line as the results panel shows it: "Daily 2027-01-03: 8/10".
    static std::string dayLine(const Result& result);
    // 1,234,567: digits grouped in threes, as the share text writes its points.
    static std::string grouped(long long value);

    // Starts listening to the runs' events (once; again changes nothing).
    static void listenToRuns();

    static void resetForTests();
};
