// The menu scene's host layer: an opaque white colour layer under the main menu, and the
// builder of the menu scene that the launch and the game-over panel's home button both run.
#pragma once

#include "engine/core/scene.h"

class HelloWorld : public engine::ColorLayer {
public:
    // A new scene holding one HelloWorld layer at z-order 0, autoreleased and not yet running.
    static engine::Scene* createScene();
    // Null when the allocation or the initialisation fails.
    static HelloWorld* create();

    bool init() override;

protected:
    // Made through create(), which hands the layer to reference counting.
    friend engine::RefAccess;
    HelloWorld() = default;
};
