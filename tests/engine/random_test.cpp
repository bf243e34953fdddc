// Tests of the random facility: the draws of a seed are pinned, derived by hand from the
// twister's words (which the C++ standard fixes), so any build on any standard library that
// passes here replays a seed the same; the ends of each range, redrawing, and the two
// generators drawing apart.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The twister's default seed and its first five words, as the standard gives them.
constexpr std::uint32_t kDefaultSeed = 5489u;
constexpr std::array<std::uint32_t, 5> kDefaultWords = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};

TEST(RandomTest, EachDrawOfTheDefaultSeedFollowsFromItsWord) {
    SCOPED_TRACE("a whole-range integer is the word itself, shifted by 2^31");
    engine::seedRandom(kDefaultSeed);
    for (std::uint32_t word : kDefaultWords)
        EXPECT_EQ(engine::randomInt(INT_MIN, INT_MAX), static_cast<std::int64_t>(word) - 2147483648LL);

    // 0..9: the high word of word * 10 (none of these five words falls in the redrawn few).
    engine::seedRandom(kDefaultSeed);
    std::vector<int> digits;
    for (std::size_t i = 0; i < kDefaultWords.size(); ++i)
        digits.push_back(engine::randomInt(0, 9));
    EXPECT_EQ(digits, (std::vector<int>{8, 1, 9, 8, 1}));

    // A real is the word's top 24 bits over 2^24.
    engine::seedRandom(kDefaultSeed);
    for (std::uint32_t word : kDefaultWords)
        EXPECT_EQ(engine::randomReal(), static_cast<float>(word >> 8) / 16777216.0f);

    // The game's rand() is the word's top 31 bits.
    engine::seedSystemRandom(kDefaultSeed);
    for (std::uint32_t word : kDefaultWords)
        EXPECT_EQ(engine::systemRandom(), static_cast<int>(word >> 1));
}

TEST(RandomTest, AWordThatWouldBiasTheRangeIsDrawnAgain) {
    // A range of 3 * 2^30: the low words below 2^32 mod range = 2^30 are redrawn. The first word is
    // 0 mod 4, so word * 3 * 2^30 has a low word of 0 and is refused; the second (2 mod 4) is
    // taken, giving floor(word * 3 / 4).
    engine::seedRandom(kDefaultSeed);
    const int rangeEnd = static_cast<int>(INT_MIN + 3LL * (1LL << 30) - 1);
    EXPECT_EQ(engine::randomInt(INT_MIN, rangeEnd), INT_MIN + static_cast<int>(kDefaultWords[1] * 3ULL / 4ULL));
    // The next draw takes the third word: exactly one was spent on the refusal.
    EXPECT_EQ(engine::randomInt(INT_MIN, INT_MAX), static_cast<std::int64_t>(kDefaultWords[2]) - 2147483648LL);
}

// The first draws of the seeds that tests and replays use, as a run makes them: grid positions
// and pop-up angles from the engine's generator, slot picks from the game's rand().
TEST(RandomTest, TheFirstDrawsOfKnownSeedsArePinned) {
    struct Case {
        std::uint32_t seed;
        std::array<int, 6> positions;
        std::array<int, 4> angles;
        std::array<int, 6> systemDraws;
    };
    const std::array<Case, 2> cases = {{
        {9u,
         {1, 4, 5, 5, 5, 1},
         {-22, -11, -22, -30},
         {22278335, 782674094, 1077767487, 1071874298, 1064665051, 16198684}},
        {20240601u,
         {4, 1, 5, 8, 2, 6},
         {9, 7, 18, 14},
         {868700047, 86925244, 979470604, 1875983667, 404468504, 1257705061}},
    }};
    for (const Case& pinned : cases) {
        SCOPED_TRACE(pinned.seed);
        engine::seedRandom(pinned.seed);
        engine::seedSystemRandom(pinned.seed);
        std::array<int, 6> positions{};
        for (int& position : positions)
            position = engine::randomInt(1, 9);
        std::array<int, 4> angles{};
        for (int& angle : angles)
            angle = engine::randomInt(-30, 30);
        std::array<int, 6> systemDraws{};
        for (int& draw : systemDraws)
            draw = engine::systemRandom();
        EXPECT_EQ(positions, pinned.positions);
        EXPECT_EQ(angles, pinned.angles);
        EXPECT_EQ(systemDraws, pinned.systemDraws);
    }
}

TEST(RandomTest, RangesKeepTheirEndsAndReachThem) {
    engine::seedRandom(20261223u);
    struct Range {
        int min;
        int max;
    };
    for (const Range range : {Range{1, 9}, Range{-30, 30}, Range{0, 1}, Range{7, 7}, Range{INT_MAX - 2, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << range.min << ".." << range.max);
        bool sawMin = false;
        bool sawMax = false;
        for (int i = 0; i < 2000; ++i) {
            const int value = engine::randomInt(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            sawMin = sawMin || value == range.min;
            sawMax = sawMax || value == range.max;
        }
        EXPECT_TRUE(sawMin);
        EXPECT_TRUE(sawMax);
    }
    for (int i = 0; i < 2000; ++i) {
        const float unit = engine::randomReal();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float ranged = engine::randomReal(27.0f, 108.0f);
        ASSERT_GE(ranged, 27.0f);
        ASSERT_LT(ranged, 108.0f);
    }
}

TEST(RandomTest, NineGridPositionsComeEquallyOften) {
    // 90,000 draws: each count lies within 4 standard deviations (about 4 * 95) of 10,000.
    engine::seedRandom(4242u);
    std::array<int, 10> counts{};
    for (int i = 0; i < 90000; ++i)
        ++counts[static_cast<std::size_t>(engine::randomInt(1, 9))];
    for (int position = 1; position <= 9; ++position) {
        SCOPED_TRACE(position);
        EXPECT_NEAR(counts[static_cast<std::size_t>(position)], 10000, 380);
    }
}

TEST(RandomTest, TheTwoGeneratorsDrawApart) {
    // Drawing from one never moves the other, so placing answers cannot shift the questions.
    engine::seedRandom(31u);
    engine::seedSystemRandom(31u);
    const int first = engine::randomInt(1, 9);
    const int systemFirst = engine::systemRandom();
    engine::seedRandom(31u);
    engine::seedSystemRandom(31u);
    for (int i = 0; i < 17; ++i)
        engine::systemRandom();
    EXPECT_EQ(engine::randomInt(1, 9), first);
    engine::seedSystemRandom(31u);
    for (int i = 0; i < 17; ++i)
        engine::randomInt(1, 9);
    EXPECT_EQ(engine::systemRandom(), systemFirst);
}

} // namespace
