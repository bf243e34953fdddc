// Fixture of the tests that build the game's screens at a table of frame sizes: a harness at the
// frame with the launch's content scale factor, the placeholder pack's sheets, a fresh store and
// every file-level game state back at its start, seeded, and the frame's name for the table.
#pragma once

#include "desktop/services/desktop_services.h"

#include "bank/quiz_bank.h"
#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "play/quizer.h"
#include "progress/point_system.h"
#include "scenes/main_scene.h"
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace framefixture {

// Runs each test once per frame size in the parameter list. The harness is held by pointer because
// it is built inside SetUp, after the resets and seeding, and must be gone before the director is
// reset in TearDown.
class FrameTest : public ::testing::TestWithParam<engine::Size> {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        engine::setLogToStandardError(false);
        ASSERT_TRUE(engine::Store::getInstance().open(scratch.path("store.db")));
        const std::string pack = std::string(VANTREL_BINARY_DIR) + "/assets";
        engine::setAssetDirectory(pack);
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        // Frames left by an earlier test go first. The search path has to be set before the two
        // sheets are loaded, as they are given by bare file name.
        cache.removeAll();
        cache.setSearchPath(pack);
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist"));
        wrapper::resetForTesting();
        PointSystem::resetForTests();
        MainScene::resetForTesting();
        quizer_state::resetForTests();
        QuizGraphic::resetForTests();
        DesktopServices::getInstance().resetForTesting();
        // Fixed seeds for both generators, so a screen built from random choices comes out the
        // same on every run.
        engine::seedRandom(7u);
        engine::seedSystemRandom(7u);
        harness = std::make_unique<engine::testing::Harness>(GetParam());
        // The launch's factor for this frame.
        engine::Director::getInstance().setContentScaleFactor(std::max(1536.0f / width(), 2048.0f / height()));
    }
    void TearDown() override {
        DesktopServices::getInstance().resetForTesting();
        harness.reset();
        engine::Director::getInstance().reset();
        // SetUp takes the larger of the two ratios, for 540 by 960 the greater of 2.84 and 2.13.
        // The director outlives the test and would carry that factor into the next one.
        engine::Director::getInstance().setContentScaleFactor(1.0f);
        quizer_state::resetForTests();
        // The quiz bank is reset only here, while the point system and the main scene are reset
        // only in SetUp.
        QuizBank::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::Store::getInstance().close();
        engine::setLogToStandardError(true);
    }

    float width() const { return GetParam().width; }
    float height() const { return GetParam().height; }
    engine::Node* sceneNode(const std::string& name) const {
        return engine::testing::Harness::findByName(harness->scene(), name);
    }
    static engine::Node* overlayNode(const std::string& name) {
        return engine::testing::Harness::findByName(engine::Director::getInstance().getOverlay(), name);
    }

    std::unique_ptr<engine::testing::Harness> harness;
    hosttest::TempDirectory scratch;
};

// Test names may hold only letters, digits and underscores, so the sizes are cut to whole numbers,
// as in 540x960. Two frames that differ only in their fractions would get the same name, which
// gtest does not accept.
inline std::string frameName(const ::testing::TestParamInfo<engine::Size>& frame) {
    return std::to_string(static_cast<int>(frame.param.width)) + "x" +
           std::to_string(static_cast<int>(frame.param.height));
}

} // namespace framefixture
