// Fixture of the tests that build whole menu scenes: launches a menu as the launch or the home
// button would, finds its parts, and reads which scene is running.
#pragma once

#include "tests/scenes/scene_fixture.h"

#include "engine/core/menu.h"
#include "engine/core/store.h"
#include "play/game_scene.h"
#include "progress/saved_run.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"

#include <string>

namespace scenetest {

class MenuSceneTest : public SceneTest {
protected:
    void resetUnitState() override { MainScene::resetForTesting(); }

    // A new menu scene made the running one, as the home button leaves it: any run a test left
    // mid-way is over, not offered. `firstLaunch` false marks the store as launched before.
    MainScene* launch(bool firstLaunch = false) {
        // Only when there is one: a test counting the launch's writes sees no other.
        if (!engine::Store::getInstance().getString(SavedRun::kKey).empty()) SavedRunStore::clear();
        return relaunch(firstLaunch);
    }
    // The same as a launch after the game was ended: a run kept in the store is offered.
    MainScene* relaunch(bool firstLaunch = false) {
        if (!firstLaunch) wrapper::loadData("firstTime");
        harness->runScene(HelloWorld::createScene());
        return menu();
    }

    MainScene* menu() const {
        return dynamic_cast<MainScene*>(engine::testing::Harness::findByName(scene(), "MainScene"));
    }
    bool inGame() const { return engine::testing::Harness::findByName(scene(), "GameScene") != nullptr; }

    // A point of the screen that no button covers: a quarter of the way up, in the middle.
    engine::Vec2 emptySpot() const { return engine::Vec2(width() / 2.0f, height() / 4.0f); }
    void tapAt(const engine::Vec2& point) const { harness->tap(point.x, point.y); }
};

} // namespace scenetest
