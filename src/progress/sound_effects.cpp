// The game's side of sound: the switches that stand between a moment of play and the engine's
// sound service. Keeps no state of its own; the mute setting lives in the store.
#include "progress/sound_effects.h"

#include "engine/core/menu.h"
#include "engine/core/sound.h"
#include "platform/wrapper.h"
#include "progress/game_feel.h"

namespace {
// A key of its own beside the progress figures, stored the same way (0 or 1).
constexpr const char* kMutedKey = "muted";
} // namespace

namespace SoundEffects {

void play(const char* name) {
    // With no sink there is nothing to ask, and the store is not read for it.
    if (name == nullptr || !GameFeel::enabled() || engine::getSoundSink() == nullptr || isMuted()) return;
    engine::playEffect(name);
}

void tapOnEveryButton() {
    engine::ImageButton::setActivationHook([] { play(kTap); });
}

bool isMuted() { return wrapper::loadData(kMutedKey) == 1; }

void setMuted(bool muted) { wrapper::saveData(muted ? 1 : 0, kMutedKey); }

} // namespace SoundEffects
