// Decimal text to float and double, correctly rounded: short numbers take one exact floating-point
// operation, the rest an exact division of big integers, so that the result never depends on the
// standard library, the locale or the processor.
#include "engine/core/decimal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {

namespace {

// --- Section: big integers ---

// A non-negative integer in 32-bit words, lowest first: just the few operations the exact
// conversion needs.
class BigInteger {
public:
    explicit BigInteger(std::uint32_t value = 0) {
        if (value != 0) words.push_back(value);
    }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& word : words) {
            const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) words.push_back(static_cast<std::uint32_t>(carry));
    }

    void multiplyByPowerOfTen(int exponent) {
        for (; exponent >= 9; exponent -= 9)
            multiplyAdd(1000000000u, 0);
        static constexpr std::uint32_t kSmallPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (exponent > 0) multiplyAdd(kSmallPowers[exponent], 0);
    }

    void shiftLeft(int bits) {
        if (words.empty() || bits <= 0) return;
        const std::size_t wholeWords = static_cast<std::size_t>(bits / 32);
        const int rest = bits % 32;
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& word : words) {
                const std::uint32_t next = word >> (32 - rest);
                word = (word << rest) | carry;
                carry = next;
            }
            if (carry != 0) words.push_back(carry);
        }
        words.insert(words.begin(), wholeWords, 0u);
    }

    // Only when *this >= other.
    void subtract(const BigInteger& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::int64_t value = static_cast<std::int64_t>(words[i]) - borrow;
            if (i < other.words.size()) value -= other.words[i];
            borrow = value < 0 ? 1 : 0;
            words[i] = static_cast<std::uint32_t>(value + (borrow << 32));
        }
        trim();
    }

    int compare(const BigInteger& other) const {
        if (words.size() != other.words.size()) return words.size() < other.words.size() ? -1 : 1;
        for (std::size_t i = words.size(); i-- > 0;) {
            if (words[i] != other.words[i]) return words[i] < other.words[i] ? -1 : 1;
        }
        return 0;
    }

    int bitLength() const {
        if (words.empty()) return 0;
        int bits = static_cast<int>(words.size() - 1) * 32;
        for (std::uint32_t top = words.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    bool isZero() const { return words.empty(); }

private:
    void trim() {
        while (!words.empty() && words.back() == 0)
            words.pop_back();
    }

    std::vector<std::uint32_t> words;
};

// --- Section: the exact conversion ---

// A double's halfway points have at most 767 significant decimal digits, so keeping 800 and
// standing a final 1 in for any nonzero digit past them rounds as the whole text would.
constexpr std::size_t kKeptDigits = 800;
// A written exponent past this is out of range whatever the digits (texts are far shorter than
// 10^15 digits), and clamping it keeps every sum of exponents within 64 bits.
constexpr std::int64_t kExponentClamp = 1000000000000000;

// Each type's binary form: a value is q * 2^e with q below 2^precision and e from minExponent (the
// subnormals' exponent) to maxExponent; decimal magnitudes (10^(m-1) <= value < 10^m) outside
// [minMagnitude, maxMagnitude] are past the range whatever the digits.
template <typename T> struct Format;
template <> struct Format<double> {
    static constexpr int precision = DBL_MANT_DIG;
    static constexpr int minExponent = DBL_MIN_EXP - DBL_MANT_DIG;
    static constexpr int maxExponent = DBL_MAX_EXP - DBL_MANT_DIG;
    static constexpr std::int64_t minMagnitude = -323;
    static constexpr std::int64_t maxMagnitude = 309;
    // Integers below 2^53 with at most 15 digits and powers of ten up to 10^22 are exact doubles.
    static constexpr std::size_t fastDigits = 15;
    static constexpr std::int64_t fastExponent = 22;
};
template <> struct Format<float> {
    static constexpr int precision = FLT_MANT_DIG;
    static constexpr int minExponent = FLT_MIN_EXP - FLT_MANT_DIG;
    static constexpr int maxExponent = FLT_MAX_EXP - FLT_MANT_DIG;
    static constexpr std::int64_t minMagnitude = -45;
    static constexpr std::int64_t maxMagnitude = 39;
    static constexpr std::size_t fastDigits = 7;
    static constexpr std::int64_t fastExponent = 10;
};

// The value digits * 10^exponent (digits: no leading zero, not empty) rounded to T, or false past
// T's range.
template <typename T> bool convert(const std::string& digits, std::int64_t exponent, T& out) {
    using F = Format<T>;
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
    if (magnitude > F::maxMagnitude || magnitude < F::minMagnitude) return false;

    // One operation on two exact values rounds once, correctly, where arithmetic carries no
    // excess precision.
    if constexpr (FLT_EVAL_METHOD == 0) {
        if (digits.size() <= F::fastDigits && exponent >= -F::fastExponent && exponent <= F::fastExponent) {
            std::uint64_t whole = 0;
            for (char digit : digits)
                whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
            T scale = 1;
            for (std::int64_t i = 0; i < (exponent < 0 ? -exponent : exponent); ++i)
                scale *= 10;
            const T value = static_cast<T>(whole);
            out = exponent < 0 ? value / scale : value * scale;
            return true;
        }
    }

    // value = numerator / denominator exactly.
    BigInteger numerator;
    for (char digit : digits)
        numerator.multiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    BigInteger denominator(1);
    if (exponent >= 0) {
        numerator.multiplyByPowerOfTen(static_cast<int>(exponent));
    } else {
        denominator.multiplyByPowerOfTen(static_cast<int>(-exponent));
    }

    // The binary exponent that leaves precision bits in the quotient: numerator / (denominator *
    // 2^binary) lies in [2^(precision-1), 2^precision), or below it among the subnormals.
    int binary = numerator.bitLength() - denominator.bitLength() - F::precision;
    {
        BigInteger top = denominator;
        BigInteger scaled = numerator;
        if (binary + F::precision >= 0) {
            top.shiftLeft(binary + F::precision);
        } else {
            scaled.shiftLeft(-(binary + F::precision));
        }
        if (scaled.compare(top) >= 0) ++binary;
    }
    binary = std::max(binary, F::minExponent);
    if (binary > F::maxExponent) return false;
    if (binary >= 0) {
        denominator.shiftLeft(binary);
    } else {
        numerator.shiftLeft(-binary);
    }

    // The quotient bit by bit; what is left of the numerator is the remainder.
    std::uint64_t quotient = 0;
    for (int bit = F::precision - 1; bit >= 0; --bit) {
        BigInteger part = denominator;
        part.shiftLeft(bit);
        if (numerator.compare(part) >= 0) {
            numerator.subtract(part);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    numerator.shiftLeft(1);
    const int half = numerator.compare(denominator);
    if (half > 0 || (half == 0 && (quotient & 1) != 0)) ++quotient;
    if (quotient == std::uint64_t{1} << F::precision) {
        quotient >>= 1;
        ++binary;
        if (binary > F::maxExponent) return false;
    }
    if (quotient == 0) return false;
    out = std::ldexp(static_cast<T>(quotient), binary);
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename T> const char* read(const char* begin, const char* end, T& out) {
    const char* at = begin;
    const bool negative = at != end && *at == '-';
    if (negative) ++at;

    // Significant digits (leading zeros dropped), and the power of ten they are to be scaled by.
    std::string digits;
    bool dropped = false;
    std::int64_t exponent = 0;
    bool anyDigit = false;
    const auto take = [&](char digit, bool fraction) {
        anyDigit = true;
        if (digits.empty() && digit == '0') {
            if (fraction) --exponent;
            return;
        }
        if (digits.size() < kKeptDigits) {
            digits += digit;
            if (fraction) --exponent;
        } else {
            dropped = dropped || digit != '0';
            if (!fraction) ++exponent;
        }
    };
    for (; at != end && isDigit(*at); ++at)
        take(*at, false);
    if (at != end && *at == '.') {
        const char* point = at;
        for (++at; at != end && isDigit(*at); ++at)
            take(*at, true);
        // A lone point is no number; "5." is five.
        if (!anyDigit) at = point;
    }
    if (!anyDigit) return nullptr;

    // An 'e' without digits after it is not part of the number.
    if (at != end && (*at == 'e' || *at == 'E')) {
        const char* mark = at + 1;
        bool negativeExponent = false;
        if (mark != end && (*mark == '+' || *mark == '-')) {
            negativeExponent = *mark == '-';
            ++mark;
        }
        if (mark != end && isDigit(*mark)) {
            std::int64_t written = 0;
            for (; mark != end && isDigit(*mark); ++mark)
                written = std::min(written * 10 + (*mark - '0'), kExponentClamp);
            exponent += negativeExponent ? -written : written;
            at = mark;
        }
    }

    T value = 0;
    if (!digits.empty()) {
        if (dropped) {
            digits += '1';
            --exponent;
        }
        // Trailing zeros only lengthen the big integers.
        const std::size_t last = digits.find_last_not_of('0');
        exponent += static_cast<std::int64_t>(digits.size() - last - 1);
        digits.resize(last + 1);
        if (!convert(digits, exponent, value)) return nullptr;
    }
    out = negative ? -value : value;
    return at;
}

} // namespace

const char* readDecimal(const char* begin, const char* end, double& out) { return read(begin, end, out); }

const char* readDecimal(const char* begin, const char* end, float& out) { return read(begin, end, out); }

bool parseDecimal(std::string_view text, double& out) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    if (readDecimal(text.data(), end, value) != end || text.empty()) return false;
    out = value;
    return true;
}

bool parseDecimal(std::string_view text, float& out) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    if (readDecimal(text.data(), end, value) != end || text.empty()) return false;
    out = value;
    return true;
}

} // namespace engine
