// The safe area's followers: pinned nodes moved from the area they were placed for to the current
// one, framing pictures stretched to keep reaching the screen's edge. No state of its own; each
// node carries its pin.
#include "engine/core/safe_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

namespace {

bool follows(float share) { return share >= 0.0f && share <= 1.0f; }

bool pinned(const SafeAreaPin& pin) { return follows(pin.x) || follows(pin.y) || pin.reach != SafeEdge::None; }

// How far the place at that share of an axis moved from one area to the other.
float shift(float share, float fromMin, float fromMax, float toMin, float toMax) {
    if (!follows(share)) return 0.0f;
    return (toMin - fromMin) + share * ((toMax - toMin) - (fromMax - fromMin));
}

// World units per unit of the parent's y (its scale through every ancestor), 1 at the top.
float parentScaleY(const Node* node) {
    const Node* parent = node->getParent();
    if (parent == nullptr) return 1.0f;
    const float scale = (parent->convertToWorldSpace(Vec2(0.0f, 1.0f)) - parent->convertToWorldSpace(Vec2())).length();
    return scale > 0.0f ? scale : 1.0f;
}

Rect visibleRect() {
    const Director& director = Director::getInstance();
    const Vec2 origin = director.getVisibleOrigin();
    const Size size = director.getVisibleSize();
    return {origin.x, origin.y, size.width, size.height};
}

// How far in from the screen's edge on that side the safe area begins, in world units.
float insetAt(SafeEdge edge, const Rect& safe) {
    const Rect visible = visibleRect();
    return edge == SafeEdge::End ? std::max(0.0f, visible.getMaxY() - safe.getMaxY())
                                 : std::max(0.0f, safe.getMinY() - visible.getMinY());
}

// The upright scale a framing picture needs for that safe area: its own, or more when what it has
// beyond the safe edge (`overhang`, in its parent's units) falls short of the screen's edge.
float reachingScale(const Node* node, const SafeAreaPin& pin, const Rect& safe) {
    const float height = node->getContentSize().height * pin.baseScaleY;
    if (!(height > 0.0f)) return pin.baseScaleY;
    const float missing = insetAt(pin.reach, safe) / parentScaleY(node) - pin.overhang;
    if (!(missing > 0.0f)) return pin.baseScaleY;
    return pin.baseScaleY * (height + missing) / height;
}

// Sets a framing picture's upright scale with its inner edge kept where it is; its children keep
// their size and their distance from that edge. Returns how far its position moved, upright.
float stretch(Node* node, SafeEdge reach, float scale) {
    const float before = node->getScaleY();
    if (scale == before || !(before != 0.0f) || !std::isfinite(scale)) return 0.0f;
    const float height = node->getContentSize().height;
    // The top bar's inner edge is its bottom, the bottom bar's its top.
    const float anchorFromInner = reach == SafeEdge::End ? node->getAnchorPoint().y : node->getAnchorPoint().y - 1.0f;
    const float moved = anchorFromInner * height * (scale - before);
    node->setScaleY(scale);
    node->setPositionY(node->getPositionY() + moved);
    const float ratio = before / scale;
    for (Node* child : node->getChildren()) {
        const float y = child->getPositionY();
        child->setPositionY(reach == SafeEdge::End ? y * ratio : height - (height - y) * ratio);
        child->setScaleY(child->getScaleY() * ratio);
    }
    return moved;
}

void follow(Node* node, const Rect& now) {
    SafeAreaPin pin = node->getSafeAreaPin();
    if (!pinned(pin) || pin.placedFor == now) return;
    const Rect& was = pin.placedFor;
    const Vec2 world(shift(pin.x, was.getMinX(), was.getMaxX(), now.getMinX(), now.getMaxX()),
                     shift(pin.y, was.getMinY(), was.getMaxY(), now.getMinY(), now.getMaxY()));
    Vec2 local = world;
    if (const Node* parent = node->getParent())
        local = parent->convertToNodeSpace(world) - parent->convertToNodeSpace(Vec2());
    node->setPosition(node->getPosition() + local);
    if (pin.reach != SafeEdge::None) local.y += stretch(node, pin.reach, reachingScale(node, pin, now));
    if (local.x != 0.0f || local.y != 0.0f)
        Director::getInstance().getActionManager().forEachActionOf(node,
                                                                   [&local](Action& action) { action.shiftBy(local); });
    pin.placedFor = now;
    node->setSafeAreaPin(pin);
}

void followTree(Node* node, const Rect& now) {
    const RefPtr<Node> keep(node);
    follow(node, now);
    const RefVector<Node> children = node->getChildren();
    for (Node* child : children)
        followTree(child, now);
}

} // namespace

void pinToSafeArea(Node* node, float x, float y) {
    if (node == nullptr) return;
    SafeAreaPin pin = node->getSafeAreaPin();
    pin.x = x;
    pin.y = y;
    pin.placedFor = Director::getInstance().getSafeArea();
    node->setSafeAreaPin(pin);
}

void reachScreenEdge(Node* node, SafeEdge edge) {
    if (node == nullptr || (edge != SafeEdge::Start && edge != SafeEdge::End)) return;
    SafeAreaPin pin = node->getSafeAreaPin();
    const Rect now = Director::getInstance().getSafeArea();
    pin.y = edge == SafeEdge::End ? kSafeEnd : kSafeStart;
    pin.reach = edge;
    pin.baseScaleY = node->getScaleY();
    pin.placedFor = now;
    // What it has beyond the safe edge now, unstretched, in its parent's units.
    const Rect box = node->getBoundingBox();
    const float safeEdge = edge == SafeEdge::End ? now.getMaxY() : now.getMinY();
    const Node* parent = node->getParent();
    const float edgeY = parent != nullptr ? parent->convertToNodeSpace(Vec2(0.0f, safeEdge)).y : safeEdge;
    pin.overhang = edge == SafeEdge::End ? box.getMaxY() - edgeY : edgeY - box.getMinY();
    node->setSafeAreaPin(pin);
    stretch(node, edge, reachingScale(node, pin, now));
}

void followSafeArea(Node* root) {
    if (root == nullptr) return;
    followTree(root, Director::getInstance().getSafeArea());
}

} // namespace engine
