// The sound service over SDL2_mixer under SDL's dummy audio driver: what it loads (the build's
// effects; a missing, oversized, damaged or overlong file left out with a reason), what it plays
// and records, how it shares its channels, and that nothing opens SDL's audio until it is asked.
#include "engine/audio/mixer_audio.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/sound.h"
#include "progress/sound_effects.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using engine::audio::MixerAudio;

const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";

std::vector<std::string> allEffects() { return {SoundEffects::kAll.begin(), SoundEffects::kAll.end()}; }

// A plain 16-bit mono WAV of that many samples of a quiet square wave.
std::string wavBytes(std::uint32_t samples, std::uint32_t rate) {
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    };
    out += "RIFF";
    put(36 + 2 * samples, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(2 * samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put((i / 20) % 2 == 0 ? 2000u : static_cast<std::uint16_t>(-2000), 2);
    return out;
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card is touched, and the mixer still runs its channels.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setAssetDirectory(kPackDirectory);
        engine::setLogToStandardError(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-audio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        engine::setSoundSink(nullptr);
        engine::setAssetDirectory("");
        engine::setLogToStandardError(true);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        SDL_Quit();
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream file(directory + "/" + name, std::ios::binary);
        file << bytes;
    }

    std::string directory;
};

TEST_F(MixerAudioTest, NothingOpensSdlAudioUntilAsked) {
    {
        MixerAudio audio;
        EXPECT_FALSE(audio.isOpen());
        audio.playEffect(SoundEffects::kTap);
        EXPECT_TRUE(audio.played().empty());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    MixerAudio audio;
    ASSERT_TRUE(audio.open(allEffects()));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(MixerAudioTest, PlaysAndRecordsTheBuildsEffectsThroughTheEnginesSink) {
    MixerAudio audio;
    engine::LogCapture capture;
    ASSERT_TRUE(audio.open(allEffects()));
    EXPECT_EQ(audio.driverName(), "dummy");
    for (const char* name : SoundEffects::kAll)
        EXPECT_TRUE(audio.hasEffect(name)) << name;
    EXPECT_TRUE(capture.contains("audio: 8 of 8 effects loaded, driver dummy"));

    engine::setSoundSink(&audio);
    // The two longest effects, so that both still sound when the channels are counted.
    engine::playEffect(SoundEffects::kCountUp);
    engine::playEffect("no such effect");
    engine::playEffect(SoundEffects::kRecord);
    EXPECT_EQ(audio.played(), (std::deque<std::string>{"countup", "record"}));
    EXPECT_EQ(audio.playedCount(), 2u);
    EXPECT_EQ(Mix_Playing(-1), 2);

    // Closing leaves the engine with no sink, and nothing more is played or recorded.
    audio.close();
    EXPECT_EQ(engine::getSoundSink(), nullptr);
    audio.playEffect(SoundEffects::kTap);
    EXPECT_EQ(audio.playedCount(), 2u);
}

TEST_F(MixerAudioTest, ASinkThatDiesIsNoLongerTheEngines) {
    {
        MixerAudio audio;
        ASSERT_TRUE(audio.open(allEffects()));
        engine::setSoundSink(&audio);
    }
    EXPECT_EQ(engine::getSoundSink(), nullptr);
    // Asking with no sink is harmless.
    engine::playEffect(SoundEffects::kTap);
}

TEST_F(MixerAudioTest, TheLatestEffectTakesTheOldestChannelWhenAllAreBusy) {
    MixerAudio audio;
    ASSERT_TRUE(audio.open(allEffects()));
    // The count-up lasts a second: far longer than these calls take.
    for (int i = 0; i < MixerAudio::kChannels + 4; ++i)
        audio.playEffect(SoundEffects::kCountUp);
    audio.playEffect(SoundEffects::kRecord);
    EXPECT_EQ(Mix_Playing(-1), MixerAudio::kChannels);
    EXPECT_EQ(audio.playedCount(), static_cast<std::size_t>(MixerAudio::kChannels + 5));
    EXPECT_EQ(audio.played().back(), "record");
}

TEST_F(MixerAudioTest, TheRecordKeepsTheLatestNamesWithinItsLimit) {
    MixerAudio audio;
    ASSERT_TRUE(audio.open(allEffects()));
    const std::size_t total = MixerAudio::kRecordLimit + 44;
    for (std::size_t i = 0; i < total; ++i)
        audio.playEffect(i % 2 == 0 ? SoundEffects::kTap : SoundEffects::kWrong);
    EXPECT_EQ(audio.played().size(), MixerAudio::kRecordLimit);
    EXPECT_EQ(audio.playedCount(), total);
    // The 45th name played (index 44, even) is the oldest kept.
    EXPECT_EQ(audio.played().front(), "tap");
    EXPECT_EQ(audio.played().back(), "wrong");
}

TEST_F(MixerAudioTest, EffectFilesThatCannotBePlayedAreLeftOutWithAReason) {
    struct Case {
        const char* name;
        const char* reason;
    };
    writeFile("fine.wav", wavBytes(2205, 22050));
    writeFile("huge.wav", std::string(MixerAudio::kMaxEffectBytes + 1, 'R'));
    writeFile("garbage.wav", "OggS and then nothing a decoder knows");
    // A few hundred bytes whose data chunk claims four gigabytes.
    std::string lying = wavBytes(100, 22050);
    lying.replace(40, 4, "\xF0\xFF\xFF\xFF");
    writeFile("lying.wav", lying);
    writeFile("formatless.wav", std::string("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20));
    // Four seconds: a valid file, but longer than any effect may play.
    writeFile("long.wav", wavBytes(4 * 8000, 8000));
    // 3,044 bytes whose 1,500 samples come one a second: converted to the device's rate they
    // would take about a gigabyte. Refused from the header, before any decoding.
    writeFile("slow.wav", wavBytes(1500, 1));
    std::string rateless = wavBytes(100, 22050);
    rateless.replace(24, 4, std::string(4, '\0'));
    writeFile("rateless.wav", rateless);
    std::filesystem::create_directory(directory + "/folder.wav");
    const Case refused[] = {{"huge", "more than"},          {"garbage", "not a RIFF WAVE file"},
                            {"lying", "runs past the end"}, {"formatless", "no format"},
                            {"long", "longer than"},        {"slow", "its header claims 1500.0 s"},
                            {"rateless", "no sample rate"}, {"folder", "left out"},
                            {"missing", "left out"}};

    MixerAudio audio;
    engine::LogCapture capture;
    std::vector<std::string> names = {"fine"};
    for (const Case& test : refused)
        names.push_back(test.name);
    ASSERT_TRUE(audio.open(names, directory));
    EXPECT_TRUE(audio.hasEffect("fine"));
    for (const Case& test : refused) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(audio.hasEffect(test.name));
        bool named = false;
        for (const std::string& line : capture.lines())
            named = named || (line.find(std::string(test.name) + ".wav") != std::string::npos &&
                              line.find(test.reason) != std::string::npos);
        EXPECT_TRUE(named);
        audio.playEffect(test.name);
    }
    EXPECT_TRUE(audio.played().empty());
    audio.playEffect("fine");
    EXPECT_EQ(audio.playedCount(), 1u);
}

// The bytes of a damaged chunk's id reach the log escaped: no escape sequence that clears a
// terminal, no NUL that cuts the line, no byte of another encoding.
TEST_F(MixerAudioTest, ADamagedChunkIdIsWrittenEscapedIntoTheLog) {
    struct Case {
        const char* name;
        std::string id;
        const char* shown;
    };
    const Case cases[] = {{"clears", std::string("\x1b[2J", 4), "'\\x1b[2J'"},
                          {"cut", std::string("a\0b\n", 4), "'a\\x00b\\x0a'"},
                          {"quoted", std::string("'\\\xff", 3) + "z", "'\\'\\\\\\xffz'"}};
    std::vector<std::string> names;
    for (const Case& each : cases) {
        // A chunk after the format chunk whose length runs past the end of the file.
        std::string bytes = wavBytes(10, 22050);
        bytes.replace(36, 8, each.id + std::string("\xF0\xFF\xFF\x7F", 4));
        writeFile(std::string(each.name) + ".wav", bytes);
        names.push_back(each.name);
    }
    MixerAudio audio;
    engine::LogCapture capture;
    ASSERT_TRUE(audio.open(names, directory));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_FALSE(audio.hasEffect(each.name));
        EXPECT_EQ(capture.count(std::string("its chunk ") + each.shown + " runs past the end"), 1);
    }
    for (const std::string& line : capture.lines()) {
        for (const char character : line) {
            const auto byte = static_cast<unsigned char>(character);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << static_cast<int>(byte) << " in: " << line;
        }
    }
}

TEST_F(MixerAudioTest, ADriverThatCannotOpenLeavesTheGameSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio audio;
    engine::LogCapture capture;
    EXPECT_FALSE(audio.open(allEffects()));
    EXPECT_FALSE(audio.isOpen());
    EXPECT_TRUE(capture.contains("audio: no sound"));
    audio.playEffect(SoundEffects::kTap);
    EXPECT_TRUE(audio.played().empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(MixerAudioTest, EffectsThatStartTogetherStayBelowFullScale) {
    MixerAudio audio;
    ASSERT_TRUE(audio.open(allEffects()));
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    // The moments of play that ask for several effects in one frame.
    const std::vector<std::vector<const char*>> moments = {
        {SoundEffects::kTap, SoundEffects::kRight, SoundEffects::kQuestion},
        {SoundEffects::kTap, SoundEffects::kWrong},
        {SoundEffects::kTap, SoundEffects::kWrong, SoundEffects::kCountUp},
    };
    for (const std::vector<const char*>& moment : moments) {
        SCOPED_TRACE(std::string(moment.front()) + " with " + moment.back());
        // Mixed as the mixer does: each effect in the device's format, added at its channel's
        // volume by SDL's own clamping mix.
        std::vector<Uint8> mixed;
        for (std::size_t i = 0; i < moment.size(); ++i) {
            Mix_Chunk* chunk = Mix_LoadWAV((kPackDirectory + "/sounds/" + moment[i] + ".wav").c_str());
            ASSERT_NE(chunk, nullptr) << Mix_GetError();
            if (mixed.size() < chunk->alen) mixed.resize(chunk->alen, 0);
            SDL_MixAudioFormat(mixed.data(), chunk->abuf, format, chunk->alen, Mix_Volume(static_cast<int>(i), -1));
            Mix_FreeChunk(chunk);
        }
        int peak = 0;
        for (std::size_t at = 0; at + 1 < mixed.size(); at += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, mixed.data() + at, sizeof sample);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        EXPECT_LT(peak, 32767) << "peak " << peak;
    }
}

} // namespace
