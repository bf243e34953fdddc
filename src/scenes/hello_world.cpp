// The white layer that hosts the main menu, and the menu scene built around it.
#include "scenes/hello_world.h"

#include "engine/core/ref.h"
#include "scenes/main_scene.h"

engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    if (HelloWorld* layer = HelloWorld::create()) scene->addChild(layer, 0);
    return scene;
}

HelloWorld* HelloWorld::create() { return engine::createInitialised<HelloWorld>(); }

bool HelloWorld::init() {
    if (!initWithColor(engine::Color4B{255, 255, 255, 255})) return false;
    // Named after its class so that a tree dump reads like the code.
    setName("HelloWorld");

    if (MainScene* menu = MainScene::create()) addChild(menu, 0);

    return true;
}
