// An effect file as the sound service loads it: the input is the file's bytes, read through the
// asset seam, bounded, decoded by SDL2_mixer into the device's format (SDL's dummy driver), checked
// for length and played once. Nothing here may crash or leak, whatever the bytes say.
#include "engine/audio/mixer_audio.h"
#include "engine/core/assets.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string current;

engine::audio::MixerAudio& audio() {
    static engine::audio::MixerAudio made;
    if (!made.isOpen()) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogToStandardError(false);
        if (!made.open({})) fuzz::broken("the dummy audio device does not open");
        // Every effect is this input, whatever its name.
        engine::setAssetReader([](const std::string&) { return engine::AssetRead::found(current); });
    }
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::audio::MixerAudio& service = audio();
    current = std::string(fuzz::asText(data, size));
    if (service.loadEffect("effect", "sounds")) service.playEffect("effect");
    return 0;
}
