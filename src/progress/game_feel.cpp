// The state of the game-feel switch: one flag for the whole process, read on the engine's thread.
#include "progress/game_feel.h"

namespace {
bool feelEnabled = true;
} // namespace

namespace GameFeel {

bool enabled() { return feelEnabled; }

void setEnabled(bool on) { feelEnabled = on; }

} // namespace GameFeel
