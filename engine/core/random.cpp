// One generator for the whole process, seeded from the random device on first use.
#include "engine/core/random.h"

#include <cassert>
#include <random>

namespace engine {

namespace {

std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

int randomInt(int min, int max) {
    assert(min <= max && "empty random range");
    std::uniform_int_distribution<int> distribution(min, max);
    return distribution(generator());
}

float randomReal() { return randomReal(0.0f, 1.0f); }

float randomReal(float min, float max) {
    std::uniform_real_distribution<float> distribution(min, max);
    float value = distribution(generator());
    // The distribution may round up to max for floats; keep the range half-open.
    return value < max ? value : min;
}

void seedRandom(std::uint32_t seed) { generator().seed(seed); }

void seedRandomFromDevice() { generator().seed(std::random_device{}()); }

} // namespace engine
