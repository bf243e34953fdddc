// Drawing again only what changed must give the same pixels as drawing the whole frame: a tree of
// overlapping, turned, trimmed and translucent nodes changed at random every frame, and the game's
// own screens frame by frame, each drawn both ways and compared pixel for pixel; and a small change
// must draw a small region.
#include "engine/render/node_renderer.h"

#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/redraw_check.h"
#include "engine/testing/harness.h"
#include "progress/point_system.h"
#include "tests/render/changing_tree.h"
#include "tests/render/screen_frames.h"
#include "tests/render/sheet_fixture.h"
#include "tests/scenes/menu_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::render::RedrawCheck;

constexpr int kSide = 320;

class PartialRedrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sheets.emplace();
        sheetPath = sheets->writeSheet("twin.plist", "twin.png", 128, 64, render_test::kChangingBlocks,
                                       render_test::kChangingFrames);
    }
    static void TearDownTestSuite() { sheets.reset(); }
    void SetUp() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetPath));
        harness = std::make_unique<engine::testing::Harness>(Size(kSide, kSide));
        twins = std::make_unique<RedrawCheck>(kSide, kSide);
        ASSERT_TRUE(twins->valid());
    }
    void TearDown() override {
        twins.reset();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
    }
    void expectSame() {
        std::string where;
        EXPECT_EQ(twins->drawAndCompare(where), 0) << "frame " << twins->framesCompared() << ", first at " << where;
    }

    static inline std::optional<render_test::SheetDirectory> sheets;
    static inline std::string sheetPath;
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<RedrawCheck> twins;
};

TEST_F(PartialRedrawTest, RandomChangesToOverlappingTurnedAndTranslucentNodesDrawTheSameAsWholeFrames) {
    render_test::ChangingTree tree(harness->scene(), static_cast<float>(kSide), 7u);
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(frame);
        tree.step();
        harness->advanceFrames(1);
        expectSame();
    }
    // Most frames changed little enough to be drawn in part; the test would prove nothing otherwise.
    EXPECT_GT(twins->partRenderer().partFramesDrawn(), 200u);
}

TEST_F(PartialRedrawTest, ChangesOverAStillLowerPartDrawTheSameOverAKeptPictureOfIt) {
    render_test::ChangingTree tree(harness->scene(), static_cast<float>(kSide), 11u);
    // Over the lowest group and under the others, a picture across most of the screen, turned and
    // translucent: drawing it again costs more than keeping it.
    engine::Sprite* large = engine::Sprite::createWithSpriteFrameName("trimmed.png");
    large->setScale(14.0f);
    large->setRotation(-20.0f);
    large->setPosition(Vec2(160.0f, 160.0f));
    harness->scene()->addChild(large, 0);
    // The top group alone, then the lower ones too (the kept picture is then out of date), then the
    // upper half, then the top again.
    int frame = 0;
    for (const auto& [fromGroup, steps] :
         std::vector<std::pair<std::size_t, int>>{{3, 80}, {0, 30}, {2, 80}, {3, 60}}) {
        tree.changeFromGroup(fromGroup);
        for (int step = 0; step < steps; ++step, ++frame) {
            SCOPED_TRACE(frame);
            tree.step();
            harness->advanceFrames(1);
            expectSame();
        }
    }
    // Most frames that changed only above the lower groups came from the kept picture.
    EXPECT_GT(twins->partRenderer().framesOverKeptPicture(), 120u);
}

TEST_F(PartialRedrawTest, AChangeAboveALargeStillPictureDrawsOnlyItsOwnBoxes) {
    // A large translucent picture, turned, under a small sprite that keeps moving over it: from the
    // clear colour the region would have to take in the whole picture every frame.
    engine::Sprite* large = engine::Sprite::createWithSpriteFrameName("trimmed.png");
    large->setScale(12.0f);
    large->setRotation(10.0f);
    large->setPosition(Vec2(160.0f, 160.0f));
    harness->scene()->addChild(large);
    engine::Sprite* moving = engine::Sprite::createWithSpriteFrameName("white.png");
    moving->setColor(Color3B{200, 100, 50});
    harness->scene()->addChild(moving);
    engine::render::NodeRenderer& part = twins->partRenderer();
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        moving->setPosition(Vec2(120.0f + 3.0f * static_cast<float>(frame), 150.0f));
        harness->advanceFrames(1);
        const long long before = part.partPixelsDrawn();
        expectSame();
        // Once the picture is kept: the old and new boxes of the 16-pixel square and their margins.
        if (frame > 5) {
            EXPECT_LT(part.partPixelsDrawn() - before, 2 * 24 * 24);
        }
    }
    EXPECT_GT(part.framesOverKeptPicture(), 20u);
}

