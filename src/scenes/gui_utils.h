// Operations on the scene graph that several screens share: a depth-first walk with a predicate
// that can stop it, and switching cascade opacity for a whole subtree.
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
};
