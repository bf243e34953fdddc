// What the game's own modal panels share: a listener that keeps every touch from what lies under
// the panel (the pause, the table of bests), and a shade over the whole screen with the game-over
// box at its centre (the table of bests). Free functions; the nodes they make belong to the panel.
#pragma once

#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace ModalBox {

// The panel claims every touch that none of its own buttons takes, while it is visible; false when
// the listener cannot be made.
bool swallowTouches(engine::Node* panel);

// Adds "<prefix>Shade" over the visible screen (z 0) and "<prefix>Box", the game-over box scaled to
// that share of its height at the screen's centre (z 1); the box, or null when it cannot be made.
engine::Sprite* addShadeAndBox(engine::Node* panel, const std::string& prefix, float heightScale);

} // namespace ModalBox
