// Shared scene-graph walks: a pre-order depth-first visit that a predicate can stop, and the
// cascade-opacity switch for a whole subtree built on it, the stretch of a framing bar, what a
// panel covers, and the screens' reading of the safe area. No state of its own.
#include "scenes/gui_utils.h"

#include "engine/core/scene.h"

#include "engine/core/touch.h"

#include <algorithm>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/view.h"
#include "platform/services_kit.h"
#include "progress/game_feel.h"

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

float GuiUtils::fingerGap() {
    const engine::View* view = engine::Director::getInstance().getView();
    if (engine::ImageButton::getMinimumTarget() <= 0.0f || view == nullptr) return 0.0f;
    return GameFeel::kFingerApart * view->getDesignUnitsPerDp();
}

float GuiUtils::fingerTarget() {
    const engine::View* view = engine::Director::getInstance().getView();
    return view != nullptr ? engine::ImageButton::getMinimumTarget() * view->getDesignUnitsPerDp() : 0.0f;
}

float GuiUtils::fingerSpacing(float first, float second) {
    if (engine::ImageButton::getMinimumTarget() <= 0.0f) return 0.0f;
    const float target = fingerTarget();
    return std::max(first, target) / 2.0f + std::max(second, target) / 2.0f + fingerGap();
}

engine::Rect GuiUtils::safeArea() { return engine::Director::getInstance().getSafeArea(); }

void GuiUtils::keepInSafeArea(engine::Node* node, float x, float y) { engine::pinToSafeArea(node, x, y); }

void GuiUtils::reachScreenEdge(engine::Node* bar, engine::SafeEdge edge) { engine::reachScreenEdge(bar, edge); }

void GuiUtils::keepChildrenInSafeArea(engine::Node* panel, const engine::Node* backdrop) {
    keepChildrenAt(panel, backdrop, engine::kSafeCentre);
}

void GuiUtils::keepChildrenAt(engine::Node* panel, const engine::Node* backdrop, float share) {
    if (panel == nullptr) return;
    for (engine::Node* child : panel->getChildren()) {
        const engine::SafeAreaPin& pin = child->getSafeAreaPin();
        if (child != backdrop && pin.x == engine::kSafeFree && pin.y == engine::kSafeFree)
            keepInSafeArea(child, engine::kSafeCentre, share);
    }
}

float GuiUtils::shareAboveBanner(engine::Node* panel, const engine::Node* backdrop) {
    if (panel == nullptr) return engine::kSafeCentre;
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect visible(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                               director.getVisibleSize().width, director.getVisibleSize().height);
    float lowest = visible.getMaxY();
    bool any = false;
    iterateRecursively(panel, [&](engine::Node* node) {
        const engine::Rect box = node->getWorldBoundingBox();
        if (node != panel && node != backdrop && node->isVisible() && box.size.width > 0.0f && box.size.height > 0.0f) {
            lowest = std::min(lowest, box.getMinY());
            any = true;
        }
        return true;
    });
    // The banner of a run stands on the safe area's bottom edge and is as high on every shape.
    const float banner = visible.size.height * AdMob::kBannerHeightShare;
    const float room = visible.size.height - banner;
    if (!any || !(room > 0.0f)) return engine::kSafeCentre;
    return std::clamp((lowest - visible.getMinY() - banner) / room, 0.0f, 1.0f);
}

void GuiUtils::centreInSafeArea(engine::Node* panel, const engine::Node* backdrop, float share) {
    if (panel == nullptr) return;
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect safe = safeArea();
    const engine::Rect visible(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                               director.getVisibleSize().width, director.getVisibleSize().height);
    // From the screen it was laid out for to the safe area, as a pin at that share moves it.
    const engine::Vec2 offset(safe.getMidX() - visible.getMidX(),
                              (safe.getMinY() - visible.getMinY()) + share * (safe.size.height - visible.size.height));
    for (engine::Node* child : panel->getChildren()) {
        const engine::SafeAreaPin& pin = child->getSafeAreaPin();
        if (child == backdrop || pin.x != engine::kSafeFree || pin.y != engine::kSafeFree) continue;
        if (offset.x != 0.0f || offset.y != 0.0f) child->setPosition(child->getPosition() + offset);
    }
    keepChildrenAt(panel, backdrop, share);
}
