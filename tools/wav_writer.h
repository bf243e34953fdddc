// RIFF WAVE files of 16-bit mono PCM: the encoding, and writing one into place through a temporary
// file. Owns nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

// The whole file: a RIFF header, a 16-byte PCM format chunk and the data chunk, little-endian.
std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

// Writes the file beside its final name and renames it into place. False with the reason in
// `problem` when any step fails; a failed write leaves no partial file under the final name.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate, std::string& problem);

} // namespace sounds
