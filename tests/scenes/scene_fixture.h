// Fixture shared by the tests of the menu's screens: the headless harness at a phone-sized frame
// with the launch's content scale factor, the placeholder pack's sheets, a store on a fresh
// temporary file, the recording host emptied, and every file-level state of the game at its start.
#pragma once

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "progress/point_system.h"
#include "tests/support/recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace scenetest {

// The two frames every layout is checked at: the pictures' own screen, and a common phone whose
// width ratio sets the content scale factor.
inline const std::vector<engine::Size> kFrames = {engine::Size(1536.0f, 2048.0f), engine::Size(1080.0f, 1920.0f)};

inline std::string frameName(const ::testing::TestParamInfo<engine::Size>& info) {
    return std::to_string(static_cast<int>(info.param.width)) + "x" +
           std::to_string(static_cast<int>(info.param.height));
}

// Where the build writes the placeholder sprite sheets.
inline const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";

class SceneTest : public ::testing::TestWithParam<engine::Size> {
protected:
    void SetUp() override {
        engine::setLogToStandardError(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-scenes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        ASSERT_TRUE(engine::Store::getInstance().open(directory + "/store.db"));

        wrapper::resetForTesting();
        PointSystem::resetForTests();
        resetUnitState();
        recording::clearCalls();
        engine::seedRandom(20240611u);

        harness = std::make_unique<engine::testing::Harness>(GetParam());
        const engine::Size frame = GetParam();
        // The launch's rule: the larger of the two ratios to the pictures' 1536 by 2048.
        scale = std::max(1536.0f / frame.width, 2048.0f / frame.height);
        engine::Director::getInstance().setContentScaleFactor(scale);

        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.removeAll();
        cache.setSearchPath(kPackDirectory);
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist")) << "no placeholder pack in " << kPackDirectory;
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist")) << "no placeholder pack in " << kPackDirectory;
        capture = std::make_unique<engine::LogCapture>();
    }

    void TearDown() override {
        capture.reset();
        harness.reset();
        wrapper::resetForTesting();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().setSearchPath("");
        engine::Director::getInstance().setContentScaleFactor(1.0f);
        engine::Store::getInstance().close();
        engine::setLogToStandardError(true);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // File-level state of the unit under test beyond the wrapper's and PointSystem's.
    virtual void resetUnitState() {}

    float width() const { return GetParam().width; }
    float height() const { return GetParam().height; }
    engine::Scene* scene() const { return harness->scene(); }

    // The frame a picture shows, "" when it is not a sprite.
    static std::string frameOf(const engine::Node* picture) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(picture);
        return sprite != nullptr ? sprite->getSpriteFrameName() : std::string();
    }

    // A down and an up at the centre of the node's world rectangle, with no frame between.
    void tapCentre(const engine::Node* node) const {
        const engine::Rect box = node->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
    }

    std::string directory;
    float scale = 1.0f;
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<engine::LogCapture> capture;
};

} // namespace scenetest
