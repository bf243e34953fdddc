// The engine's random facility: uniform integers in a closed range and uniform reals,
// from one 32-bit Mersenne Twister seeded from the system's random device or a given seed.
#pragma once

#include <cstdint>

namespace engine {

// A uniform integer in [min, max], both ends included. min must not exceed max.
int randomInt(int min, int max);

// A uniform real in [0, 1).
float randomReal();

// A uniform real in [min, max).
float randomReal(float min, float max);

// Restarts the generator from a fixed seed, so that a run (or a test) is reproducible.
void seedRandom(std::uint32_t seed);

// Restarts the generator from the system's random device.
void seedRandomFromDevice();

} // namespace engine
