// Single-touch input: the touch, listeners bound to a node with scene-graph priority, and the
// dispatcher that offers each new touch to listeners front to back until one claims it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id; }
    // Design coordinates, y up.
    const Vec2& getLocation() const { return location; }
    const Vec2& getStartLocation() const { return startLocation; }
    const Vec2& getPreviousLocation() const { return previousLocation; }
    void moveTo(const Vec2& point) {
        previousLocation = location;
        location = point;
    }

private:
    Touch(int touchId, const Vec2& point)
        : id(touchId), location(point), startLocation(point), previousLocation(point) {}
    int id = 0;
    Vec2 location;
    Vec2 startLocation;
    Vec2 previousLocation;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();
    // Returns true to claim the touch; the claimer alone gets its moves and its end.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    Node* getNode() const { return node; }
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }

private:
    friend class TouchDispatcher;
    TouchListener() = default;
    Node* node = nullptr; // not owned; the node removes its listeners when it goes away
    bool enabled = true;
    bool removed = false;
};

class TouchDispatcher {
public:
    // Binds a listener to a node; it hears touches while the node is in the running scene (or
    // the overlay), in the node's drawing order, topmost first.
    void addListener(TouchListener* listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(Node* node);
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners.size(); }

    // The roots whose trees decide the order: the running scene, then the overlay drawn above it.
    void setRoots(Node* scene, Node* overlay) {
        sceneRoot = scene;
        overlayRoot = overlay;
    }

    // One touch at a time: a second finger down while one is held is ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    bool hasActiveTouch() const { return static_cast<bool>(activeTouch); }

    // Listeners in dispatch order (topmost first); for tests and tools.
    std::vector<TouchListener*> listenersInDispatchOrder() const;

private:
    void finishTouch(int id, const Vec2& location, bool cancelled);
    void sweep();

    RefVector<TouchListener> listeners;
    RefPtr<Touch> activeTouch;
    RefPtr<TouchListener> claimer;
    Node* sceneRoot = nullptr;
    Node* overlayRoot = nullptr;
    int dispatching = 0;
};

} // namespace engine
