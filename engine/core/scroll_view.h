// A vertical scroll view: a box that shows a window onto a taller container, draws the container's
// nodes only inside its box, and scrolls it with a drag, never past either end. A drag let go while
// moving flings on and slows to a stop, driven by the frames' time. A bar at the box's right edge
// shows that there is more and where the box stands. A touch that ends where it began (no drag) is
// a tap on the container's image button under it; buttons go straight into the container, not into
// a menu, so that the view sees every touch first.
#pragma once

#include "engine/core/node.h"
#include "engine/core/touch.h"

namespace engine {

class ImageButton;

class ScrollView : public Node {
public:
    // A touch that moves farther than this, in design units, from where it went down is a drag.
    static constexpr float kDragDistance = 12.0f;
    // A fling's speed falls by e in this many seconds; below the least speed it stops (design
    // units a second), and it never starts faster than the most.
    static constexpr float kFlingTimeConstant = 0.325f;
    static constexpr float kLeastFlingSpeed = 60.0f;
    static constexpr float kMostFlingSpeed = 12000.0f;

    // A view of that size, its container as tall as the view until told otherwise.
    static ScrollView* create(const Size& viewSize);
    bool init() override;
    const char* typeName() const override { return "ScrollView"; }
    bool clipsChildren() const override { return true; }
    void onExit() override;

    // What scrolls: rows are laid out in its coordinates, (0, 0) its bottom-left, its top at the
    // content height.
    Node* getContainer() const { return container; }
    // The height of everything in the container; never less than the view's.
    void setContentHeight(float height);
    float getContentHeight() const;

    // How far the content has moved up from its top showing: 0 shows the top, maxScroll() the bottom.
    void setScrollOffset(float offset);
    float getScrollOffset() const { return scrollOffset; }
    float maxScroll() const;

    bool isDragging() const { return dragging; }
    bool isFlinging() const { return flingSpeed != 0.0f; }
    // The bar that shows where the box stands in the list; hidden while everything fits.
    Node* getScrollBar() const { return scrollBar; }
    // How much of the box's width at its right edge the bar takes, its margins included: rows
    // that stop short of it are never drawn under it.
    float scrollBarRoom() const;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    ScrollView() = default;

private:
    // The container's enabled, visible image button under the point, inside the view's box.
    ImageButton* buttonAt(const Vec2& worldPoint) const;
    bool containsWorldPoint(const Vec2& worldPoint) const;
    void placeContainer();
    void placeScrollBar();
    // Each frame: the drag's speed is measured, or the fling moves on.
    void step(float dt);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

    Node* container = nullptr; // a child, owned by the tree
    Node* scrollBar = nullptr; // a child, owned by the tree
    RefPtr<TouchListener> listener;
    // The button the touch went down on, kept alive in case its row goes meanwhile.
    RefPtr<ImageButton> trackedButton;
    float scrollOffset = 0.0f;
    // The drag's distance since the last frame, its smoothed speed, and whether a frame has
    // measured it yet; a fling's speed (0: none).
    float draggedSinceFrame = 0.0f;
    float dragSpeed = 0.0f;
    bool dragMeasured = false;
    float flingSpeed = 0.0f;
    bool tracking = false;
    bool dragging = false;
};

} // namespace engine