TEST_F(PartialRedrawTest, AChangeUnderAStillOpaquePictureDrawsNothingUntilItShows) {
    // A square moving under a panel that is opaque but for its corners, and one above it.
    engine::Sprite* under = engine::Sprite::createWithSpriteFrameName("white.png");
    under->setColor(Color3B{250, 40, 40});
    harness->scene()->addChild(under);
    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("panel.png");
    panel->setScale(5.0f); // 200 by 130 pixels round the middle
    panel->setPosition(Vec2(160.0f, 160.0f));
    harness->scene()->addChild(panel);
    engine::Sprite* above = engine::Sprite::createWithSpriteFrameName("white.png");
    harness->scene()->addChild(above);
    engine::render::NodeRenderer& part = twins->partRenderer();
    const auto drawn = [&](Vec2 underAt, Vec2 aboveAt) {
        under->setPosition(underAt);
        above->setPosition(aboveAt);
        harness->advanceFrames(1);
        const long long before = part.partPixelsDrawn();
        expectSame();
        return part.partPixelsDrawn() - before;
    };
    drawn(Vec2(150.0f, 150.0f), Vec2(20.0f, 20.0f));
    drawn(Vec2(150.0f, 150.0f), Vec2(20.0f, 20.0f));
    // Anywhere well inside the panel, nothing shows and nothing is drawn.
    for (const Vec2& at : {Vec2(100.0f, 120.0f), Vec2(210.0f, 190.0f), Vec2(160.0f, 160.0f)})
        EXPECT_EQ(drawn(at, Vec2(20.0f, 20.0f)), 0) << at.x << ", " << at.y;
    // Past its edge it shows; above it, it is drawn.
    EXPECT_GT(drawn(Vec2(60.0f, 160.0f), Vec2(20.0f, 20.0f)), 0);
    EXPECT_GT(drawn(Vec2(60.0f, 160.0f), Vec2(160.0f, 160.0f)), 0);
    // Faded, the panel hides nothing.
    panel->setOpacity(200);
    drawn(Vec2(160.0f, 150.0f), Vec2(20.0f, 20.0f));
    EXPECT_GT(drawn(Vec2(150.0f, 150.0f), Vec2(20.0f, 20.0f)), 0);
}

TEST_F(PartialRedrawTest, ASmallMoveDrawsASmallRegionAndAStillFrameNothing) {
    harness->scene()->addChild(engine::ColorLayer::create(Color4B{255, 255, 255, 255}));
    engine::Sprite* moving = engine::Sprite::createWithSpriteFrameName("white.png");
    moving->setPosition(Vec2(40.0f, 40.0f));
    harness->scene()->addChild(moving);
    engine::Sprite* still = engine::Sprite::createWithSpriteFrameName("halves.png");
    still->setPosition(Vec2(80.0f, 120.0f));
    harness->scene()->addChild(still);
    expectSame(); // the first frame is drawn whole
    moving->setPosition(Vec2(44.0f, 40.0f));
    expectSame();
    engine::render::NodeRenderer& part = twins->partRenderer();
    EXPECT_EQ(part.partFramesDrawn(), 1u);
    // The old and new boxes of a 16-pixel square four pixels apart, with their margins.
    EXPECT_GT(part.partPixelsDrawn(), 16 * 16);
    EXPECT_LT(part.partPixelsDrawn(), 2 * 22 * 22);
    EXPECT_EQ(part.framesDrawn(), 2u);
    const long long before = part.partPixelsDrawn();
    expectSame();
    EXPECT_EQ(part.partPixelsDrawn(), before);
    // Over the still picture: it is drawn again inside the region, and only there.
    moving->setPosition(Vec2(80.0f, 120.0f));
    expectSame();
    EXPECT_EQ(part.partFramesDrawn(), 2u);
}

// --- Section: the game's screens ---

class PartialRedrawScreensTest : public render_test::ScreenFramesTest {
protected:
    void SetUp() override {
        ScreenFramesTest::SetUp();
        twins = std::make_unique<RedrawCheck>(static_cast<int>(width()), static_cast<int>(height()));
        ASSERT_TRUE(twins->valid());
    }
    void TearDown() override {
        twins.reset();
        ScreenFramesTest::TearDown();
    }
    long long drawAndCompare(std::string& where) override { return twins->drawAndCompare(where); }

    std::unique_ptr<RedrawCheck> twins;
};

TEST_P(PartialRedrawScreensTest, MenuPanelsIntroductionQuestionsAndGameOverDrawTheSameAsWholeFrames) {
    ASSERT_NE(launch(), nullptr);
    compareFrames(60);
    for (const char* button : {"giftsButton", "moreGamesButton"}) {
        SCOPED_TRACE(button);
        MainScene* menu = launch();
        ASSERT_NE(menu, nullptr);
        tapCentre(engine::testing::Harness::findByName(menu, button));
        compareFrames(90);
    }
    PointSystem::setFirstScene(true);
    ASSERT_NE(launch(), nullptr);
    compareFrames(60);

    playRun({70, 3, 70, 40, 150});

    ASSERT_NE(launch(true), nullptr);
    compareFrames(60);
    // The screens changed in part far more often than whole, or nothing was shown.
    EXPECT_GT(twins->partRenderer().partFramesDrawn(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Phone, PartialRedrawScreensTest, ::testing::Values(engine::Size(540.0f, 960.0f)),
                         scenetest::frameName);

} // namespace
