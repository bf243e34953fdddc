// Image buttons and the menu that routes touches to them.
#include "engine/core/menu.h"

#include "engine/core/director.h"

namespace engine {

namespace {
std::function<void()> activationHook;
} // namespace

// --- Section: image button ---

ImageButton* ImageButton::create(Node* normal, Node* pressedPicture, Callback action) {
    return createWith<ImageButton>(
        [&](ImageButton& button) { return button.initWithImages(normal, pressedPicture, std::move(action)); });
}

bool ImageButton::initWithImages(Node* normal, Node* pressedPicture, Callback action) {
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
    if (!enabled) unpress();
}

bool ImageButton::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return true;
    return hitArea.size.width > 0.0f && hitArea.size.height > 0.0f && hitArea.containsPoint(local);
}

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
    if (!enabled || !callback) return;
    // The callback may remove this button and its whole screen; it lives until the call returns.
    RefPtr<Node> keep(this);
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
    listener->onTouchBegan = [this](Touch* touch) { return touchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch) { touchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch) { touchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch) { touchCancelled(touch); };
    Director::getInstance().getTouchDispatcher().addListener(listener.get(), this);
    return true;
}

void Menu::onExit() {
    if (trackedButton) trackedButton->unpress();
    trackedButton.reset();
    Node::onExit();
}

ImageButton* Menu::buttonAt(const Vec2& worldPoint) {
    const RefVector<Node>& buttons = sortedChildren();
    // Topmost first, as drawn.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        auto* button = dynamic_cast<ImageButton*>(buttons[i]);
        if (button == nullptr || !button->isVisible() || !button->isEnabled()) continue;
        if (button->hitTest(worldPoint)) return button;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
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
    if (over && !button->isPressed()) button->press();
    if (!over && button->isPressed()) button->unpress();
}

void Menu::touchEnded(Touch* touch) {
    RefPtr<ImageButton> button = trackedButton;
    trackedButton.reset();
    if (!button || button->getParent() != this) return;
    button->unpress();
    if (button->isEnabled() && button->isVisible() && isVisibleInTree() && button->hitTest(touch->getLocation()))
        button->activate();
}

void Menu::touchCancelled(Touch*) {
    if (trackedButton && trackedButton->getParent() == this) trackedButton->unpress();
    trackedButton.reset();
}

} // namespace engine
