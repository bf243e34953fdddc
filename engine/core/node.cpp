// Node hierarchy, transforms and the node's share of actions, schedules and listeners.
#include "engine/core/node.h"

#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"

namespace engine {

namespace {
// Shared by all nodes and raised at each insertion, so a child that is removed and added again
// counts as the newest among siblings of equal z-order.
unsigned nextOrderOfArrival = 1;
// None of these counters is atomic, so nodes have to be created, changed and destroyed on one
// thread at a time.
std::size_t liveNodes = 0;
// Only ever grows: a renderer compares it with the value of the frame it drew last.
std::uint64_t drawnChanges = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
} // namespace

Node* Node::create() { return createInitialised<Node>(); }

Node::Node() { ++liveNodes; }

std::size_t Node::liveCount() { return liveNodes; }

// The managers know this node by its address, so all its entries must go before the memory does.
// Neither onExit nor cleanup is called here. Children held by other references can outlive the
// node, so their parent pointers are cleared while the list still exists.
Node::~Node() {
    --liveNodes;
    Director& director = Director::getInstance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    director.getTouchDispatcher().removeListenersForNode(this);
    for (Node* child : children)
        child->parent = nullptr;
}

bool Node::init() { return true; }

// --- Section: hierarchy ---

void Node::addChild(Node* child) { addChild(child, child != nullptr ? child->localZOrder : 0); }

void Node::addChild(Node* child, int z) { insertChild(child, z); }

void Node::addChild(Node* child, int z, int childTag) {
    if (child == nullptr) return;
    // Set before the insertion, so the child's onEnter can already read its tag; the overload with
    // a name does the same.
    child->tag = childTag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& childName) {
    if (child == nullptr) return;
    child->name = childName;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    assert(child != nullptr && "adding a null child");
    assert(child->parent == nullptr && "child already has a parent");
    assert(child != this && "a node cannot be its own child");
    // Where asserts are compiled out, a null child, one that already has a parent, or the node
    // itself is refused silently and the tree stays as it was.
    if (child == nullptr || child->parent != nullptr || child == this) return;
    children.pushBack(child);
    child->parent = this;
    child->localZOrder = z;
    child->orderOfArrival = nextOrderOfArrival++;
    childrenSorted = false;
    markDrawnChanged();
    // Last on purpose: onEnter may look at the parent or change the tree, so the child must be
    // fully linked by then.
    if (running) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    // A node that is not a direct child is ignored. The loop must end after detachChild, which
    // changes the list it walks.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Hold the child until we are done with it; the vector's reference goes first.
    RefPtr<Node> keep(child);
    markDrawnChanged();
    // onExit and cleanup run while the parent pointer is still set, so overrides can still reach
    // the parent.
    if (child->running) child->onExit();
    if (cleanup) child->cleanup();
    child->parent = nullptr;
    // onExit or cleanup may have changed the children; find the child again.
    if (index >= children.size() || children[index] != child) {
        children.eraseObject(child);
    } else {
        children.erase(index);
    }
}

void Node::removeChildByTag(int childTag, bool cleanup) { removeChild(getChildByTag(childTag), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Walks a copy because removeChild shrinks the real list. A child already taken out by a
    // sibling's onExit is simply not found, and children added meanwhile stay.
    RefVector<Node> old = children;
    for (Node* child : old)
        removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's list may hold the last reference, so this node may be gone when the call
    // returns; a caller that goes on using it needs its own reference.
    if (parent != nullptr) parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int childTag) const {
    // The first match in the list's current order wins. Tags start at -1, so asking for -1 finds
    // the first untagged child.
    for (Node* child : children)
        if (child->tag == childTag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& childName) const {
    for (Node* child : children)
        if (child->name == childName) return child;
    return nullptr;
}

const RefVector<Node>& Node::sortedChildren() {
    // Sorting waits until the order is needed, so many insertions cost one sort. It reorders the
    // list itself, so indexes kept from before the call may no longer fit. Children with (z,
    // arrival) of (0, 5), (-1, 7), (0, 6) come out with arrivals 7, 5, 6.
    if (!childrenSorted) {
        children.stableSort([](const Node* a, const Node* b) {
            if (a->localZOrder != b->localZOrder) return a->localZOrder < b->localZOrder;
            return a->orderOfArrival < b->orderOfArrival;
        });
        childrenSorted = true;
    }
    return children;
}

void Node::setLocalZOrder(int value) {
    if (value == localZOrder) return;
    localZOrder = value;
    markDrawnChanged();
    // Only marks the parent's list as unsorted. The arrival number stays, so a node returning to
    // its old z-order regains its place among its equals.
    if (parent != nullptr) parent->childrenSorted = false;
}

// --- Section: properties ---

std::uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's own. A parent that does not cascade also cuts off
    // the opacity of everything above it.
    if (parent == nullptr || !parent->cascadeOpacity) return opacity;
    const unsigned inherited = parent->getDisplayedOpacity();
    // Adding 127 rounds to the nearest value: 128 under 129 gives 16639 / 255 = 65, where plain
    // division would give 64. A factor of 255 leaves the other value unchanged.
    return static_cast<std::uint8_t>((opacity * inherited + 127u) / 255u);
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node != nullptr; node = node->parent)
        if (!node->visible) return false;
    return true;
}

bool Node::isPausedInTree() const {
    for (const Node* node = this; node != nullptr; node = node->parent)
        if (node->paused) return true;
    return false;
}

// --- Section: geometry ---

AffineTransform Node::getNodeToParentTransform() const {
    const float radians = rotation * kDegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const Vec2 anchor = getAnchorPointInPoints();
    // Clockwise rotation with y up: (1, 0) turns towards (0, -1).
    AffineTransform transform;
    transform.a = cosine * scaleX;
    transform.b = -sine * scaleX;
    transform.c = sine * scaleY;
    transform.d = cosine * scaleY;
    // The translation is chosen so that the anchor point lands on position, which makes it the
    // centre of rotation and scaling. A 100 by 40 node anchored at (0.5, 0.5), placed at (200,
    // 100) and unrotated gets (150, 80) at scale 1 and (100, 60) at scale 2.
    transform.tx = position.x - (transform.a * anchor.x + transform.c * anchor.y);
    transform.ty = position.y - (transform.b * anchor.x + transform.d * anchor.y);
    return transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform transform = getNodeToParentTransform();
    // Applies the nearest parent first and the root last. Nothing is cached, so each call costs
    // one transform per ancestor.
    for (const Node* node = parent; node != nullptr; node = node->parent)
        transform = transform.then(node->getNodeToParentTransform());
    return transform;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, contentSize.width, contentSize.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().apply(Rect(0.0f, 0.0f, contentSize.width, contentSize.height));
}

// --- Section: drawing ---

void Node::draw(FrameBatch& /*batch*/, const AffineTransform& /*toPixels*/, std::uint8_t /*displayedOpacity*/) {}

std::uint64_t Node::drawnRevision() { return drawnChanges; }

void Node::markDrawnChanged() { ++drawnChanges; }

// --- Section: life cycle ---

void Node::onEnter() {
    // Set before the children are visited: a child added by an onEnter below is then entered by
    // insertChild at once, and the running check keeps this loop from entering it twice. The copy
    // keeps the walk steady, and the parent check skips children removed meanwhile.
    running = true;
    RefVector<Node> current = children;
    for (Node* child : current)
        if (child->parent == this && !child->running) child->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added while the others are leaving is not entered.
    running = false;
    RefVector<Node> current = children;
    for (Node* child : current)
        if (child->parent == this && child->running) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // A copy again, since an overridden cleanup may change the list.
    RefVector<Node> current = children;
    for (Node* child : current)
        child->cleanup();
}

// --- Section: actions ---

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int actionTag) {
    Director::getInstance().getActionManager().removeActionByTag(actionTag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- Section: scheduling ---

void Node::scheduleKeyed(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance().getScheduler().schedule(this, key, std::move(callback), interval);
}

void Node::unscheduleKeyed(const std::string& key) { Director::getInstance().getScheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

bool Node::isDescendantOf(const Node* ancestor) const {
    // Starts at the node itself, so a node counts as its own descendant. A null ancestor gives
    // false, because the loop ends before comparing with null.
    for (const Node* node = this; node != nullptr; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

} // namespace engine
