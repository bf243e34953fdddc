// The installed sound sink, read and written on the engine's thread only.
#include "engine/core/sound.h"

namespace engine {

namespace {
SoundSink* installedSink = nullptr;
} // namespace

void setSoundSink(SoundSink* sink) { installedSink = sink; }

SoundSink* getSoundSink() { return installedSink; }

void playEffect(const std::string& name) {
    if (installedSink != nullptr) installedSink->playEffect(name);
}

} // namespace engine
