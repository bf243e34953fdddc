// Scene-graph walks shared by the screens. Stateless.
#include "scenes/gui_utils.h"

void GuiUtils::iterateRecursively(engine::Node* node, std::function<bool(engine::Node*)> predicate) {
    iterateRecursivelyImpl(node, predicate);
}

bool GuiUtils::iterateRecursivelyImpl(engine::Node* node, std::function<bool(engine::Node*)> predicate) {
    if (node == nullptr) return true;
    if (!predicate(node)) return false;
    // A copy of the child list, so that a predicate that changes the tree cannot invalidate the walk.
    const engine::RefVector<engine::Node> children = node->getChildren();
    for (engine::Node* child : children) {
        if (!iterateRecursivelyImpl(child, predicate)) return false;
    }
    return true;
}

void GuiUtils::enableCascadeOpacityRecursively(engine::Node* node, bool enable) {
    iterateRecursively(node, [enable](engine::Node* each) {
        each->setCascadeOpacityEnabled(enable);
        return true;
    });
}
