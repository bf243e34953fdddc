// Image buttons and the menu that routes touches to them.
#include "engine/core/menu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/director.h"
#include "engine/core/view.h"

namespace engine {

namespace {

// Works out which image button a touch lands on and runs that button's callback when the touch
// ends on it. The menu's began handler picks the topmost button under the touch and tracks it; the
// moved, ended and cancelled handlers then act on that button alone. Hit testing goes through the
// button's own coordinates, with an optional growth to a minimum size measured in world units. The
// activation hook and that minimum are held once here and shared by the buttons of every menu.
std::function<void()> activationHook;
float minimumTargetDp = 0.0f;

Rect unionOf(const Rect& a, const Rect& b) {
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    return Rect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left, std::max(a.getMaxY(), b.getMaxY()) - bottom);
}

// Grows [low, low + length] about its middle to `wanted`, then shifts it back inside
// [limitLow, limitHigh] where it crossed one of them (as far as it fits).
void growWithin(float& low, float& length, float wanted, float limitLow, float limitHigh) {
    // Written as a negation so that a NaN on either side also leaves the range alone.
    if (!(length < wanted)) return;
    // With low 10, length 20 and wanted 48, low becomes -4; a lower limit of 0 then shifts the
    // range to 0..48.
    low -= (wanted - length) / 2.0f;
    length = wanted;
    if (low + length > limitHigh) low = limitHigh - length;
    // Checked last, so a range longer than the limits lines up with the low one and runs past the
    // high one.
    if (low < limitLow) low = limitLow;
}

} // namespace

// --- Section: image button ---

ImageButton* ImageButton::create(Node* normal, Node* pressedPicture, Callback action) {
    return createWith<ImageButton>(
        [&](ImageButton& button) { return button.initWithImages(normal, pressedPicture, std::move(action)); });
}

bool ImageButton::initWithImages(Node* normal, Node* pressedPicture, Callback action) {
    // Refused before anything changes: the size comes from this picture, and press() and unpress()
    // switch it without a null check when there is a pressed one.
    if (normal == nullptr) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normalImage = normal;
    pressedImage = pressedPicture;
    callback = std::move(action);
    normal->setAnchorPoint(Vec2(0.0f, 0.0f));
    normal->setPosition(0.0f, 0.0f);
    addChild(normal);
    if (pressedPicture != nullptr) {
        pressedPicture->setAnchorPoint(Vec2(0.0f, 0.0f));
        pressedPicture->setPosition(0.0f, 0.0f);
        pressedPicture->setVisible(false);
        addChild(pressedPicture);
    }
    setContentSize(normal->getContentSize());
    // The pictures fade with the button.
    setCascadeOpacityEnabled(true);
    return true;
}

void ImageButton::setEnabled(bool value) {
    enabled = value;
    // Disabling in the middle of a touch restores the normal picture at once.
    if (!enabled) unpress();
}

bool ImageButton::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return true;
    if (hitArea.size.width > 0.0f && hitArea.size.height > 0.0f && hitArea.containsPoint(local)) return true;
    // Skipped while no minimum is set, so the gap between the picture and a detached hit area
    // takes touches only with one.
    return minimumTargetDp > 0.0f && getTouchRect().containsPoint(local);
}

bool ImageButton::takesTouches() const {
    // With a touch opacity of 128, a displayed opacity of 127 takes no touch and 128 does.
    return enabled && isVisible() && (touchOpacity == 0 || getDisplayedOpacity() >= touchOpacity);
}

// Negative, infinite and NaN sizes all become 0, which turns the growth off.
void ImageButton::setMinimumTarget(float dp) { minimumTargetDp = std::isfinite(dp) && dp > 0.0f ? dp : 0.0f; }

float ImageButton::getMinimumTarget() { return minimumTargetDp; }

