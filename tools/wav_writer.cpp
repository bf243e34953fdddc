// WAV encoding by hand: the format is a fixed 44-byte header before the samples, so no library is
// needed to write it (SDL reads it back in the tests).
#include "tools/wav_writer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace sounds {

namespace {

// Shifting fixes the byte order whatever the host's: 0x1234 is written as 0x34, then 0x12.
void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

} // namespace

std::string encodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBitsPerSample = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    // 1000 samples make 2000 data bytes. Both size fields are 32 bits wide, so the data plus 36
    // must fit in one.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 2000 data
    // bytes give 2036 here.
    put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, kChannels);
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 samples a second give 88200.
    put32(out, static_cast<std::uint32_t>(sampleRate) * kBlockAlign);
    put16(out, kBlockAlign);
    put16(out, kBitsPerSample);
    out += "data";
    put32(out, dataBytes);
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
    for (const std::int16_t sample : samples)
        put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate, std::string& problem) {
    const std::string bytes = encodeWav(samples, sampleRate);
    // Staying in the same directory keeps the later rename within one file system.
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        problem = "cannot create '" + temporary + "'";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed even after a short write, so the handle is released. Buffered bytes may only reach
    // the disk here, so a full disk can first show up as a failed close.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed) {
        problem = "cannot write '" + temporary + "'";
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The message is built before the removal, which reuses error and would overwrite the
        // rename's reason.
        problem = "cannot rename '" + temporary + "' to '" + path + "': " + error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace sounds
