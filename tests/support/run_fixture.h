// Test fixture for the screens of a run: a headless harness at a chosen frame size with the
// launch's content scale factor, the placeholder pack's sheets, a fresh store, the recording host
// and every file-level game state back at its start, seeded so that each test is reproducible.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "tests/progress/temp_store.h"
#include "tests/support/recording_host.h"

#include <gtest/gtest.h>

class RunFixture : public TempStoreTest {
protected:
    // Where the build writes the placeholder pack.
    static std::string packDirectory() { return std::string(VANTREL_BINARY_DIR) + "/assets"; }

    void SetUp() override {
        TempStoreTest::SetUp();
        engine::setAssetDirectory(packDirectory());
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.setSearchPath(packDirectory());
        cache.addSpriteFramesWithFile("Main.plist");
        cache.addSpriteFramesWithFile("Misc.plist");
        QuizGraphic::resetForTests();
        quizer_state::resetForTests();
        PointSystem::resetForTests();
        wrapper::resetForTesting();
        recording::clearCalls();
        GameScene::connectListeners();
        engine::seedRandom(20261223u);
        engine::seedSystemRandom(7u);
        startHarness(engine::Size(1536.0f, 2048.0f));
    }

    void TearDown() override {
        harness.reset();
        quizer_state::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().setSearchPath("");
        engine::setAssetDirectory("");
        engine::Director::getInstance().setContentScaleFactor(1.0f);
        TempStoreTest::TearDown();
    }

    // A fresh harness at this frame size, with the factor the launch would set for it.
    void startHarness(const engine::Size& frame) {
        harness.reset();
        harness = std::make_unique<engine::testing::Harness>(frame);
        engine::Director::getInstance().setContentScaleFactor(std::max(1536.0f / frame.width, 2048.0f / frame.height));
    }

    static float factor() { return engine::Director::getInstance().getContentScaleFactor(); }

    // --- Section: the running run ---
    void startRun() { harness->runScene(GameScene::createScene()); }
    engine::Node* named(const std::string& name) const {
        return engine::testing::Harness::findByName(harness->scene(), name);
    }
    Quizer* quiz() const { return dynamic_cast<Quizer*>(named("Quizer")); }
    HUD* hud() const { return dynamic_cast<HUD*>(named("HUD")); }
    static int kind() { return quizer_state::state(); }

    // Redraws the question until it is of the kind (a run of questions asks each kind soon).
    void askKind(int wanted) {
        Quizer* layer = quiz();
        ASSERT_NE(layer, nullptr);
        for (int attempt = 0; attempt < 200 && kind() != wanted; ++attempt) {
            layer->unschedule(&Quizer::UpdateTimer);
            layer->removeAllChildren();
            layer->getQuiz(nullptr);
        }
        ASSERT_EQ(kind(), wanted);
    }

    // The option button at a grid position, null once it is gone.
    engine::ImageButton* option(int position) const {
        Quizer* layer = quiz();
        engine::Node* menu = layer != nullptr ? layer->getChildByTag(Quizer::kAnswerMenuTag) : nullptr;
        return menu != nullptr ? dynamic_cast<engine::ImageButton*>(menu->getChildByTag(position)) : nullptr;
    }
    static std::string frameOf(engine::ImageButton* button) {
        auto* sprite = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        return sprite != nullptr ? sprite->getSpriteFrameName() : "";
    }
    // The grid position of the button showing right answer n of the current question.
    static int rightPosition(int n) { return quizer_state::correctTags().at(static_cast<std::size_t>(n - 1)); }
    // As a player waits to see what he taps: while the options that follow a completing tap take
    // none, and while the option at the position is still fading in (at most a second).
    void waitToSee(int position = 0) const {
        for (int frame = 0; frame < 90; ++frame) {
            Quizer* layer = quiz();
            // A run that is over fades its options out: there is nothing to wait for.
            if (hud() != nullptr && hud()->isGameOver()) return;
            engine::ImageButton* button = position != 0 ? option(position) : nullptr;
            const bool fading = button != nullptr && button->isEnabled() && !button->takesTouches();
            if ((layer == nullptr || !layer->holdingOptions()) && !fading) return;
            harness->advanceFrames(1);
        }
    }
    // A position whose button is still on the grid, enabled, and shows no right answer.
    int wrongPosition() const {
        waitToSee();
        const std::vector<int>& right = quizer_state::correctTags();
        for (int position = 1; position <= 9; ++position) {
            engine::ImageButton* button = option(position);
            if (button != nullptr && button->isEnabled() &&
                std::find(right.begin(), right.end(), position) == right.end())
                return position;
        }
        return 0;
    }

    // A touch down and up at the centre of the node's world rectangle.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
    }
    void tapOption(int position) {
        waitToSee(position);
        tapNode(option(position));
    }
    void tapHint() { tapNode(quiz()->hintButton); }

    static int countCalls(const std::string& prefix) {
        int count = 0;
        for (const std::string& call : recording::calls())
            if (call.rfind(prefix, 0) == 0) ++count;
        return count;
    }

    std::unique_ptr<engine::testing::Harness> harness;
};
