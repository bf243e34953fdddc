// The host's test scene: three buttons made of colour layers, so it needs no sprite sheet.
#include "desktop/button_test_scene.h"

#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"

namespace {

// Builds a button from two plain layers of the same size, the pressed one with each colour channel
// at five eighths: blue 200 becomes 125 and green 90 becomes 56, as the division drops the
// fraction. Alpha is kept. Gives null when a layer or the button cannot be made, so callers must
// test the result before placing it.
engine::ImageButton* makeButton(const engine::Size& size, const engine::Color4B& fill, const std::string& name,
                                engine::ImageButton::Callback callback) {
    engine::ColorLayer* normal = engine::ColorLayer::create(fill);
    engine::ColorLayer* pressed = engine::ColorLayer::create(
        engine::Color4B{static_cast<std::uint8_t>(fill.r * 5 / 8), static_cast<std::uint8_t>(fill.g * 5 / 8),
                        static_cast<std::uint8_t>(fill.b * 5 / 8), fill.a});
    if (normal == nullptr || pressed == nullptr) return nullptr;
    normal->setContentSize(size);
    pressed->setContentSize(size);
    engine::ImageButton* button = engine::ImageButton::create(normal, pressed, std::move(callback));
    if (button != nullptr) button->setName(name);
    return button;
}

} // namespace

// Gives null on failure, with the half-built scene deleted here, since it joins the autorelease
// pool only once init has succeeded. The caller must retain the scene or hand it to an owner that
// does.
ButtonTestScene* ButtonTestScene::create(std::function<void()> afterPress) {
    auto* scene = new (std::nothrow) ButtonTestScene();
    if (scene == nullptr) return nullptr;
    scene->afterPress = std::move(afterPress);
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ButtonTestScene::init() {
    if (!Scene::init()) return false;
    setName("ButtonTestScene");
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();

    // Both generators the game draws from, so that a test can see --seed reach each of them.
    const int engineDraw = engine::randomInt(0, 999999999);
    const int libraryDraw = engine::systemRandom();
    engine::log("button scene: engine random %d, rand %d", engineDraw, libraryDraw);

    // Depth -1 keeps the white layer behind both menus, which sit at 0. The scene still works
    // without it, so a failure here is passed over, while a missing menu ends init.
    if (engine::ColorLayer* background = engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255}))
        addChild(background, -1);

    engine::Menu* grid = engine::Menu::create();
    engine::Menu* controls = engine::Menu::create();
    if (grid == nullptr || controls == nullptr) return false;
    // The middle button is found by tags in two steps: this menu among the scene's children, then
    // kButtonTag among the menu's.
    grid->setTag(kGridMenuTag);
    addChild(grid, 0);
    addChild(controls, 0);

    // On a visible area of 480 by 800 this is 160 by 100, and the smaller buttons are 120 wide.
    const engine::Size buttonSize(visible.width / 3.0f, visible.height / 8.0f);
    engine::ImageButton* centre =
        makeButton(buttonSize, engine::Color4B{40, 90, 200, 255}, "testButton", [this](engine::Ref*) {
            engine::log("button pressed");
            // Looked up at the press, not when the button is made. An empty function is allowed
            // and skipped, as calling one would throw.
            if (afterPress) afterPress();
        });
    const engine::Size smallSize(visible.width / 4.0f, visible.height / 12.0f);
    engine::ImageButton* hint = makeButton(smallSize, engine::Color4B{60, 170, 60, 255}, "hintButton",
                                           [](engine::Ref*) { engine::log("hint pressed"); });
    engine::ImageButton* home = makeButton(smallSize, engine::Color4B{200, 120, 40, 255}, "homeButton",
                                           [](engine::Ref*) { engine::log("home pressed"); });
    // Hidden: Escape must pass over it to the home button.
    engine::ImageButton* back = makeButton(smallSize, engine::Color4B{200, 40, 40, 255}, "backButton",
                                           [](engine::Ref*) { engine::log("back pressed"); });
    if (centre == nullptr || hint == nullptr || home == nullptr || back == nullptr) return false;

    centre->setTag(kButtonTag);
    centre->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    grid->addChild(centre);
    hint->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 10.0f);
    controls->addChild(hint);
    home->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height * 9.0f / 10.0f);
    controls->addChild(home);
    // Level with the home button but clear of it: at a width of 480 their positions are 60 and
    // 240, 180 apart for buttons 120 wide.
    back->setPosition(origin.x + visible.width / 8.0f, origin.y + visible.height * 9.0f / 10.0f);
    back->setVisible(false);
    controls->addChild(back);
    return true;
}
