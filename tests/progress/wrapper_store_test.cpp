// Tests of the stored values: the scrambled format byte for byte, printable bytes at every position,
// values altered outside the game, overflow, the first-launch marker, defaults and reopening the store.
#include "platform/wrapper.h"

#include "tests/progress/temp_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<const char*> kAllKeys = {"highScore", "maxRow", "lp",         "exp",
                                           "firstTime", "hints",  "extraLives", "x2Score"};

using StoredValuesTest = TempStoreTest;

// --- Section: format ---

TEST_F(StoredValuesTest, StoredStringIsTheScrambledDecimalText) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"}, {7, "7"}, {2175000, "2175000"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE("value " + text);
        wrapper::saveData(value, "hints");
        const std::string stored = store().getString("hints");
        EXPECT_EQ(stored, scrambledText(text));
        EXPECT_EQ(stored.size(), text.size()) << "nothing but the scrambled digits is stored";
        EXPECT_EQ(wrapper::loadData("hints"), value);
    }
}

// Devices keep what earlier builds wrote, so the shipped base and the bytes it gives must not drift.
TEST_F(StoredValuesTest, ShippedBaseGivesTheKnownBytes) {
    ASSERT_EQ(VANTREL_SCRAMBLE_BASE, 100) << "a new base turns every value already stored on a device into garbage";
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "T"}, {7, "S"}, {-1, "IT"}, {2175000, "VTQRXYZ"}, {INT_MAX, "VTRP\\QY]XZ"},
    };
    for (const auto& [value, bytes] : cases) {
        SCOPED_TRACE("value " + std::to_string(value));
        wrapper::saveData(value, "exp");
        EXPECT_EQ(store().getString("exp"), bytes);
    }
}

TEST_F(StoredValuesTest, EveryIntCharacterScramblesToPrintableAsciiAtEveryPosition) {
    const std::string characters = "-0123456789";
    // "-2147483648" is the longest text an int needs: positions 0 to 10.
    for (std::size_t position = 0; position < 11; ++position) {
        for (const char character : characters) {
            const std::string text = std::string(position, '0') + character;
            const unsigned char scrambled = static_cast<unsigned char>(scrambledText(text)[position]);
            EXPECT_GE(scrambled, 0x20) << "'" << character << "' at position " << position;
            EXPECT_LE(scrambled, 0x7E) << "'" << character << "' at position " << position;
        }
    }
    // Through the store: every digit at every position a value can put it, and the sign at the front.
    std::vector<int> values = {INT_MIN, INT_MAX};
    for (int digit = 0; digit <= 9; ++digit) {
        const int nines = 111111111 * digit; // ddddddddd: positions 0 to 8
        values.push_back(nines);
        values.push_back(-nines);                // -ddddddddd: positions 1 to 9
        values.push_back(1000000000 + nines);    // 1ddddddddd: position 9
        values.push_back(-(1000000000 + nines)); // -1ddddddddd: position 10
    }
    for (const int value : values) {
        SCOPED_TRACE("value " + std::to_string(value));
        wrapper::saveData(value, "highScore");
        const std::string stored = store().getString("highScore");
        for (const char byte : stored) {
            EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
            EXPECT_LE(static_cast<unsigned char>(byte), 0x7E);
        }
        EXPECT_EQ(wrapper::loadData("highScore"), value);
    }
}

// --- Section: values altered outside the game ---

TEST_F(StoredValuesTest, AlteredValueReadsAsItsNumericPrefixOrZero) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"123abc", 123},
        {"  42", 42},
        {"\t\n\v\f\r-17x", -17},
        {"+8", 8},
        {"0042", 42},
        {"12 34", 12},
        {"7.9", 7},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {" ", 0},
        {"--5", 0},
        {"+-5", 0},
        {"x9", 0},
        {std::string("5\0"
                     "9",
                     3),
         5},
        {"- 3", 0},
        {"00000000012", 12},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("unscrambled text \"" + text + "\"");
        ASSERT_TRUE(store().setString("maxRow", scrambledText(text)));
        EXPECT_EQ(wrapper::loadData("maxRow"), expected);
        EXPECT_EQ(store().getString("maxRow"), scrambledText(text)) << "reading repairs nothing";
    }
    // Text stored unscrambled, as a hand edit would leave it, unscrambles to bytes with no digits.
    ASSERT_TRUE(store().setString("maxRow", "12"));
    EXPECT_EQ(wrapper::loadData("maxRow"), 0);
}

