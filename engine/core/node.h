// The scene-graph node: transform, opacity and tint, children in drawing order, and the
// node's timed actions, schedules and touch listeners, which all die with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/safe_area.h"
#include "engine/core/types.h"

namespace engine {

class Action;
class FrameBatch;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // Nodes alive in the process, of every type: what a soak or a leak check compares between runs.
    static std::size_t liveCount();

    virtual bool init();
    // The class name written in tree dumps.
    virtual const char* typeName() const { return "Node"; }

    // --- Section: hierarchy ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // With clean-up the child's actions and schedules stop; without, they wait to resume.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in the order they were added; see sortedChildren() for drawing order.
    const RefVector<Node>& getChildren() const { return children; }
    // Children in drawing order: ascending z-order, then order of addition.
    const RefVector<Node>& sortedChildren();
    std::size_t getChildrenCount() const { return children.size(); }
    Node* getParent() const { return parent; }

    // --- Section: properties ---
    void setPosition(const Vec2& value) { change(position, value); }
    void setPosition(float x, float y) { change(position, Vec2(x, y)); }
    const Vec2& getPosition() const { return position; }
    void setPositionX(float x) { change(position.x, x); }
    void setPositionY(float y) { change(position.y, y); }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setAnchorPoint(const Vec2& value) { change(anchorPoint, value); }
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height};
    }
    virtual void setContentSize(const Size& value) { change(contentSize, value); }
    const Size& getContentSize() const { return contentSize; }
    void setScale(float value) { setScale(value, value); }
    void setScale(float x, float y) {
        change(scaleX, x);
        change(scaleY, y);
    }
    void setScaleX(float value) { change(scaleX, value); }
    void setScaleY(float value) { change(scaleY, value); }
    // The x scale; nodes scaled unevenly should be read through getScaleX and getScaleY.
    float getScale() const { return scaleX; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // Degrees, clockwise positive.
    void setRotation(float degrees) { change(rotation, degrees); }
    float getRotation() const { return rotation; }
    virtual void setOpacity(std::uint8_t value) { change(opacity, value); }
    std::uint8_t getOpacity() const { return opacity; }
    // Own opacity, times the parent's displayed opacity when the parent cascades opacity.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { change(cascadeOpacity, enabled); }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    virtual void setColor(const Color3B& value) { change(color, value); }
    const Color3B& getColor() const { return color; }
    void setVisible(bool value) { change(visible, value); }
    bool isVisible() const { return visible; }
    // This node is `ancestor` or lies in its subtree.
    bool isDescendantOf(const Node* ancestor) const;
    // Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    // A paused node's actions and schedules, and those of its whole subtree, stand still and go on
    // from where they stood when it resumes; a frame spent paused never reaches them.
    void setPaused(bool value) { paused = value; }
    bool isPaused() const { return paused; }
    // This node or one of its ancestors is paused.
    bool isPausedInTree() const;
    void setLocalZOrder(int value);
    int getLocalZOrder() const { return localZOrder; }
    void setTag(int value) { tag = value; }
    int getTag() const { return tag; }
    void setName(const std::string& value) { name = value; }
    const std::string& getName() const { return name; }

    // How the node keeps to the safe area when it changes (engine/core/safe_area.h). Not drawn.
    const SafeAreaPin& getSafeAreaPin() const { return safeAreaPin; }
    void setSafeAreaPin(const SafeAreaPin& pin) { safeAreaPin = pin; }

    // --- Section: geometry ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
    // The content rectangle under the node's own transform, in the parent's coordinates.
    Rect getBoundingBox() const;
    // The content rectangle in world coordinates.
    Rect getWorldBoundingBox() const;

    // --- Section: drawing ---
    // Appends what this node itself shows, not its children, to the frame's batch: `toPixels` maps
    // its content box to the target's pixels, `displayedOpacity` is its opacity as shown (never 0
    // here). A plain node shows nothing.
    virtual void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity);
    // Counts the changes to anything drawn, in every node: what a renderer drew is still what the
    // tree shows while this number stays the same.
    static std::uint64_t drawnRevision();
    // Says that something drawn changed; every setter of a drawn property calls it, when the value
    // really changes.
    static void markDrawnChanged();
    // Whether the children are drawn only inside this node's content box (a scroll view's rows).
    virtual bool clipsChildren() const { return false; }

    // --- Section: life cycle ---
    // Called when the node joins, and leaves, the running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running; }
    // Stops the actions and schedules of this node and of its whole subtree.
    virtual void cleanup();

    // --- Section: actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int actionTag);
    std::size_t getNumberOfRunningActions() const;

    // --- Section: scheduling ---
    // Calls the member function every interval seconds (every frame for 0), with the time
    // since its previous call. Scheduling the same function again changes its interval.
    template <class T> void schedule(void (T::*function)(float), float interval) {
        T* self = static_cast<T*>(this);
        scheduleKeyed([self, function](float dt) { (self->*function)(dt); }, interval, memberKey(function));
    }
    template <class T> void unschedule(void (T::*function)(float)) { unscheduleKeyed(memberKey(function)); }
    bool isScheduled(const std::string& key) const;
    template <class T> bool isScheduled(void (T::*function)(float)) const { return isScheduled(memberKey(function)); }
    void scheduleKeyed(std::function<void(float)> callback, float interval, const std::string& key);
    void unscheduleKeyed(const std::string& key);
    void unscheduleAllCallbacks();

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Node();

    // Sets a drawn property, counting a change only when the value differs.
    template <class T> static void change(T& property, const T& value) {
        if (property == value) return;
        property = value;
        markDrawnChanged();
    }

private:
    template <class F> static std::string memberKey(F function) {
        std::string key(sizeof(F), '\0');
        std::memcpy(key.data(), &function, sizeof(F));
        return key;
    }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Vec2 position;
    Vec2 anchorPoint;
    Size contentSize;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    std::uint8_t opacity = 255;
    Color3B color;
    bool cascadeOpacity = false;
    bool visible = true;
    bool paused = false;
    int localZOrder = 0;
    int tag = -1;
    std::string name;
    unsigned orderOfArrival = 0;
    bool running = false;
    bool childrenSorted = true;
    Node* parent = nullptr;
    RefVector<Node> children;
    SafeAreaPin safeAreaPin;
};

} // namespace engine
