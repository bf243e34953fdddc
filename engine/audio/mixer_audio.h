// The engine's sound service over SDL2_mixer: opens the audio device, loads the named effects
// through the asset seam (files on the desktop, the package's streams on a phone) and plays each
// on a free mixing channel. Records the names it played, for tests that check what was heard.
// Owns the device, the mixer and the loaded effects; removes itself as the engine's sound sink
// when it closes.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/sound.h"

struct Mix_Chunk;

namespace engine::audio {

class MixerAudio : public SoundSink {
public:
    // No effect file of ours comes near this; anything larger is refused before it is decoded.
    static constexpr std::size_t kMaxEffectBytes = 1024u * 1024u;
    // Nor does an effect play longer than this once decoded.
    static constexpr double kMaxEffectSeconds = 3.0;
    // Effects that can sound at once; a further one takes the channel of the oldest.
    static constexpr int kChannels = 8;
    // The volume of every channel, of SDL_mixer's 128. Each effect of the pack peaks at 0.6 of full
    // scale, and a completing tap starts three at once (the tap, the right answer, the finished
    // question): at full volume their sum is clipped flat, at this one it stays clear of it.
    static constexpr int kChannelVolume = 64;
    // The record keeps the names of this many effects, the latest ones.
    static constexpr std::size_t kRecordLimit = 256;

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens SDL's audio (the driver SDL_AUDIODRIVER names, else SDL's choice) and the mixer, and
    // loads "<directory>/<name>.wav" for each name. False, with a log line, when no device opens;
    // an effect that cannot be loaded is left out with a log line of its own.
    bool open(const std::vector<std::string>& names, const std::string& directory = "sounds");
    // Stops every effect, frees them, closes the mixer and the audio subsystem; no longer the sink.
    void close();
    bool isOpen() const { return opened; }
    // The driver in use ("dummy", "pulseaudio", ...), empty while closed.
    std::string driverName() const;
    // Loads "<directory>/<name>.wav" under the name, replacing an effect of that name; false, with a
    // log line, when the service is closed or the file cannot be played (the name then has none).
    bool loadEffect(const std::string& name, const std::string& directory);
    // Whether an effect of that name was loaded.
    bool hasEffect(const std::string& name) const { return effects.count(name) != 0; }

    // Plays the named effect once; an effect not loaded, or a closed service, plays nothing.
    void playEffect(const std::string& name) override;

    // The names played, oldest first (the latest kRecordLimit), and how many were played in all.
    const std::deque<std::string>& played() const { return record; }
    std::size_t playedCount() const { return playedTotal; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    ChunkPtr load(const std::string& path);

    bool opened = false;
    std::map<std::string, ChunkPtr> effects;
    std::deque<std::string> record;
    std::size_t playedTotal = 0;
};

} // namespace engine::audio
