// Touch dispatch. The order of listeners is the drawing order of their nodes, recomputed for
// every new touch, so it always matches what the player sees.
#include "engine/core/touch.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/node.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) { return autoreleased(new (std::nothrow) Touch(id, location)); }

TouchListener* TouchListener::create() { return autoreleased(new (std::nothrow) TouchListener()); }

// Adding a listener that is already registered does nothing, so it keeps its first node and its
// place in the list.
void TouchDispatcher::addListener(TouchListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr || listeners.contains(listener)) return;
    listener->node = node;
    listener->removed = false;
    listeners.pushBack(listener);
}

// Marks the listener first and leaves the erasing to sweep, so a callback may remove any listener,
// itself included, while a dispatch is running.
void TouchDispatcher::removeListener(TouchListener* listener) {
    if (listener == nullptr) return;
    listener->removed = true;
    listener->node = nullptr;
    sweep();
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    for (TouchListener* listener : listeners) {
        if (listener->node == node) {
            listener->removed = true;
            listener->node = nullptr;
        }
    }
    sweep();
}

void TouchDispatcher::removeAllListeners() {
    // Forgetting the touch under way means its later moves and end are ignored; the claimer gets
    // no cancel callback.
    activeTouch.reset();
    claimer.reset();
    for (TouchListener* listener : listeners) {
        listener->removed = true;
        listener->node = nullptr;
    }
    sweep();
}

void TouchDispatcher::sweep() {
    // While a callback is running the marked listeners stay in the list; the dispatching method
    // sweeps again once its count is back down.
    if (dispatching > 0) return;
    // Collected first because erasing from listeners while looping over it would upset the
    // iteration.
    std::vector<TouchListener*> dead;
    for (TouchListener* listener : listeners)
        if (listener->removed) dead.push_back(listener);
    for (TouchListener* listener : dead)
        listeners.eraseObject(listener);
}

namespace {

// Numbers every node of a tree in drawing order: children below zero, the node, the rest.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& counter) {
    // Relies on the children coming sorted by ascending local z-order. With children at -1, 0 and
    // 2, none having children of their own, and the counter at 0, they get 0, 2 and 3 and the node
    // itself gets 1.
    const RefVector<Node>& children = node->sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i], order, counter);
    order[node] = counter++;
    for (; i < children.size(); ++i)
        numberInDrawingOrder(children[i], order, counter);
}

} // namespace

std::vector<TouchListener*> TouchDispatcher::listenersInDispatchOrder() const {
    std::unordered_map<const Node*, int> order;
    int counter = 0;
    if (sceneRoot != nullptr) numberInDrawingOrder(sceneRoot, order, counter);
    // The counter carries on from the scene, so every overlay node ranks above every scene node.
    if (overlayRoot != nullptr) numberInDrawingOrder(overlayRoot, order, counter);
    std::vector<std::pair<int, TouchListener*>> ranked;
    for (TouchListener* listener : listeners) {
        if (listener->removed || !listener->enabled || listener->node == nullptr) continue;
        auto found = order.find(listener->node);
        if (found == order.end()) continue; // not in a tree that is on screen
        ranked.emplace_back(found->second, listener);
    }
    // Highest number first, so the node drawn last is asked first. Listeners on the same node tie,
    // and the stable sort keeps them in the order they were added.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TouchListener*> result;
    result.reserve(ranked.size());
    for (const auto& entry : ranked)
        result.push_back(entry.second);
    return result;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    // One touch at a time: a second finger is ignored until the first touch ends, is cancelled or
    // goes unclaimed.
    if (activeTouch) return;
    RefPtr<Touch> touch(Touch::create(id, location));
    activeTouch = touch;
    // Keep every candidate alive: a claimer's callback may tear down the others' screens.
    std::vector<RefPtr<TouchListener>> candidates;
    for (TouchListener* listener : listenersInDispatchOrder())
        candidates.emplace_back(listener);
    ++dispatching;
    for (const RefPtr<TouchListener>& listener : candidates) {
        // Checked again here because the callback of an earlier candidate may have removed this
        // one since the list was built.
        if (listener->removed || listener->node == nullptr || !listener->onTouchBegan) continue;
        RefPtr<Node> keepNode(listener->node);
        if (listener->onTouchBegan(touch.get())) {
            claimer = listener;
            break;
        }
    }
    --dispatching;
    sweep();
    // A touch nobody claimed is dropped at once, so its moves and end are ignored and another
    // touch can begin.
    if (!claimer) activeTouch.reset();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    if (!activeTouch || activeTouch->getId() != id) return;
    RefPtr<Touch> touch = activeTouch;
    touch->moveTo(location);
    // A local reference, since the callback may clear claimer through removeAllListeners.
    RefPtr<TouchListener> listener = claimer;
    if (!listener || listener->removed || listener->node == nullptr || !listener->onTouchMoved) return;
    RefPtr<Node> keepNode(listener->node);
    ++dispatching;
    listener->onTouchMoved(touch.get());
    --dispatching;
    sweep();
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }

void TouchDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void TouchDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    if (!activeTouch || activeTouch->getId() != id) return;
    RefPtr<Touch> touch = activeTouch;
    RefPtr<TouchListener> listener = claimer;
    // Cleared before the callback runs, so the handler finds the dispatcher free for a new touch;
    // the local references keep this touch and its listener alive.
    activeTouch.reset();
    claimer.reset();
    touch->moveTo(location);
    if (!listener || listener->removed || listener->node == nullptr) return;
    const auto& handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
    if (!handler) return;
    // Calls a copy, so a handler that replaces or clears the listener's callback does not destroy
    // the function it is running in.
    std::function<void(Touch*)> call = handler;
    RefPtr<Node> keepNode(listener->node);
    ++dispatching;
    call(touch.get());
    --dispatching;
    sweep();
}

} // namespace engine
