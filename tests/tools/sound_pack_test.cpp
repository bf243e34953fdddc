// Tests of the sound pack the build writes into <build>/assets/sounds: one file for every effect
// the game names and nothing else, each a WAV that SDL reads as 16-bit mono at the pack's rate,
// short, audible but clear of clipping, starting and ending in silence (no click), and no two
// alike; the WAV encoding's header, a failed write, and a synthesis that repeats exactly.
#include "tools/effect_synth.h"
#include "tools/wav_writer.h"

#include "progress/sound_effects.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kSoundDirectory = std::string(VANTREL_BINARY_DIR) + "/assets/sounds";

struct Loaded {
    SDL_AudioSpec spec{};
    std::vector<std::int16_t> samples;
};

// Reads the file with SDL's own WAV reader, as the mixer will.
bool loadWav(const std::string& path, Loaded& loaded) {
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &loaded.spec, &buffer, &length) == nullptr) return false;
    loaded.samples.resize(length / 2);
    std::memcpy(loaded.samples.data(), buffer, loaded.samples.size() * 2);
    SDL_FreeWAV(buffer);
    return true;
}

float share(std::int16_t sample) { return static_cast<float>(std::abs(static_cast<int>(sample))) / 32767.0f; }

TEST(SoundPackTest, HoldsOneFileForEachEffectTheGameNamesAndNothingElse) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSoundDirectory))
        files.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const char* name : SoundEffects::kAll)
        expected.insert(std::string(name) + ".wav");
    EXPECT_EQ(files, expected);
}

TEST(SoundPackTest, EveryEffectIsAShortCleanWavThatSdlReads) {
    std::set<std::vector<std::int16_t>> distinct;
    for (const char* name : SoundEffects::kAll) {
        SCOPED_TRACE(name);
        Loaded loaded;
        ASSERT_TRUE(loadWav(kSoundDirectory + "/" + name + ".wav", loaded)) << SDL_GetError();
        EXPECT_EQ(loaded.spec.format, AUDIO_S16LSB);
        EXPECT_EQ(loaded.spec.channels, 1);
        EXPECT_EQ(loaded.spec.freq, sounds::kSampleRate);
        const std::vector<std::int16_t>& samples = loaded.samples;
        const double seconds = static_cast<double>(samples.size()) / sounds::kSampleRate;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, sounds::kLongestSeconds);

        float peak = 0.0f;
        for (const std::int16_t sample : samples)
            peak = std::max(peak, share(sample));
        EXPECT_NEAR(peak, sounds::kPeak, 0.01f);
        // The first sample and the last millisecond are silent: no click at either end.
        EXPECT_LT(share(samples.front()), 0.01f);
        const std::size_t tail = static_cast<std::size_t>(sounds::kSampleRate / 1000);
        for (std::size_t i = samples.size() - tail; i < samples.size(); ++i)
            EXPECT_LT(share(samples[i]), 0.02f) << "sample " << i << " of " << samples.size();
        distinct.insert(samples);
    }
    EXPECT_EQ(distinct.size(), SoundEffects::kAll.size());
}

TEST(SoundPackTest, SynthesisRepeatsExactlyAndKnowsOnlyItsRecipes) {
    for (const char* name : SoundEffects::kAll) {
        SCOPED_TRACE(name);
        const auto first = sounds::synthesiseEffect(name);
        const auto second = sounds::synthesiseEffect(name);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first, second);
    }
    EXPECT_FALSE(sounds::synthesiseEffect("").has_value());
    EXPECT_FALSE(sounds::synthesiseEffect("fanfare").has_value());
}

TEST(SoundPackTest, TheEncodingSaysWhatFollowsAndAFailedWriteLeavesNoFile) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};
    const std::string bytes = sounds::encodeWav(samples, 8000);
    const auto read32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    ASSERT_EQ(bytes.size(), 44u + 2u * samples.size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(read32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(read32(24), 8000u);
    EXPECT_EQ(read32(28), 16000u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(read32(40), 2u * samples.size());
    // Little-endian samples: -32768 is 00 80.
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 2]), 0x00u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 1]), 0x80u);

    const std::string missingFolder = kSoundDirectory + "/no-such-folder/tap.wav";
    std::string problem;
    EXPECT_FALSE(sounds::writeWav(missingFolder, samples, 8000, problem));
    EXPECT_NE(problem.find("cannot create"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

} // namespace
