// What the game adds to the game-over panel beyond its bare layout: a line that says a stored
// record fell, and the button that opens the review of the run. Nothing while the game-feel switch
// is off.
#pragma once

#include "engine/core/node.h"

namespace GameOverExtras {

// Called by the panel's layout once its own nodes exist (before its entrance animation, so that
// these fade in with it); finds them by name.
void add(engine::Node* panel);

} // namespace GameOverExtras
