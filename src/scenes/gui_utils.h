// Operations on the scene graph that several screens share: a depth-first walk with a predicate
// that can stop it, switching cascade opacity for a whole subtree, and stretching a frame picture
// across the screen.
#pragma once

#include <functional>

#include "engine/core/node.h"

class GuiUtils {
public:
    // Walks the node and its descendants, a node before its children, until the predicate
    // returns false.
    static void iterateRecursively(engine::Node* node, std::function<bool(engine::Node*)> predicate);
    // The recursive step: true when the whole subtree was walked.
    static bool iterateRecursivelyImpl(engine::Node* node, std::function<bool(engine::Node*)> predicate);
    // Sets the cascade-opacity switch of the node and of every descendant.
    static void enableCascadeOpacityRecursively(engine::Node* node, bool enable);
    // A bar that frames the screen (the top and bottom banners) is drawn for a 3:4 screen; on a
    // wider one it would leave the screen's sides bare, and the white labels over it white on
    // white. It is stretched across, along its width only; where it spans already it is left as it is.
    static void spanWidth(engine::Node* bar, float width);
    // Whether what a panel shows (its pictures, not the menus over them, which take their own
    // touches) covers the point, in world coordinates: a panel takes the touches that fall on it.
    static bool panelCovers(engine::Node* panel, const engine::Vec2& worldPoint);
};
