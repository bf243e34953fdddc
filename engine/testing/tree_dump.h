// The node-tree dump: one JSON object per node, read by scripts and tests.
//
// Format (one object per node, children nested, UTF-8, keys always in this order):
//   "type"       string  the node's class in the engine ("Sprite", "Label", "ImageButton", ...)
//   "name"       string  the node's name ("" when unnamed)
//   "tag"        number  the node's tag (-1 when untagged)
//   "frame"      string  sprites only: the frame name asked for ("" for an empty sprite)
//   "text"       string  labels only: the text
//   "bounds"     object  the content rectangle in world (design) coordinates, axis aligned:
//                        {"x": left, "y": bottom, "width": w, "height": h}, y up
//   "opacity"    number  displayed opacity 0-255 (cascade applied)
//   "visible"    bool    the node's own visible flag
//   "enabled"    bool    image buttons only
//   "touchBox"   object  image buttons only: the bounds of what takes its touches, as "bounds"
//   "takesTouches" bool  image buttons only: enabled, visible and opaque enough to take a touch
//   "percentage" number  progress bars only, 0-100
//   "children"   array   the children in drawing order (z-order, then order of addition)
// Numbers are written with up to three decimals. The desktop host's --dump writes
// {"scene": <tree of the running scene or null>, "overlay": <tree of the overlay>,
//  "unitsPerDp": <design units per density-independent pixel>}.
#pragma once

#include <string>

namespace engine {

class Node;

namespace testing {

// The tree under `node` as JSON; indentation of two spaces per level when `pretty`.
std::string dumpTree(Node* node, bool pretty = true);

// The running scene and the overlay, in the host's --dump layout.
std::string dumpDirector(bool pretty = true);

} // namespace testing
} // namespace engine
