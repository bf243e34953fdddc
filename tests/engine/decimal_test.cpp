// Tests of the decimal reader: where a number stops and what it reads as, the rounding at the edges
// of both types' precision and range, agreement with the C library's own correctly rounded reading
// in the C locale over many random texts, and the same result in a locale with a decimal comma.
#include "engine/core/decimal.h"

#include "tests/engine/locale_guard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::parseDecimal;
using engine::readDecimal;

// Where the number read from text stops (-1: none read), and its value.
template <typename T> std::pair<long, T> readAll(const std::string& text) {
    T value = T(-12345);
    const char* stop = readDecimal(text.data(), text.data() + text.size(), value);
    if (stop == nullptr) {
        EXPECT_EQ(value, T(-12345)) << "a failed read changed its output";
        return {-1, value};
    }
    return {static_cast<long>(stop - text.data()), value};
}

const std::string kZeros800(800, '0');

TEST(DecimalTest, ReadsTheCFormAndStopsWhereFromCharsWould) {
    const struct {
        std::string text;
        long stop;
        double value;
    } cases[] = {
        {"0.5", 3, 0.5},
        {"-12.25", 6, -12.25},
        {".5", 2, 0.5},
        {"5.", 2, 5.0},
        {"-.5", 3, -0.5},
        {"00012.50", 8, 12.5},
        {"1e3", 3, 1000.0},
        {"1E-3", 4, 0.001},
        {"2.5e+2", 6, 250.0},
        {"0.1", 3, 0.1},
        {"1.5x", 3, 1.5},
        {"1,5", 1, 1.0},
        {"1e", 1, 1.0},
        {"1e+", 1, 1.0},
        {"1e-x", 1, 1.0},
        {"0x10", 1, 0.0},
        {"0e999999999999999999999", 23, 0.0},
        {"123456789012345678901234567890", 30, 1.2345678901234568e29},
        // The largest and smallest doubles, and the edges past which a value is out of range.
        {"1.7976931348623157e308", 22, DBL_MAX},
        {"1.7976931348623158e308", 22, DBL_MAX},
        {"4.9406564584124654e-324", 23, std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", 23, std::numeric_limits<double>::denorm_min()},
        {"2.2250738585072011e-308", 23, 0x0.fffffffffffffp-1022},
        // 2^53 + 1 lies halfway between two doubles: ties go to the even one, unless a digit far
        // past the kept ones lifts it above the halfway point.
        {"9007199254740993", 16, 9007199254740992.0},
        {"9007199254740995", 16, 9007199254740996.0},
        {"9007199254740993." + kZeros800 + "1", 818, 9007199254740994.0},
        {"9007199254740993" + kZeros800 + "1e-801", 822, 9007199254740994.0},
        {"9007199254740993" + kZeros800 + "e-800", 821, 9007199254740992.0},
        {"", -1, 0.0},
        {".", -1, 0.0},
        {"-", -1, 0.0},
        {"+1", -1, 0.0},
        {" 1", -1, 0.0},
        {"inf", -1, 0.0},
        {"nan", -1, 0.0},
        {"e5", -1, 0.0},
        {"1e309", -1, 0.0},
        {"1.7976931348623159e308", -1, 0.0},
        {"2.4703282292062327e-324", -1, 0.0},
        {"1e-99999999999999999999", -1, 0.0},
        {"1e99999999999999999999", -1, 0.0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text.substr(0, 40));
        const auto [stop, value] = readAll<double>(testCase.text);
        EXPECT_EQ(stop, testCase.stop);
        if (stop >= 0) {
            EXPECT_EQ(value, testCase.value);
        }
    }
    double negativeZero = 1.0;
    ASSERT_TRUE(parseDecimal("-0", negativeZero));
    EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero));
}

