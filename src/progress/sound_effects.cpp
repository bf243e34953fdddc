// The game's side of sound: the switches that stand between a moment of play and the engine's
// sound service. Keeps no state of its own; the mute setting lives in the store.
#include "progress/sound_effects.h"

#include "engine/core/menu.h"
#include "engine/core/sound.h"
#include "platform/wrapper.h"
#include "play/quiz_events.h"
#include "progress/game_feel.h"

namespace {
// A key of its own beside the progress figures, stored the same way (0 or 1).
constexpr const char* kMutedKey = "muted";

// What a run sounds like: a chime for each right answer a tap or a hint places (a hint that
// completes an ability question places nothing). A continued run's screen, built again, is silent.
class RunSounds : public QuizListener {
public:
    void tapJudged(const TapJudged& tap) override {
        if (tap.right) SoundEffects::play(SoundEffects::kRight);
    }
    void hintSpent(const HintSpent& hint) override {
        if (hint.kind == 2 || hint.kind == 3) SoundEffects::play(SoundEffects::kRight);
    }
};

RunSounds runSounds;
} // namespace

namespace SoundEffects {

void play(const char* name) {
    // With no sink there is nothing to ask, and the store is not read for it.
    if (name == nullptr || !GameFeel::enabled() || engine::getSoundSink() == nullptr || isMuted()) return;
    engine::playEffect(name);
}

void listenToRuns() { QuizEvents::listen(&runSounds); }

void tapOnEveryButton() {
    engine::ImageButton::setActivationHook([] { play(kTap); });
}

bool isMuted() { return wrapper::loadData(kMutedKey) == 1; }

void setMuted(bool muted) { wrapper::saveData(muted ? 1 : 0, kMutedKey); }

} // namespace SoundEffects
