// Menus of image buttons. A button shows a normal picture, and a pressed picture while a touch
// is down on it; it runs its callback when that touch ends on it. Disabled or invisible buttons
// do not take touches; fully transparent ones do, unless the button asks to be seen first.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/node.h"
#include "engine/core/touch.h"

namespace engine {

class ImageButton : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    // The pictures become children of the button; pressed may be null.
    static ImageButton* create(Node* normal, Node* pressed, Callback callback);
    const char* typeName() const override { return "ImageButton"; }

    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    bool isPressed() const { return pressed; }
    void setCallback(Callback value) { callback = std::move(value); }
    Node* getNormalImage() const { return normalImage; }
    Node* getPressedImage() const { return pressedImage; }
    // The button's own rectangle, or its extra hit area, contains the point (world coordinates).
    bool hitTest(const Vec2& worldPoint) const;
    // A rectangle in the button's own coordinates that takes touches besides its picture, so a
    // small picture can have a target a finger hits; what is drawn does not change. The picture
    // always takes touches too. An empty rectangle removes the extra area.
    void setHitArea(const Rect& local) { hitArea = local; }
    const Rect& getHitArea() const { return hitArea; }
    // A button that takes touches only once the player can see it: below this displayed opacity
    // it takes none (0, the start, lets a fully transparent button take them).
    void setTouchOpacity(std::uint8_t minimum) { touchOpacity = minimum; }
    // Enabled, visible, and at least as opaque as its touch opacity.
    bool takesTouches() const;

    // --- Section: finger-sized targets ---
    // Every button takes touches over at least this many density-independent pixels (the view's
    // density) each way: a target smaller than that grows about its own centre, kept within the
    // visible screen, and what is drawn does not change. 0, the start, grows nothing.
    static void setMinimumTarget(float dp);
    static float getMinimumTarget();
    // The bounds of what takes touches (the picture, the extra hit area and the growth above), in
    // the button's own coordinates and in world coordinates.
    Rect getTouchRect() const;
    Rect getTouchBox() const;

    void press();
    void unpress();
    // Runs the callback with the button as its sender, after the activation hook.
    void activate();
    // What every button does as it activates, before its own callback: a game's tap sound, so
    // that no button of any screen is left silent. Empty: nothing (the start state).
    static void setActivationHook(std::function<void()> hook);

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    ImageButton() = default;

protected:
    bool initWithImages(Node* normal, Node* pressedPicture, Callback action);

private:
    Node* normalImage = nullptr;
    Node* pressedImage = nullptr;
    Callback callback;
    Rect hitArea;
    std::uint8_t touchOpacity = 0;
    bool enabled = true;
    bool pressed = false;
};

class Menu : public Node {
public:
    static Menu* create();
    bool init() override;
    const char* typeName() const override { return "Menu"; }
    void onExit() override;
    ImageButton* getPressedButton() const { return trackedButton.get(); }

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Menu() = default;

private:
    ImageButton* buttonAt(const Vec2& worldPoint);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

    RefPtr<TouchListener> listener;
    // The button the claimed touch began on, kept alive in case a callback removes it meanwhile.
    RefPtr<ImageButton> trackedButton;
};

} // namespace engine
