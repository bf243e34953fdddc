// The stored values half of wrapper: integers kept as scrambled decimal text under string keys in
// the engine's store. Keeps no state and no cache of its own; every call reaches the store.
#include "platform/wrapper.h"

#include "engine/core/store.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#ifndef VANTREL_SCRAMBLE_BASE
#error "VANTREL_SCRAMBLE_BASE is a build setting of the game library (src/CMakeLists.txt)"
#endif

namespace {

constexpr int kScrambleBase = VANTREL_SCRAMBLE_BASE;
// The longest text an int can need: "-2147483648".
constexpr std::size_t kLongestIntText = 11;

static_assert(kScrambleBase >= 0 && kScrambleBase <= 0xFF, "the scramble base is one byte");

// The key byte of a position: the base plus the position, reduced to one byte.
constexpr unsigned char keyByte(std::size_t position) {
    return static_cast<unsigned char>((static_cast<std::size_t>(kScrambleBase) + position) & 0xFFu);
}

constexpr unsigned char scrambleByte(unsigned char byte, std::size_t position) {
    return static_cast<unsigned char>(byte ^ keyByte(position));
}

// A NUL would cut the value in any C string API, and a byte above 0x7F would be re-encoded by a
// UTF-8 or modified UTF-8 peer (the Java side); both would turn a stored value into a wrong number.
constexpr bool everyIntCharacterStaysPrintable() {
    constexpr std::string_view kIntCharacters = "-0123456789";
    for (std::size_t position = 0; position < kLongestIntText; ++position) {
        for (const char character : kIntCharacters) {
            const unsigned char scrambled = scrambleByte(static_cast<unsigned char>(character), position);
            if (scrambled < 0x20 || scrambled > 0x7E) return false;
        }
    }
    return true;
}
static_assert(everyIntCharacterStaysPrintable(),
              "VANTREL_SCRAMBLE_BASE must keep every scrambled int character printable ASCII");

// Exclusive-or is its own inverse, so this both scrambles and unscrambles.
std::string scramble(std::string text) {
    for (std::size_t position = 0; position < text.size(); ++position) {
        text[position] = static_cast<char>(scrambleByte(static_cast<unsigned char>(text[position]), position));
    }
    return text;
}

// The white space the C library skips before a number in the "C" locale.
bool isLeadingSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' || character == '\f' ||
           character == '\r';
}

// Reads the prefix atoi reads (white space, an optional sign, digits up to the first non-digit; no
// digits gives 0) but saturates at the int range where atoi's result would be undefined.
int readLeadingInt(const std::string& text) {
    std::size_t index = 0;
    while (index < text.size() && isLeadingSpace(text[index]))
        ++index;
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    // One past the largest magnitude either end of the range needs; further digits cannot matter.
    constexpr long long kMagnitudeLimit = static_cast<long long>(INT_MAX) + 2;
    long long magnitude = 0;
    while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
        if (magnitude < kMagnitudeLimit) magnitude = magnitude * 10 + (text[index] - '0');
        ++index;
    }
    if (negative) {
        const long long value = -magnitude;
        return value < INT_MIN ? INT_MIN : static_cast<int>(value);
    }
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

} // namespace

// --- Section: stored values ---

void wrapper::saveData(int value, const char* key) {
    if (key == nullptr) return;
    engine::Store::getInstance().setString(key, scramble(std::to_string(value)));
}

bool wrapper::saveAsOne(const std::function<void()>& saves) { return engine::Store::getInstance().writeAsOne(saves); }

int wrapper::loadData(const char* key) {
    if (key == nullptr) return 0;
    // No honest value is longer than an int's text: a longer one is damaged and is not even loaded.
    const std::optional<std::string> stored = engine::Store::getInstance().getBoundedString(key, kLongestIntText);
    // Only emptiness matters for the first-launch marker, and reading it is what marks the launch;
    // a damaged marker is still there.
    if (std::strcmp(key, "firstTime") == 0) {
        if (!stored || !stored->empty()) return 1;
        saveData(1, "firstTime");
        return 0;
    }
    if (!stored || stored->empty()) return 0;
    return readLeadingInt(scramble(*stored));
}
