// The engine's random facility: uniform integers in a closed range and uniform reals from one
// 32-bit Mersenne Twister, and a second twister that stands in for the C library's rand(), both
// seeded from the system's random device or a given seed. The mapping of the twister's words to
// a range is ours, so a seed gives the same draws with every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A uniform integer in [min, max], both ends included. min must not exceed max.
int randomInt(int min, int max);

// A uniform real in [0, 1), on a grid of 2^-24.
float randomReal();

// A uniform real in [min, max).
float randomReal(float min, float max);

// Restarts the generator from a fixed seed, so that a run (or a test) is reproducible.
void seedRandom(std::uint32_t seed);

// Restarts the generator from the system's random device.
void seedRandomFromDevice();

// The largest value systemRandom() returns, 2^31 - 1 (RAND_MAX varies between C libraries).
inline constexpr int kSystemRandomMax = 0x7fffffff;

// The game's rand(): a uniform integer in [0, kSystemRandomMax] from a twister of its own, so
// that drawing here never shifts the draws of randomInt and the reverse.
int systemRandom();

// The game's srand().
void seedSystemRandom(std::uint32_t seed);

// Where both generators stand: taken before a stretch of draws from a seed of its own (a run
// that must be the same for every player) and put back after it, so the draws around it go on
// as if it had not happened.
struct RandomState {
    std::mt19937 random;
    std::mt19937 system;
};
RandomState saveRandomState();
void restoreRandomState(const RandomState& state);

} // namespace engine
