// Time bookkeeping shared by all timed actions.
#include "engine/core/action.h"

#include <cassert>

namespace engine {

// Tracks elapsed time for timed actions: starting rewinds it, and a step either advances progress
// or finishes and hands back the unused time.
void ActionInterval::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    elapsedTime = 0.0f;
}

bool ActionInterval::step(float& dt) {
    assert(dt >= 0.0f && "negative frame time");
    const float remaining = totalDuration - elapsedTime;
    // A zero duration ends here on its first step, so the division below never meets it.
    if (dt >= remaining) {
        elapsedTime = totalDuration;
        dt -= remaining;
        update(1.0f);
        return false;
    }
    elapsedTime += dt;
    dt = 0.0f;
    update(elapsedTime / totalDuration);
    return true;
}

bool ActionInstant::step(float&) {
    execute();
    return false;
}

} // namespace engine
