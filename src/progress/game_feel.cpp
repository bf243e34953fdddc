// The state of the game-feel switch: one flag for the whole process, read on the engine's thread.
#include "progress/game_feel.h"

#include "engine/core/menu.h"

namespace {
bool feelEnabled = true;
} // namespace

namespace GameFeel {

bool enabled() { return feelEnabled; }

void setEnabled(bool on) {
    feelEnabled = on;
    engine::ImageButton::setMinimumTarget(on ? kFingerTarget : 0.0f);
}

} // namespace GameFeel
