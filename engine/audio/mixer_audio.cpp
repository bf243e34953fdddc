// Playing effects with SDL2_mixer: the device is opened once, every effect is decoded into the
// device's format at open time, so a play is only a channel start on the engine's thread.
#include "engine/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace engine::audio {

namespace {

// Short buffers keep an effect close to the tap that asked for it.
constexpr int kBufferFrames = 512;
// An honest effect file has a format chunk, its samples and perhaps a few notes.
constexpr int kMaxChunks = 64;

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t littleEndian16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

// Why the bytes are not a RIFF WAVE file whose every chunk lies within them, of at most
// `maxSeconds`; empty when they are. SDL's reader allocates what a chunk header claims before it
// reads, and converts whatever its header says into the device's rate, so a few hundred bytes that
// claim gigabytes of samples, or a few thousand samples a second apart, must not reach it.
std::string wavProblem(const std::string& bytes, double maxSeconds) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "not a RIFF WAVE file";
    std::optional<std::size_t> format;
    std::uint32_t dataBytes = 0;
    bool data = false;
    std::size_t offset = 12;
    for (int chunk = 0; offset + 8 <= bytes.size(); ++chunk) {
        if (chunk == kMaxChunks) return "more than " + std::to_string(kMaxChunks) + " chunks";
        const std::string id = bytes.substr(offset, 4);
        const std::uint32_t length = littleEndian32(bytes, offset + 4);
        if (length > bytes.size() - offset - 8)
            return "its chunk " + engine::quoted(id) + " runs past the end of the file";
        if (id == "fmt " && !format) {
            if (length < 16) return "its format chunk is " + std::to_string(length) + " bytes, fewer than 16";
            format = offset + 8;
        }
        if (id == "data" && !data) {
            data = true;
            dataBytes = length;
        }
        // Chunks start on even offsets.
        offset += 8 + static_cast<std::size_t>(length) + (length & 1u);
    }
    if (!format || !data) return "no format or no data chunk";
    // How long the samples play, as the header tells it: plain, float and A-law or mu-law samples
    // take a block of bytes a frame; the compressed ones SDL reads take at least half a byte a
    // sample, so they hold at most twice their bytes in samples.
    const std::uint16_t tag = littleEndian16(bytes, *format);
    const std::uint16_t channels = littleEndian16(bytes, *format + 2);
    const std::uint32_t rate = littleEndian32(bytes, *format + 4);
    const std::uint16_t blockAlign = littleEndian16(bytes, *format + 12);
    if (channels == 0 || rate == 0) return "its format claims no channels or no sample rate";
    const bool uncompressed = tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
    const double frames = uncompressed && blockAlign > 0 ? static_cast<double>(dataBytes) / blockAlign
                                                         : 2.0 * static_cast<double>(dataBytes) / channels;
    const double seconds = frames / rate;
    if (seconds > maxSeconds) {
        char claim[96];
        std::snprintf(claim, sizeof claim, "longer than %.1f s: its header claims %.1f s (%u samples a second)",
                      maxSeconds, seconds, static_cast<unsigned>(rate));
        return claim;
    }
    return std::string();
}

#if defined(__linux__) && !defined(__ANDROID__)
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA writes lines of its own to standard error for each step that finds no sound card (about
// ten of them on a machine without one) before SDL gives up and says why, which the service then
// logs as its one line. Its printer is silenced through the library SDL itself loads: the same
// name opens the same instance, kept loaded so that the handler stays in place.
void quietAlsaMessages() {
#if defined(__linux__) && !defined(__ANDROID__)
    static bool quietened = false;
    if (quietened) return;
    quietened = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&ignoreAlsaMessage);
#endif
}

} // namespace

void MixerAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerAudio::~MixerAudio() { close(); }

bool MixerAudio::open(const std::vector<std::string>& names, const std::string& directory) {
    if (opened) return true;
    quietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound, SDL's audio does not start: %s", SDL_GetError());
        return false;
    }
    // The device may pick its own rate and channel count; the mixer converts each effect once.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        log("audio: no sound, no audio device opens: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    opened = true;
    Mix_AllocateChannels(kChannels);
    // SDL's mix clamps a sum past full scale; the headroom keeps effects that start together apart.
    Mix_Volume(-1, kChannelVolume);
    for (const std::string& name : names)
        loadEffect(name, directory);
    log("audio: %zu of %zu effects loaded, driver %s", effects.size(), names.size(), driverName().c_str());
    return true;
}

void MixerAudio::close() {
    if (getSoundSink() == this) setSoundSink(nullptr);
    if (!opened) return;
    Mix_HaltChannel(-1);
    // Freed while the mixer is still open, as SDL_mixer asks.
    effects.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}

bool MixerAudio::loadEffect(const std::string& name, const std::string& directory) {
    effects.erase(name);
    if (!opened) return false;
    ChunkPtr chunk = load(assetPath(directory + "/" + name + ".wav"));
    if (!chunk) return false;
    effects[name] = std::move(chunk);
    return true;
}

std::string MixerAudio::driverName() const {
    const char* name = opened ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

MixerAudio::ChunkPtr MixerAudio::load(const std::string& path) {
    const AssetRead read = readAsset(path);
    if (!read.bytes) {
        log("audio: effect '%s' left out: %s", path.c_str(), read.problem.c_str());
        return nullptr;
    }
    const std::string& bytes = *read.bytes;
    if (bytes.size() > kMaxEffectBytes) {
        log("audio: effect '%s' left out: %zu bytes, more than %zu", path.c_str(), bytes.size(), kMaxEffectBytes);
        return nullptr;
    }
    const std::string problem = wavProblem(bytes, kMaxEffectSeconds);
    if (!problem.empty()) {
        log("audio: effect '%s' left out: %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    // Closed here rather than by the loader: SDL_mixer 2.6 leaves the stream open on some of its
    // failures (bytes that no decoder claims). A chunk keeps no hold on its stream.
    ChunkPtr chunk(Mix_LoadWAV_RW(stream, 0));
    SDL_RWclose(stream);
    if (!chunk) {
        log("audio: effect '%s' left out: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const double bytesPerSecond =
        static_cast<double>(frequency) * channels * static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8);
    if (bytesPerSecond <= 0.0 || static_cast<double>(chunk->alen) > kMaxEffectSeconds * bytesPerSecond) {
        log("audio: effect '%s' left out: longer than %.1f s", path.c_str(), kMaxEffectSeconds);
        return nullptr;
    }
    return chunk;
}

void MixerAudio::playEffect(const std::string& name) {
    if (!opened) return;
    const auto found = effects.find(name);
    if (found == effects.end()) return;
    int channel = Mix_PlayChannel(-1, found->second.get(), 0);
    if (channel < 0) {
        // Every channel busy: the effect that started first gives way to the one asked for now.
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, found->second.get(), 0);
        }
    }
    if (channel < 0) return;
    ++playedTotal;
    record.push_back(name);
    if (record.size() > kRecordLimit) record.pop_front();
}

} // namespace engine::audio
