// Tests of the daily challenge's own figures: the dates it takes, the day numbers and seeds it
// makes of them, the share text, and a stored result that this game did not write.
#include "progress/daily_challenge.h"

#include "engine/core/store.h"
#include "platform/wrapper.h"
#include "tests/progress/temp_store.h"

#include <gtest/gtest.h>

namespace {

using Date = DailyChallenge::Date;

// Checks the daily challenge's static functions, from parsing a date to reading back a stored
// result. DailyChallenge keeps state between calls, such as the date given to setDate, so the
// fixture resets it on both sides of each test, inside the lifetime of the base fixture's setup.
// The date, seed and share text tests work on plain values; the last test writes raw text to the
// store and reads it through storedResult, todaysResult and streak.
class DailyChallengeTest : public TempStoreTest {
protected:
    void SetUp() override {
        TempStoreTest::SetUp();
        DailyChallenge::resetForTests();
    }
    void TearDown() override {
        DailyChallenge::resetForTests();
        TempStoreTest::TearDown();
    }
};

TEST_F(DailyChallengeTest, TakesOnlyRealDaysWrittenInFull) {
    struct Case {
        const char* text;
        bool taken;
    };
    // The refused texts cover leap years (1900 is not one, 2000 is), month and day ranges, and
    // form: a missing zero, a trailing space, and a plus sign that a lenient number parser would
    // take. 1999-12-31 is a real day but is still refused as too early.
    const Case cases[] = {
        {"2027-01-03", true},  {"2028-02-29", true},  {"2000-02-29", true},  {"9999-12-31", true},
        {"2027-02-29", false}, {"1900-02-29", false}, {"1999-12-31", false}, {"2027-13-01", false},
        {"2027-00-10", false}, {"2027-04-31", false}, {"2027-1-03", false},  {"2027-01-03 ", false},
        {"2027/01/03", false}, {"+027-01-03", false}, {"", false},           {"20270103", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Date> date = DailyChallenge::parseDate(c.text);
        EXPECT_EQ(date.has_value(), c.taken);
        // An accepted date must format back to the very text it came from.
        if (date) {
            EXPECT_EQ(DailyChallenge::formatDate(*date), c.text);
        }
    }
}

TEST_F(DailyChallengeTest, DayNumbersCountFromTheEpochAcrossMonthsAndLeapYears) {
    EXPECT_EQ(DailyChallenge::dayNumber(Date{1970, 1, 1}), 0);
    // 30 years of 365 days are 10950, plus 7 leap days from 1972 to 1996, plus 60 days for January
    // and February 2000: 11017.
    EXPECT_EQ(DailyChallenge::dayNumber(Date{2000, 3, 1}), 11017);
    EXPECT_EQ(DailyChallenge::dayNumber(Date{2027, 1, 3}), 20821);
    // The difference is 2 because 29 February 2028 lies between them.
    EXPECT_EQ(DailyChallenge::dayNumber(Date{2028, 3, 1}) - DailyChallenge::dayNumber(Date{2028, 2, 28}), 2);
    EXPECT_EQ(DailyChallenge::dayNumber(Date{2027, 1, 1}) - DailyChallenge::dayNumber(Date{2026, 12, 31}), 1);
}

TEST_F(DailyChallengeTest, EachDayHasASeedOfItsOwn) {
    // FNV-1a of the day's text: a fixed number, whatever the compiler or its library.
    EXPECT_EQ(DailyChallenge::seedFor(Date{2027, 1, 3}), DailyChallenge::seedFor(Date{2027, 1, 3}));
    EXPECT_NE(DailyChallenge::seedFor(Date{2027, 1, 3}), DailyChallenge::seedFor(Date{2027, 1, 4}));
    EXPECT_NE(DailyChallenge::seedFor(Date{2027, 1, 3}), DailyChallenge::seedFor(Date{2028, 1, 3}));
}

TEST_F(DailyChallengeTest, TheShareTextIsOneLineAndASquareAQuestion) {
    DailyChallenge::Result result;
    result.date = Date{2027, 1, 3};
    result.answered = 8;
    result.score = 7340;
    result.maxRow = 5;
    // Seven R and one H make the 8 answered; R gives green, H yellow, M red and the dash white.
    result.marks = "RRHRMRRRR-";
    const std::string green = "\xF0\x9F\x9F\xA9";
    const std::string yellow = "\xF0\x9F\x9F\xA8";
    const std::string red = "\xF0\x9F\x9F\xA5";
    const std::string white = "\xE2\xAC\x9C";
    EXPECT_EQ(DailyChallenge::shareText(result), "Vantrel daily 2027-01-03: 8/10, 7,340 points, row 5\n" + green +
                                                     green + yellow + green + red + green + green + green + green +
                                                     white);
    // The edges are where a comma first appears, six digits without a leading comma, and a minus
    // sign that is not counted as a digit.
    for (const auto& [value, text] : std::vector<std::pair<long long, std::string>>{
             {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}, {-4500, "-4,500"}})
        EXPECT_EQ(DailyChallenge::grouped(value), text);
}

TEST_F(DailyChallengeTest, AStoredResultThisGameDidNotWriteIsNone) {
    DailyChallenge::setDate(Date{2027, 1, 3});
    // Apart from the empty text, each entry spoils one thing: nine marks instead of ten, another
    // first number, 30 February, 11 answered, an unknown mark, a score too big for a 32-bit int,
    // or a missing score.
    for (const char* text :
         {"", "1 2027-01-03 8 7340 5 RRHRMRRRR", "2 2027-01-03 8 7340 5 RRHRMRRRR-", "1 2027-02-30 8 7340 5 RRHRMRRRR-",
          "1 2027-01-03 11 7340 5 RRHRMRRRR-", "1 2027-01-03 8 7340 5 RRHRMRRRRX",
          "1 2027-01-03 8 99999999999 5 RRHRMRRRR-", "1 2027-01-03 8  5 RRHRMRRRR-"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(engine::Store::getInstance().setString(DailyChallenge::kResultKey, text));
        EXPECT_FALSE(DailyChallenge::storedResult().has_value());
        EXPECT_EQ(DailyChallenge::streak(), 0);
    }
    ASSERT_TRUE(engine::Store::getInstance().setString(DailyChallenge::kResultKey, "1 2027-01-02 8 7340 5 RRHRMRRRR-"));
    // The streak count has its own key, apart from the result's text.
    wrapper::saveData(4, DailyChallenge::kStreakKey);
    ASSERT_TRUE(DailyChallenge::storedResult().has_value());
    EXPECT_EQ(DailyChallenge::storedResult()->score, 7340);
    // Yesterday's result keeps the streak alive for today, but is not today's.
    EXPECT_EQ(DailyChallenge::streak(), 4);
    EXPECT_FALSE(DailyChallenge::todaysResult().has_value());
    // The result of 2 January is now two days old, so the stored 4 no longer counts.
    DailyChallenge::setDate(Date{2027, 1, 4});
    EXPECT_EQ(DailyChallenge::streak(), 0);
}

} // namespace
