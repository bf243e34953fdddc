// Benchmarks of the sound effects: what asking for one costs the game's thread (the switches and
// the stored mute setting, read on every ask), what a play costs the mixer under SDL's dummy
// driver, and opening the service with the build's effects.
#include "engine/audio/mixer_audio.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/sound.h"
#include "engine/core/store.h"
#include "progress/sound_effects.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";

std::vector<std::string> allEffects() { return {SoundEffects::kAll.begin(), SoundEffects::kAll.end()}; }

// The engine's store on a file of its own, as the game has it, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-sound-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) directory = pattern;
        engine::Store::getInstance().open(directory + "/store.db");
        SoundEffects::setMuted(false);
    }
    ~BenchStore() {
        engine::Store::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

private:
    std::string directory;
};

class CountingSink : public engine::SoundSink {
public:
    void playEffect(const std::string&) override { ++count; }
    long long count = 0;
};

// The game's ask with a sink that does nothing: the switches and the store read alone.
void askForAnEffect(benchmark::State& state) {
    BenchStore store;
    CountingSink sink;
    engine::setSoundSink(&sink);
    for (auto _ : state)
        SoundEffects::play(SoundEffects::kTap);
    engine::setSoundSink(nullptr);
    if (sink.count == 0) state.SkipWithError("no effect reached the sink");
}
BENCHMARK(askForAnEffect);

struct DummyAudio {
    DummyAudio() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogToStandardError(false);
        engine::setAssetDirectory(kPackDirectory);
    }
    ~DummyAudio() {
        engine::setAssetDirectory("");
        engine::setLogToStandardError(true);
    }
};

// A channel started in the mixer; once all are busy, each play also halts the oldest.
void playAnEffect(benchmark::State& state) {
    DummyAudio dummy;
    engine::audio::MixerAudio audio;
    if (!audio.open(allEffects())) {
        state.SkipWithError("the dummy audio device does not open");
        return;
    }
    for (auto _ : state)
        audio.playEffect(SoundEffects::kCountUp);
}
BENCHMARK(playAnEffect);

// Starting SDL's audio, opening the mixer and decoding the seven effects, then closing again.
void openTheService(benchmark::State& state) {
    DummyAudio dummy;
    for (auto _ : state) {
        engine::audio::MixerAudio audio;
        if (!audio.open(allEffects())) {
            state.SkipWithError("the dummy audio device does not open");
            return;
        }
    }
}
BENCHMARK(openTheService)->Unit(benchmark::kMillisecond);

} // namespace
