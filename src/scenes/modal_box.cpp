// The shade, the box and the touch guard of the game's modal panels.
#include "scenes/modal_box.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"

namespace ModalBox {

// Two independent helpers that a panel calls while it builds itself: one registers a touch
// listener bound to the panel, the other adds scenery as its children. The claim is decided afresh
// for each touch from the panel's visibility in the tree, so hiding the panel or a parent of it
// lets touches through again.
bool swallowTouches(engine::Node* panel) {
    engine::TouchListener* swallow = engine::TouchListener::create();
    if (swallow == nullptr) return false;
    // The listener belongs to the panel and goes with it.
    swallow->onTouchBegan = [panel](engine::Touch*) { return panel->isVisibleInTree(); };
    engine::Director::getInstance().getTouchDispatcher().addListener(swallow, panel);
    return true;
}

engine::Sprite* addShadeAndBox(engine::Node* panel, const std::string& prefix, float heightScale) {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    if (engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 140})) {
        shade->setName(prefix + "Shade");
        shade->setPosition(origin);
        panel->addChild(shade, 0);
    }
    // A shade that cannot be made is skipped, but a missing box returns null with the shade
    // already on the panel.
    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    if (box == nullptr) return nullptr;
    box->setName(prefix + "Box");
    box->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    box->setScale(1.0f, heightScale);
    panel->addChild(box, 1);
    return box;
}

} // namespace ModalBox