// A float is rounded from the text itself, not from a double on the way: reading through a double
// would round twice and get some of these wrong.
TEST(DecimalTest, RoundsFloatsOnceFromTheText) {
    const struct {
        const char* text;
        long stop;
        float value;
    } cases[] = {
        {"0.5", 3, 0.5f},
        {"110.5", 5, 110.5f},
        {"0.1", 3, 0.1f},
        // Just above the halfway point between 1 and the next float: a double holds it as the
        // halfway point itself, which would then round to even, down to 1.
        {"1.0000000596046447753906251", 27, 0x1.000002p0f},
        {"1.000000059604644775390625", 26, 1.0f},
        {"16777217", 8, 16777216.0f},
        {"16777219", 8, 16777220.0f},
        {"3.4028235e38", 12, FLT_MAX},
        {"1e-45", 5, std::numeric_limits<float>::denorm_min()},
        {"7.1e-46", 7, std::numeric_limits<float>::denorm_min()},
        {"3.4028236e38", -1, 0.0f},
        {"7e-46", -1, 0.0f},
        {"1e39", -1, 0.0f},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto [stop, value] = readAll<float>(testCase.text);
        EXPECT_EQ(stop, testCase.stop);
        if (stop >= 0) {
            EXPECT_EQ(value, testCase.value);
        }
    }
}

TEST(DecimalTest, ParseTakesOnlyAWholeText) {
    const struct {
        const char* text;
        bool read;
    } cases[] = {{"0.75", true},  {"-3", true},    {"1e2", true}, {"", false},
                 {"1.5 ", false}, {"1.5s", false}, {"1e", false}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        double value = 0.0;
        float single = 0.0f;
        EXPECT_EQ(parseDecimal(testCase.text, value), testCase.read);
        EXPECT_EQ(parseDecimal(testCase.text, single), testCase.read);
    }
}

// Random texts of every shape (long and short digit runs, a point anywhere, exponents near both
// ends of the range) read as the C library reads them in the C locale: its strtod and strtof round
// correctly, so any difference is a fault here.
TEST(DecimalTest, AgreesWithTheCLibraryInTheCLocale) {
    LocaleGuard locale("C");
    std::mt19937 random(20240611u);
    const auto below = [&](unsigned limit) { return static_cast<unsigned>(random() % limit); };
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        if (below(4) == 0) text += '-';
        const unsigned length = 1 + (below(3) == 0 ? below(40) : below(18));
        const unsigned point = below(length + 2);
        for (unsigned i = 0; i < length; ++i) {
            if (i == point) text += '.';
            text += static_cast<char>('0' + below(10));
        }
        if (below(2) == 0) {
            const int exponent = static_cast<int>(below(700)) - 350;
            text += 'e' + std::to_string(exponent);
        }
        SCOPED_TRACE(text);

        char* end = nullptr;
        errno = 0;
        const double expected = std::strtod(text.c_str(), &end);
        // What the C library flags (ERANGE: too large, too small, or an inexact subnormal) is
        // left out of the comparison.
        const bool inRange = errno == 0 && std::isfinite(expected);
        double value = 0.0;
        const bool read = parseDecimal(text, value);
        if (inRange) {
            ASSERT_TRUE(read);
            ASSERT_EQ(value, expected);
            ++compared;
        }

        errno = 0;
        const float expectedSingle = std::strtof(text.c_str(), &end);
        float single = 0.0f;
        const bool singleInRange = errno == 0 && std::isfinite(expectedSingle);
        if (singleInRange) {
            ASSERT_TRUE(parseDecimal(text, single));
            ASSERT_EQ(single, expectedSingle);
        }
    }
    // The shapes above must mostly land within range, or the comparison says little.
    EXPECT_GT(compared, 10000);
}

// In a locale whose decimal separator is a comma, the C library's own reading stops at the point;
// ours does not.
TEST(DecimalTest, ReadsTheSameInALocaleWithADecimalComma) {
    LocaleGuard locale(kDecimalCommaLocale);
    ASSERT_TRUE(locale.active()) << kDecimalCommaLocale << " is not installed (scripts/setup.sh generates it)";
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the locale does not change strtod: this test shows nothing";
    double value = 0.0;
    ASSERT_TRUE(parseDecimal("0.5", value));
    EXPECT_EQ(value, 0.5);
    float single = 0.0f;
    ASSERT_TRUE(parseDecimal("-1.25e1", single));
    EXPECT_EQ(single, -12.5f);
}

} // namespace
