// The sound pack's effects, synthesised from tones, chirps and noise: nothing is read from
// outside, and the same name always gives the same samples. Owns nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sounds {

// Mono samples at this rate: plenty for short effects, and half the bytes of CD rate.
inline constexpr int kSampleRate = 22050;
// The loudest sample of every effect, as a share of full scale; several effects mixed at once
// stay clear of clipping.
inline constexpr float kPeak = 0.6f;
// No effect lasts longer than this.
inline constexpr float kLongestSeconds = 1.5f;

// The samples of the named effect; none for a name the synthesiser has no recipe for.
std::optional<std::vector<std::int16_t>> synthesiseEffect(const std::string& name);

} // namespace sounds
