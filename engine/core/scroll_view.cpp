// The scroll view's touches (a drag scrolls, a tap presses the button under it) and the placing of
// its container for the offset, which is kept between the two ends.
#include "engine/core/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Depth first, topmost first, as drawn.
ImageButton* findButton(Node* root, const Vec2& worldPoint) {
    const RefVector<Node>& children = root->sortedChildren();
    for (std::size_t i = children.size(); i-- > 0;) {
        Node* child = children[i];
        if (!child->isVisible()) continue;
        if (ImageButton* inner = findButton(child, worldPoint)) return inner;
        auto* button = dynamic_cast<ImageButton*>(child);
        if (button != nullptr && button->isEnabled() && button->hitTest(worldPoint)) return button;
    }
    return nullptr;
}

} // namespace

ScrollView* ScrollView::create(const Size& viewSize) {
    return createWith<ScrollView>([&viewSize](ScrollView& view) {
        if (!view.init()) return false;
        view.setContentSize(viewSize);
        view.setContentHeight(viewSize.height);
        return true;
    });
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    Node* made = Node::create();
    if (made == nullptr) return false;
    container = made;
    container->setName("scrollContainer");
    container->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(container);
    ColorLayer* bar = ColorLayer::create(Color4B{255, 255, 255, 150});
    if (bar == nullptr) return false;
    scrollBar = bar;
    scrollBar->setName("scrollBar");
    addChild(scrollBar, 1);
    schedule(&ScrollView::step, 0.0f);
    listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch* touch) { return touchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch) { touchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch) { touchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch) { touchCancelled(touch); };
    Director::getInstance().getTouchDispatcher().addListener(listener.get(), this);
    return true;
}

void ScrollView::onExit() {
    if (trackedButton) trackedButton->unpress();
    trackedButton.reset();
    tracking = false;
    dragging = false;
    flingSpeed = 0.0f;
    Node::onExit();
}

// --- Section: the offset ---

void ScrollView::setContentHeight(float height) {
    const float viewHeight = getContentSize().height;
    // A NaN or a height below the view's shows the content from its top, unscrollable.
    const float shown = std::isfinite(height) ? std::max(height, viewHeight) : viewHeight;
    container->setContentSize(Size(getContentSize().width, shown));
    setScrollOffset(scrollOffset);
}

float ScrollView::getContentHeight() const { return container->getContentSize().height; }

float ScrollView::maxScroll() const { return std::max(0.0f, getContentHeight() - getContentSize().height); }

void ScrollView::setScrollOffset(float offset) {
    scrollOffset = std::isfinite(offset) ? std::clamp(offset, 0.0f, maxScroll()) : 0.0f;
    placeContainer();
}

void ScrollView::placeContainer() {
    // The container's top sits at the view's top when the offset is 0.
    container->setPosition(0.0f, getContentSize().height - getContentHeight() + scrollOffset);
    placeScrollBar();
}

void ScrollView::placeScrollBar() {
    if (scrollBar == nullptr) return;
    const Size& box = getContentSize();
    const float content = getContentHeight();
    scrollBar->setVisible(maxScroll() > 0.0f && content > 0.0f);
    if (!scrollBar->isVisible()) return;
    // As tall as the share of the list the box shows, never too short to see; at the top for the
    // top of the list, at the foot for its end.
    const float width = scrollBarRoom() / 2.0f;
    const float height = std::max(2.0f * width, box.height * box.height / content);
    const float travel = box.height - height;
    scrollBar->setContentSize(Size(width, height));
    scrollBar->setPosition(box.width - 1.5f * width, travel * (1.0f - scrollOffset / maxScroll()));
}

float ScrollView::scrollBarRoom() const { return 2.0f * std::max(3.0f, getContentSize().width / 80.0f); }

// --- Section: flinging ---

void ScrollView::step(float dt) {
    if (!(dt > 0.0f)) return;
    if (dragging) {
        // Mostly the latest frame's speed, so that a finger that stopped before letting go flings
        // little or nothing.
        const float speed = draggedSinceFrame / dt;
        dragSpeed = dragMeasured ? 0.7f * speed + 0.3f * dragSpeed : speed;
        dragMeasured = true;
        draggedSinceFrame = 0.0f;
        return;
    }
    if (flingSpeed == 0.0f) return;
    const float before = scrollOffset;
    setScrollOffset(scrollOffset + flingSpeed * dt);
    flingSpeed *= std::exp(-dt / kFlingTimeConstant);
    // An end reached, or too slow to see: it stops.
    if (scrollOffset == before || std::fabs(flingSpeed) < kLeastFlingSpeed) flingSpeed = 0.0f;
}

// --- Section: touches ---

bool ScrollView::containsWorldPoint(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

ImageButton* ScrollView::buttonAt(const Vec2& worldPoint) const {
    // Rows scrolled out of the box are not drawn there, so they cannot be hit there either.
    if (!containsWorldPoint(worldPoint)) return nullptr;
    return findButton(container, worldPoint);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (tracking || !isVisibleInTree() || !containsWorldPoint(touch->getLocation())) return false;
    tracking = true;
    dragging = false;
    // A finger on a flinging list stops it where it is, and presses nothing: it aimed at a moving row.
    const bool stoppedAFling = flingSpeed != 0.0f;
    flingSpeed = 0.0f;
    dragSpeed = 0.0f;
    dragMeasured = false;
    draggedSinceFrame = 0.0f;
    trackedButton = stoppedAFling ? nullptr : buttonAt(touch->getLocation());
    if (trackedButton) trackedButton->press();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracking) return;
    const Vec2 from = touch->getStartLocation();
    const Vec2 to = touch->getLocation();
    if (!dragging && std::hypot(to.x - from.x, to.y - from.y) > kDragDistance) {
        // A drag scrolls and presses nothing.
        dragging = true;
        if (trackedButton) trackedButton->unpress();
        trackedButton.reset();
    }
    if (!dragging) return;
    // Dragging up shows what lies further down; the view's scale turns world units into its own.
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 now = convertToNodeSpace(to);
    setScrollOffset(scrollOffset + (now.y - previous.y));
    draggedSinceFrame += now.y - previous.y;
}

void ScrollView::touchEnded(Touch* touch) {
    if (!tracking) return;
    tracking = false;
    // A drag measured over at least one frame flings on at its speed, if it was moving.
    if (dragging && dragMeasured && std::fabs(dragSpeed) >= kLeastFlingSpeed)
        flingSpeed = std::clamp(dragSpeed, -kMostFlingSpeed, kMostFlingSpeed);
    dragging = false;
    RefPtr<ImageButton> button = trackedButton;
    trackedButton.reset();
    if (!button) return;
    button->unpress();
    if (button->isDescendantOf(container) && button->isEnabled() && button->isVisibleInTree() &&
        buttonAt(touch->getLocation()) == button.get())
        button->activate();
}

void ScrollView::touchCancelled(Touch*) {
    tracking = false;
    dragging = false;
    if (trackedButton) trackedButton->unpress();
    trackedButton.reset();
}

} // namespace engine
