// The game scene: a white layer that makes the run's score panel, registers it, and starts the
// quiz layer on its first question.
#include "play/game_scene.h"

#include "engine/core/ref.h"
#include "platform/wrapper.h"
#include "play/bonus_bar.h"
#include "play/quiz_events.h"
#include "play/quizer.h"
#include "progress/daily_challenge.h"
#include "progress/hud.h"
#include "progress/play_stats.h"
#include "progress/practice_run.h"
#include "progress/run_record.h"
#include "progress/saved_run.h"
#include "progress/sound_effects.h"

#include <optional>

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

void GameScene::connectListeners() {
    RunRecord::listenToRuns();
    SoundEffects::listenToRuns();
    BonusBar::listenToRuns();
    DailyChallenge::listenToRuns();
    PlayStats::listenToRuns();
    PracticeRun::listenToRuns();
}

void GameScene::layout() {
    connectListeners();
    // A run the menu continues, taken now so that no later scene continues it again.
    std::optional<SavedRun> continued;
    if (const SavedRun* pending = SavedRunStore::pending()) continued = *pending;
    const bool givingUp = SavedRunStore::pendingGivesUp();

    Quizer* quiz = nullptr;
    // The rewards the run takes and the run as it starts are kept as one: a kill between them
    // would lose the reward.
    wrapper::saveAsOne([this, &quiz, &continued] {
        QuizEvents::runStarted(continued ? &*continued : nullptr);
        // The panel comes first: the first screen puts its hint button under the panel's top bar.
        hudLayer = HUD::create();
        SavedRunStore::clearPending();
        if (hudLayer == nullptr) return;
        addChild(hudLayer, 3);
        wrapper::setHUD(hudLayer);

        quiz = Quizer::create();
        if (quiz == nullptr) return;
        addChild(quiz, 0);
        if (continued && quiz->restoreQuiz(hudLayer, *continued)) {
            hudLayer->restoreFigures(continued->lives, continued->score, continued->row, continued->maxRow,
                                     continued->missed);
            hudLayer->runIdentity = continued->identity;
        } else {
            // A run that could not be built again was set aside; this one starts afresh, as the
            // store's next run.
            if (continued) QuizEvents::runStarted(nullptr);
            continued.reset();
            hudLayer->runIdentity = SavedRunStore::startRun();
            quiz->getQuiz(hudLayer);
        }
        quiz->saveRun();
    });
    if (quiz != nullptr && continued && givingUp) quiz->giveUp();
}

void GameScene::saveLiveRun() {
    auto* panel = dynamic_cast<HUD*>(wrapper::getHUD());
    if (panel == nullptr || panel->isGameOver() || panel->getParent() == nullptr) return;
    if (auto* quiz = dynamic_cast<Quizer*>(panel->getParent()->getChildByName("Quizer"))) quiz->saveRun();
}
