// Scaled pictures blended from a stretch made once, and turned ones blended from a raster made
// once, must give the very pixels of SDL's software renderer drawing them anew every frame:
// tinted, translucent, at fractional places, past the target's edges and inside a clip; and the
// quads it would not stretch whole (cut by a clip, mirrored) must be left to it.
#include "engine/render/node_renderer.h"

#include "engine/core/scroll_view.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/redraw_check.h"
#include "engine/testing/harness.h"
#include "tests/render/sheet_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Size;
using engine::Vec2;
using engine::render::NodeRenderer;

constexpr int kSide = 320;
constexpr int kGrain = 24;

// A picture whose every texel differs from its neighbours, in colour and in alpha: a stretch off
// by one texel or one pixel anywhere shows.
std::vector<render_test::Block> grainBlocks() {
    std::vector<render_test::Block> blocks;
    for (int y = 0; y < kGrain; ++y) {
        for (int x = 0; x < kGrain; ++x) {
            const auto channel = [](int value) { return static_cast<std::uint8_t>(value % 256); };
            blocks.push_back({x, y, 1, 1,
                              engine::Color4B{channel(x * 37 + y * 11), channel(y * 53 + 7), channel(x * y * 5 + 90),
                                              channel(110 + ((x + 2 * y) * 29) % 146)}});
        }
    }
    return blocks;
}

class PreparedPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheets.emplace();
        const std::string plist = sheets->writeSheet(
            "grain.plist", "grain.png", 32, 32, grainBlocks(),
            {{"grain.png", engine::Rect(0, 0, kGrain, kGrain), false, Vec2(), Size(kGrain, kGrain)}});
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
        harness = std::make_unique<engine::testing::Harness>(Size(kSide, kSide));
        twins = std::make_unique<engine::render::RedrawCheck>(kSide, kSide);
        ASSERT_TRUE(twins->valid());
        // Whole frames both, so that only what was prepared differs between them.
        twins->partRenderer().setPartialRedraw(false);
    }
    void TearDown() override {
        twins.reset();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
        sheets.reset();
    }

    engine::Sprite* grain(engine::Node* parent, Vec2 at, float scaleX, float scaleY) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("grain.png");
        sprite->setPosition(at);
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
        parent->addChild(sprite);
        return sprite;
    }

    // Draws the frame both ways: with what was prepared, and as SDL alone draws it.
    void expectSame() {
        std::string where;
        ASSERT_EQ(twins->drawAndCompare(where), 0) << "first at " << where;
    }
    NodeRenderer& ready() { return twins->partRenderer(); }
    NodeRenderer& anew() { return twins->wholeRenderer(); }

    std::optional<render_test::SheetDirectory> sheets;
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<engine::render::RedrawCheck> twins;
};

TEST_F(PreparedPicturesTest, ScaledPicturesDrawTheSameAsStretchedAnewEveryFrame) {
    engine::Node* root = harness->scene();
    // Those the renderer stretches whole: tinted and translucent at a fractional place, and three
    // reaching past the left, the bottom right and the top edge.
    engine::Sprite* tinted = grain(root, Vec2(101.37f, 177.6f), 3.3f, 2.1f);
    tinted->setColor(engine::Color3B{200, 120, 255});
    tinted->setOpacity(150);
    engine::Sprite* left = grain(root, Vec2(6.25f, 60.5f), 2.0f, 0.7f);
    engine::Sprite* corner = grain(root, Vec2(310.8f, 8.3f), 5.0f, 4.5f);
    grain(root, Vec2(200.0f, 318.0f), 1.4f, 6.0f);
    // A clipped view: one inside its box, one cut by it (left to the renderer).
    engine::ScrollView* view = engine::ScrollView::create(Size(150.0f, 120.0f));
    view->setPosition(Vec2(150.0f, 150.0f));
    view->setContentHeight(120.0f);
    root->addChild(view);
    grain(view->getContainer(), Vec2(70.3f, 60.6f), 1.5f, 2.5f);
    engine::Sprite* cut = grain(view->getContainer(), Vec2(10.0f, 50.0f), 4.0f, 3.0f);
    // Mirrored and turned: the renderer copies the one and rasterises the other its own way.
    grain(root, Vec2(60.0f, 260.0f), -2.0f, 2.0f);
    grain(root, Vec2(250.0f, 90.0f), 2.0f, 2.0f)->setRotation(30.0f);

    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        // Moving and fading keep each copy's size, so its stretch serves again.
        tinted->setPosition(tinted->getPosition() + Vec2(0.31f, -0.17f));
        left->setPosition(left->getPosition() + Vec2(-0.5f, 0.25f));
        corner->setOpacity(static_cast<std::uint8_t>(255 - frame * 20));
        cut->setPosition(cut->getPosition() + Vec2(0.0f, 1.0f));
        harness->advanceFrames(1);
        expectSame();
        if (HasFatalFailure()) return;
    }
    // Four kept a stretch each (a copy whose size changed by rounding may have made another);
    // without them the comparison would prove nothing.
    EXPECT_GE(ready().stretchesMade(), 4u);
    EXPECT_GE(ready().stretchesUsed(), 4u * 6u);
    EXPECT_EQ(anew().stretchesUsed(), 0u);
}

TEST_F(PreparedPicturesTest, TurnedPicturesDrawTheSameAsRasterisedAnewEveryFrame) {
    engine::Node* root = harness->scene();
    // Over a picture of many colours, so that every channel of the blend shows.
    grain(root, Vec2(160.0f, 160.0f), 13.0f, 13.0f)->setOpacity(220);
    // Turned every way, scaled, tinted and fading, past each edge of the target, and in a clip
    // that cuts through one.
    std::vector<engine::Sprite*> turned;
    const std::vector<std::pair<Vec2, float>> places = {{{160.4f, 160.7f}, 23.0f}, {{40.0f, 250.0f}, -61.0f},
                                                        {{3.0f, 100.0f}, 135.0f},  {{317.0f, 300.0f}, 200.0f},
                                                        {{250.0f, 2.0f}, 290.0f},  {{90.0f, 60.0f}, 45.0f}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const float scale = 1.0f + 0.7f * static_cast<float>(i);
        turned.push_back(grain(root, places[i].first, scale, scale * 0.8f));
        turned.back()->setRotation(places[i].second);
    }
    turned[1]->setColor(engine::Color3B{255, 200, 90});
    engine::ScrollView* view = engine::ScrollView::create(Size(100.0f, 80.0f));
    view->setPosition(Vec2(180.0f, 200.0f));
    view->setContentHeight(80.0f);
    root->addChild(view);
    engine::Sprite* cut = grain(view->getContainer(), Vec2(10.0f, 40.0f), 3.0f, 3.0f);
    cut->setRotation(33.0f);

    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        // Fading keeps each raster; the last one moves, and is made again where it stops.
        turned[0]->setOpacity(static_cast<std::uint8_t>(frame * 36));
        turned[1]->setOpacity(static_cast<std::uint8_t>(255 - frame * 30));
        if (frame < 3) turned[5]->setPosition(turned[5]->getPosition() + Vec2(1.5f, 0.0f));
        harness->advanceFrames(1);
        expectSame();
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(ready().rastersMade(), places.size() + 1);
    EXPECT_GE(ready().rastersUsed(), (places.size() + 1) * 4u);
    EXPECT_EQ(anew().rastersUsed(), 0u);
}

} // namespace
