// A scene of the host's own for its end-to-end and window tests: an option button in the grid
// menu, a hint button, a home button and a hidden back button, each logging when it fires, so
// that a test can tell that a click or a key reached the right callback. Not part of the game.
#pragma once

#include <functional>

#include "engine/core/scene.h"

class ButtonTestScene : public engine::Scene {
public:
    // The grid menu's tag, as the quiz screen uses it, and the option button's grid position.
    static constexpr int kGridMenuTag = 20;
    static constexpr int kButtonTag = 5;

    // `afterPress` runs after the centre button has logged "button pressed" (may be empty).
    static ButtonTestScene* create(std::function<void()> afterPress);
    bool init() override;

protected:
    // Made through create(), which hands the scene to reference counting.
    ButtonTestScene() = default;

private:
    std::function<void()> afterPress;
};
