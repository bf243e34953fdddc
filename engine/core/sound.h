// Sound effects as an engine service: the game asks for an effect by name and whatever sink the
// host installed plays it. With no sink installed asking does nothing, so the core, the game and
// their tests run with no audio at all. Owns only the non-owning pointer to the installed sink.
#pragma once

#include <string>

namespace engine {

// What plays effects: the audio library of a host, or a test's recorder.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Plays the effect of that name once, mixed over whatever already plays; an unknown name is
    // the sink's to ignore.
    virtual void playEffect(const std::string& name) = 0;
};

// Installs the sink effects go to (null: none). The sink stays the caller's; it must be removed
// (set to null, or replaced) before it dies.
void setSoundSink(SoundSink* sink);
SoundSink* getSoundSink();
// Hands the effect to the installed sink; does nothing without one.
void playEffect(const std::string& name);

} // namespace engine
