// The first-run introduction: a box with a picture of explanatory text and a start button, laid
// over the main menu on the very first launch while the menu's input guard is up. Its members
// are non-owning pointers into its own subtree.
#pragma once

#include "engine/core/scene.h"

namespace engine {
class ImageButton;
class Menu;
class Sprite;
} // namespace engine

class FirstTimeScene : public engine::Layer {
public:
    // Null when the allocation or the initialisation fails.
    static FirstTimeScene* create();

    bool init() override;
    void layout();
    // The start button: the menu answers again at once, and the panel fades out and goes.
    void startAction(engine::Ref* sender);
    // Draws the eye to the start button: up to 1.2 and back over 0.2 s.
    void clickMe();
    // The menu's guard is up while an undismissed introduction is on screen. One that leaves it
    // undismissed (its menu replaced in the frame it was built, as a start straight into a run
    // does) takes the guard with it: it never comes back, so nothing else could lift the guard for
    // the menus that follow.
    void onEnter() override;
    void onExit() override;

    engine::Sprite* introBox = nullptr;
    engine::Sprite* docText = nullptr;
    engine::ImageButton* letsStartButton = nullptr;
    engine::Menu* introMenu = nullptr;

protected:
    // Made through create(), which hands the panel to reference counting.
    friend engine::RefAccess;
    FirstTimeScene() = default;

private:
    bool dismissed = false;
};