Rect ImageButton::getTouchRect() const {
    const Size& size = getContentSize();
    Rect rect(0.0f, 0.0f, size.width, size.height);
    if (hitArea.size.width > 0.0f && hitArea.size.height > 0.0f) rect = unionOf(rect, hitArea);
    Director& director = Director::getInstance();
    const View* view = director.getView();
    if (minimumTargetDp <= 0.0f || view == nullptr) return rect;
    // A minimum of 48 at 1.5 design units per pixel asks for 72 units in world coordinates.
    const float wanted = minimumTargetDp * view->getDesignUnitsPerDp();
    const AffineTransform toWorld = getNodeToWorldTransform();
    // The length of each transformed axis gives its scale whatever the rotation.
    const float scaleX = std::hypot(toWorld.a, toWorld.b);
    const float scaleY = std::hypot(toWorld.c, toWorld.d);
    // Both scales are divided by below, so a button flattened to nothing keeps its ungrown
    // rectangle.
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f)) return rect;
    // A turned button grows about its centre; an upright one also keeps its growth on screen,
    // where a finger can reach all of it.
    const bool upright = toWorld.b == 0.0f && toWorld.c == 0.0f;
    const Vec2 origin = director.getVisibleOrigin();
    const Size visible = director.getVisibleSize();
    const float infinity = std::numeric_limits<float>::infinity();
    float left = toWorld.a * rect.getMinX() + toWorld.tx;
    float width = rect.size.width * scaleX;
    float bottom = toWorld.d * rect.getMinY() + toWorld.ty;
    float height = rect.size.height * scaleY;
    // A mirrored button comes here too: under a negative scale the mapped minimum edge would be
    // its right or top one.
    if (!upright || toWorld.a < 0.0f || toWorld.d < 0.0f) {
        // Grown in the button's own coordinates, about its middle.
        float localLeft = rect.getMinX();
        float localWidth = rect.size.width;
        float localBottom = rect.getMinY();
        float localHeight = rect.size.height;
        // Infinite limits switch the shift off; 72 world units at scale 2 are 36 of the button's
        // own.
        growWithin(localLeft, localWidth, wanted / scaleX, -infinity, infinity);
        growWithin(localBottom, localHeight, wanted / scaleY, -infinity, infinity);
        return Rect(localLeft, localBottom, localWidth, localHeight);
    }
    growWithin(left, width, wanted, origin.x, origin.x + visible.width);
    growWithin(bottom, height, wanted, origin.y, origin.y + visible.height);
    // Undoes the upright mapping: with a scale of 2 and an offset of 100, a world left of 90 is -5
    // in the button.
    return Rect((left - toWorld.tx) / toWorld.a, (bottom - toWorld.ty) / toWorld.d, width / scaleX, height / scaleY);
}

Rect ImageButton::getTouchBox() const { return getNodeToWorldTransform().apply(getTouchRect()); }

void ImageButton::press() {
    pressed = true;
    if (pressedImage != nullptr) {
        pressedImage->setVisible(true);
        normalImage->setVisible(false);
    }
}

void ImageButton::unpress() {
    pressed = false;
    if (pressedImage != nullptr) {
        pressedImage->setVisible(false);
        normalImage->setVisible(true);
    }
}

void ImageButton::activate() {
    // A button that is disabled or has no callback does not run the activation hook either.
    if (!enabled || !callback) return;
    // The callback may remove this button and its whole screen; it lives until the call returns.
    RefPtr<Node> keep(this);
    // Copied before the hook runs, so a hook or callback that calls setCallback() changes the next
    // activation, not this one.
    Callback action = callback;
    if (activationHook) {
        // A copy, in case the hook replaces itself.
        const std::function<void()> hook = activationHook;
        hook();
    }
    action(this);
}

void ImageButton::setActivationHook(std::function<void()> hook) { activationHook = std::move(hook); }

// --- Section: menu ---

Menu* Menu::create() { return createInitialised<Menu>(); }

bool Menu::init() {
    setContentSize(Director::getInstance().getVisibleSize());
    listener = TouchListener::create();
    // The handlers hold the menu as a plain pointer, so none may be called once the menu is gone.
    listener->onTouchBegan = [this](Touch* touch) { return touchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch) { touchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch) { touchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch) { touchCancelled(touch); };
    Director::getInstance().getTouchDispatcher().addListener(listener.get(), this);
    return true;
}

void Menu::onExit() {
    // Leaving the scene during a touch lets the button go, so it does not come back pressed and
    // the touch's end fires nothing.
    if (trackedButton) trackedButton->unpress();
    trackedButton.reset();
    Node::onExit();
}

ImageButton* Menu::buttonAt(const Vec2& worldPoint) {
    const RefVector<Node>& buttons = sortedChildren();
    // Topmost first, as drawn.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        auto* button = dynamic_cast<ImageButton*>(buttons[i]);
        // Other nodes and buttons that refuse touches are passed over, so a button beneath them
        // can still be hit.
        if (button == nullptr || !button->takesTouches()) continue;
        if (button->hitTest(worldPoint)) return button;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused while a button is tracked.
    if (trackedButton || !isVisibleInTree()) return false;
    ImageButton* button = buttonAt(touch->getLocation());
    if (button == nullptr) return false;
    trackedButton = button;
    button->press();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    ImageButton* button = trackedButton.get();
    if (button == nullptr || button->getParent() != this) return;
    // Only the button the touch began on can fire; leaving it lets go, coming back presses again.
    const bool over = button->isEnabled() && button->isVisible() && button->hitTest(touch->getLocation());
    // Acts only when the touch crosses the button's edge, not on every move.
    if (over && !button->isPressed()) button->press();
    if (!over && button->isPressed()) button->unpress();
}

void Menu::touchEnded(Touch* touch) {
    RefPtr<ImageButton> button = trackedButton;
    // Cleared before the callback runs, so the menu is already free for a new touch; the local
    // reference keeps the button alive.
    trackedButton.reset();
    if (!button || button->getParent() != this) return;
    button->unpress();
    // Touch opacity is not asked again here: it decides only where a touch may begin.
    if (button->isEnabled() && button->isVisible() && isVisibleInTree() && button->hitTest(touch->getLocation()))
        button->activate();
}

void Menu::touchCancelled(Touch*) {
    if (trackedButton && trackedButton->getParent() == this) trackedButton->unpress();
    trackedButton.reset();
}

} // namespace engine
