// Shared scene-graph walks: a pre-order depth-first visit that a predicate can stop, and the
// cascade-opacity switch for a whole subtree built on it, the stretch of a framing bar, and what a
// panel covers. No state of its own.
#include "scenes/gui_utils.h"

#include <utility>

#include "engine/core/menu.h"
#include "engine/core/ref.h"

void GuiUtils::iterateRecursively(engine::Node* node, std::function<bool(engine::Node*)> predicate) {
    iterateRecursivelyImpl(node, std::move(predicate));
}

bool GuiUtils::iterateRecursivelyImpl(engine::Node* node, std::function<bool(engine::Node*)> predicate) {
    if (node == nullptr) return true;
    // The predicate may remove the node from its parent; it stays alive until its subtree is done.
    const engine::RefPtr<engine::Node> keep(node);
    if (!predicate(node)) return false;
    // A copy of the child list as it is now, each child retained, so that a predicate adding or
    // removing children cannot invalidate the loop or leave it holding a freed node.
    const engine::RefVector<engine::Node> children = node->getChildren();
    for (engine::Node* child : children) {
        // Each level gets its own copy of the predicate.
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

void GuiUtils::spanWidth(engine::Node* bar, float width) {
    if (bar == nullptr) return;
    const float shown = bar->getBoundingBox().size.width;
    if (shown <= 0.0f || shown >= width) return;
    bar->setScaleX(bar->getScaleX() * width / shown);
}

bool GuiUtils::panelCovers(engine::Node* panel, const engine::Vec2& worldPoint) {
    if (panel == nullptr || !panel->isVisibleInTree()) return false;
    for (engine::Node* child : panel->getChildren()) {
        if (dynamic_cast<engine::Menu*>(child) != nullptr || !child->isVisible() || child->getDisplayedOpacity() == 0)
            continue;
        if (child->getWorldBoundingBox().containsPoint(worldPoint)) return true;
    }
    return false;
}