TEST_F(StoredValuesTest, DigitsBeyondTheIntRangeSaturate) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"2147483647", INT_MAX},  {"2147483648", INT_MAX},  {"4294967296", INT_MAX},  {"99999999999", INT_MAX},
        {"+2147483648", INT_MAX}, {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"-9999999999", INT_MIN},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("unscrambled text \"" + text + "\"");
        ASSERT_TRUE(store().setString("exp", scrambledText(text)));
        EXPECT_EQ(wrapper::loadData("exp"), expected);
    }
}

// No value this game writes is longer than an int's text, "-2147483648": a longer one is damaged
// and reads as 0 (the first-launch marker as present), logged, without being loaded.
TEST_F(StoredValuesTest, AValueLongerThanAnyIntsTextReadsAsDamaged) {
    const std::vector<std::string> cases = {"00000000000000000000012", " +21474836470abc", "99999999999999999999999999",
                                            std::string(12, '7'), std::string(1000000, '5')};
    for (const std::string& text : cases) {
        SCOPED_TRACE(std::to_string(text.size()) + " bytes");
        for (const char* key : {"maxRow", "firstTime"}) {
            ASSERT_TRUE(store().setString(key, scrambledText(text)));
            engine::LogCapture capture;
            EXPECT_EQ(wrapper::loadData(key), std::string(key) == "firstTime" ? 1 : 0) << key;
            EXPECT_EQ(capture.count("'" + std::string(key) + "'"), 1) << key;
            EXPECT_EQ(capture.count("reads as damaged"), 1) << key;
            EXPECT_EQ(store().getString(key), scrambledText(text)) << "reading repairs nothing";
        }
    }
}

// --- Section: first launch and defaults ---

TEST_F(StoredValuesTest, FirstTimeReadsZeroOnceThenOne) {
    EXPECT_EQ(wrapper::loadData("firstTime"), 0);
    EXPECT_EQ(store().getString("firstTime"), scrambledText("1")) << "the first read stores 1";
    EXPECT_EQ(wrapper::loadData("firstTime"), 1);
    EXPECT_EQ(wrapper::loadData("firstTime"), 1);
    // Only emptiness matters: a value that decodes to 0 still means the app ran before.
    ASSERT_TRUE(store().setString("firstTime", scrambledText("0")));
    EXPECT_EQ(wrapper::loadData("firstTime"), 1);
    ASSERT_TRUE(store().setString("firstTime", "garbage"));
    EXPECT_EQ(wrapper::loadData("firstTime"), 1);
    // An empty value is no value.
    ASSERT_TRUE(store().setString("firstTime", ""));
    EXPECT_EQ(wrapper::loadData("firstTime"), 0);
    EXPECT_EQ(wrapper::loadData("firstTime"), 1);
}

TEST_F(StoredValuesTest, FreshInstallReadsZeroForEveryKeyAndWritesOnlyTheMarker) {
    for (const char* key : kAllKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(wrapper::loadData(key), 0);
    }
    for (const char* key : kAllKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store().getString(key).empty(), std::string(key) != "firstTime");
    }
    // An empty string reads as a key never written.
    ASSERT_TRUE(store().setString("lp", ""));
    EXPECT_EQ(wrapper::loadData("lp"), 0);
}

TEST_F(StoredValuesTest, NullKeyIsIgnored) {
    wrapper::saveData(5, nullptr);
    EXPECT_EQ(wrapper::loadData(nullptr), 0);
    EXPECT_EQ(store().getString(""), "");
}

// --- Section: persistence ---

TEST_F(StoredValuesTest, ValuesSurviveReopeningTheStore) {
    const std::vector<std::pair<const char*, int>> values = {
        {"highScore", 98765}, {"maxRow", 31},    {"lp", 450},    {"exp", 3000000},
        {"hints", 5},         {"extraLives", 2}, {"x2Score", 1}, {"firstTime", 1},
    };
    for (const auto& [key, value] : values)
        wrapper::saveData(value, key);
    store().close();
    ASSERT_TRUE(store().open(directory + "/another.db"));
    EXPECT_EQ(wrapper::loadData("highScore"), 0) << "a different file holds nothing";
    ASSERT_TRUE(store().open(path));
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(wrapper::loadData(key), value);
    }
}

} // namespace
