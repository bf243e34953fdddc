// Two generators for the whole process, each seeded from the random device on first use. The
// twister's output is fixed by the C++ standard for a given seed; the distributions of <random>
// are not (libstdc++ and libc++ map the same words to different values), so the mapping is here.
#include "engine/core/random.h"

#include <cassert>
#include <random>

namespace engine {

namespace {

std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::mt19937& systemGenerator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::uint32_t nextWord(std::mt19937& engine) { return static_cast<std::uint32_t>(engine()); }

// A uniform value in [0, range) for 0 < range <= 2^32, by Lemire's multiply-and-shift: the high
// word of word * range, redrawn while the low word falls in the few values that would make some
// results one draw likelier than others. Most ranges never redraw; none redraws often.
std::uint32_t below(std::mt19937& engine, std::uint64_t range) {
    assert(range > 0 && range <= (std::uint64_t{1} << 32) && "range out of the twister's reach");
    if (range == (std::uint64_t{1} << 32)) return nextWord(engine);
    const auto range32 = static_cast<std::uint32_t>(range);
    std::uint64_t product = std::uint64_t{nextWord(engine)} * range32;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range32) {
        // 2^32 mod range: the count of low words that would be one too many.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-range32) % range32;
        while (low < threshold) {
            product = std::uint64_t{nextWord(engine)} * range32;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

} // namespace

int randomInt(int min, int max) {
    assert(min <= max && "empty random range");
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    return static_cast<int>(static_cast<std::int64_t>(min) + below(generator(), range));
}

// The top 24 bits of one word, the whole precision of a float's significand: every value is exact.
float randomReal() { return static_cast<float>(nextWord(generator()) >> 8) * (1.0f / 16777216.0f); }

float randomReal(float min, float max) {
    const float value = min + (max - min) * randomReal();
    // The product can round up to max; keep the range half-open.
    return value < max ? value : min;
}

void seedRandom(std::uint32_t seed) { generator().seed(seed); }

void seedRandomFromDevice() { generator().seed(std::random_device{}()); }

int systemRandom() { return static_cast<int>(nextWord(systemGenerator()) >> 1); }

void seedSystemRandom(std::uint32_t seed) { systemGenerator().seed(seed); }

RandomState saveRandomState() { return RandomState{generator(), systemGenerator()}; }

void restoreRandomState(const RandomState& state) {
    generator() = state.random;
    systemGenerator() = state.system;
}

} // namespace engine
