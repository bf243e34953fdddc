// A run's screen built headless for the benchmarks: the game scene (score panel and quiz layer) at
// a frame size with the content scale factor the launch gives it, on the placeholder pack the build
// draws, with the desktop stand-ins behind the services kit. Owns the harness it runs in.
#pragma once

#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/testing/harness.h"
#include "play/game_scene.h"
#include "play/quizer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace benchscreen {

inline const std::string kPackDirectory = VANTREL_BINARY_DIR "/assets";

class RunScreen {
public:
    RunScreen(const engine::Size& frame, unsigned seed) {
        // The quiz layer logs every ability question; thousands of lines would bury the figures.
        engine::setLogToStandardError(false);
        harness = std::make_unique<engine::testing::Harness>(frame);
        engine::Director::getInstance().setContentScaleFactor(std::max(1536.0f / frame.width, 2048.0f / frame.height));
        engine::setAssetDirectory(kPackDirectory);
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.setSearchPath(kPackDirectory);
        cache.addSpriteFramesWithFile("Main.plist");
        cache.addSpriteFramesWithFile("Misc.plist");
        QuizGraphic::resetForTests();
        quizer_state::resetForTests();
        engine::seedRandom(seed);
        engine::seedSystemRandom(seed);
        harness->runScene(GameScene::createScene());
        engine::ReleasePool::getInstance().drain();
    }
    ~RunScreen() {
        harness.reset();
        quizer_state::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().setSearchPath("");
        engine::setAssetDirectory("");
        engine::Director::getInstance().setContentScaleFactor(1.0f);
        engine::setLogToStandardError(true);
    }
    RunScreen(const RunScreen&) = delete;
    RunScreen& operator=(const RunScreen&) = delete;

    engine::testing::Harness& clock() { return *harness; }
    Quizer* quiz() const {
        return dynamic_cast<Quizer*>(engine::testing::Harness::findByName(harness->scene(), "Quizer"));
    }
    static int kind() { return quizer_state::state(); }

    // Replaces the screen by a new question, as a completed question does; returns how long
    // getQuiz took, in seconds. Taking the old screen down is not part of that time.
    double rebuild() {
        Quizer* layer = quiz();
        if (layer == nullptr) return 0.0;
        layer->unschedule(&Quizer::UpdateTimer);
        layer->removeAllChildren();
        engine::ReleasePool::getInstance().drain();
        const auto start = std::chrono::steady_clock::now();
        layer->getQuiz(nullptr);
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - start).count();
    }

    // Rebuilds until the question is of the kind; the time of the build that gave it, or a
    // negative number when 200 builds never did (a third of all questions are of each kind).
    double buildKind(int wanted) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const double seconds = rebuild();
            if (kind() == wanted) return seconds;
        }
        return -1.0;
    }

private:
    std::unique_ptr<engine::testing::Harness> harness;
};

} // namespace benchscreen
