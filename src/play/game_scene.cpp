// The game scene: a white layer that makes the run's score panel, registers it, and starts the
// quiz layer on its first question.
#include "play/game_scene.h"

#include "engine/core/ref.h"
#include "platform/wrapper.h"
#include "play/quizer.h"
#include "progress/hud.h"
#include "progress/run_record.h"

engine::Scene* GameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    if (GameScene* layer = GameScene::create()) scene->addChild(layer, 0);
    return scene;
}

GameScene* GameScene::create() { return engine::createInitialised<GameScene>(); }

bool GameScene::init() {
    if (!initWithColor(engine::Color4B{255, 255, 255, 255})) return false;
    setName("GameScene");
    layout();
    return true;
}

void GameScene::layout() {
    RunRecord::startRun();
    // The panel comes first: the first screen puts its hint button under the panel's top bar.
    hudLayer = HUD::create();
    if (hudLayer == nullptr) return;
    addChild(hudLayer, 3);
    wrapper::setHUD(hudLayer);

    Quizer* quiz = Quizer::create();
    if (quiz == nullptr) return;
    addChild(quiz, 0);
    quiz->getQuiz(hudLayer);
}
