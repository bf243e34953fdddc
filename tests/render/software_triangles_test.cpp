// Turned pictures on SDL's software renderer at every target size the host takes: a picture large
// on a large target must show its own texels where they belong (the renderer's int arithmetic
// once wrapped there, drawing texels of elsewhere or reading past the picture and crashing), in
// the frame that first draws it and in the next, which blends it from a raster made once. And
// the cutting itself: a triangle the renderer draws safely goes as it is, one it does not goes in
// safe parts that cover it.
#include "engine/render/software_triangles.h"

#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/testing/harness.h"
#include "tests/render/sheet_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::render::NodeRenderer;
using engine::render::OffscreenTarget;

// A picture of 4 by 4 blocks of 32 texels, each its own colour, in the bottom-right quarter of its
// sheet: its texels are in the hundreds, as a real sheet's are.
constexpr int kBlocks = 4;
constexpr int kBlock = 32;
constexpr int kPicture = kBlocks * kBlock;

Color4B blockColour(int column, int row) {
    return Color4B{static_cast<std::uint8_t>(40 + 60 * column), static_cast<std::uint8_t>(30 + 55 * row),
                   static_cast<std::uint8_t>(220 - 30 * column - 20 * row), 255};
}

struct FrameSize {
    int width;
    int height;
    float rotation;
};

std::string sizeName(const ::testing::TestParamInfo<FrameSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_turned" +
           std::to_string(static_cast<int>(info.param.rotation));
}

class LargeFrameTest : public ::testing::TestWithParam<FrameSize> {
protected:
    static void SetUpTestSuite() {
        sheets.emplace();
        std::vector<render_test::Block> blocks;
        for (int row = 0; row < kBlocks; ++row)
            for (int column = 0; column < kBlocks; ++column)
                blocks.push_back(
                    {kPicture + column * kBlock, kPicture + row * kBlock, kBlock, kBlock, blockColour(column, row)});
        sheetPath = sheets->writeSheet(
            "blocks.plist", "blocks.png", 2 * kPicture, 2 * kPicture, blocks,
            {{"blocks.png", Rect(kPicture, kPicture, kPicture, kPicture), false, Vec2(), Size(kPicture, kPicture)}});
    }
    static void TearDownTestSuite() { sheets.reset(); }
    void SetUp() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetPath));
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance().removeAll(); }

    static inline std::optional<render_test::SheetDirectory> sheets;
    static inline std::string sheetPath;
};

TEST_P(LargeFrameTest, ATurnedPictureOverTheWholeTargetShowsItsOwnTexels) {
    const FrameSize size = GetParam();
    engine::testing::Harness harness(Size(static_cast<float>(size.width), static_cast<float>(size.height)));
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(size.width, size.height);
    ASSERT_NE(target, nullptr);
    NodeRenderer renderer(*target);
    // Turned about the target's middle and reaching well past its every edge.
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("blocks.png");
    ASSERT_NE(picture, nullptr);
    picture->setPosition(Vec2(static_cast<float>(size.width) / 2.0f, static_cast<float>(size.height) / 2.0f));
    picture->setScale(1.3f * static_cast<float>(std::max(size.width, size.height)) / static_cast<float>(kPicture));
    picture->setRotation(size.rotation);
    harness.scene()->addChild(picture);
    const engine::AffineTransform toPicture = picture->getWorldToNodeTransform();
    // The first frame draws it; the second, at the same place, blends it from what was kept.
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        renderer.redrawNextFrame();
        renderer.drawFrame();
        // Pixels on a grid over the target, each against the block its middle falls in, away from
        // the blocks' edges.
        constexpr int kProbes = 24;
        int looked = 0;
        int wrong = 0;
        std::string where;
        for (int row = 0; row < std::min(kProbes, size.height); ++row) {
            for (int column = 0; column < std::min(kProbes, size.width); ++column) {
                const int x = column * size.width / std::min(kProbes, size.width);
                const int y = row * size.height / std::min(kProbes, size.height);
                const Vec2 inPicture =
                    toPicture.apply(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(size.height - y) - 0.5f));
                const float down = static_cast<float>(kPicture) - inPicture.y;
                const auto blockOf = [](float along) { return static_cast<int>(std::floor(along / kBlock)); };
                const auto nearEdge = [](float along) {
                    const float within = along - std::floor(along / kBlock) * kBlock;
                    return within < 3.0f || within > kBlock - 3.0f;
                };
                if (inPicture.x < 0.0f || down < 0.0f || inPicture.x >= kPicture || down >= kPicture ||
                    nearEdge(inPicture.x) || nearEdge(down))
                    continue;
                ++looked;
                const Color4B shown = target->pixel(x, y);
                const Color4B wanted = blockColour(blockOf(inPicture.x), blockOf(down));
                if (std::abs(shown.r - wanted.r) > 2 || std::abs(shown.g - wanted.g) > 2 ||
                    std::abs(shown.b - wanted.b) > 2) {
                    if (wrong++ == 0) where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        EXPECT_GT(looked, 0);
        EXPECT_EQ(wrong, 0) << "of " << looked << " pixels looked at, first at " << where;
    }
}

// Around the sizes where the tilted menu picture first overflowed, the host's largest, and the
// thinnest; a quarter turn goes as four triangles round its middle, any other as two.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeFrameTest,
                         ::testing::Values(FrameSize{540, 960, 25.0f}, FrameSize{1536, 2048, 25.0f},
                                           FrameSize{2048, 2400, 25.0f}, FrameSize{2048, 2500, 25.0f},
                                           FrameSize{1900, 2732, 25.0f}, FrameSize{2160, 3840, 25.0f},
                                           FrameSize{3000, 3000, 25.0f}, FrameSize{4096, 2732, 25.0f},
                                           FrameSize{4095, 4095, 25.0f}, FrameSize{4096, 4096, 25.0f},
                                           FrameSize{2048, 2500, 90.0f}, FrameSize{4096, 4096, 90.0f},
                                           FrameSize{4096, 1, 25.0f}, FrameSize{1, 4096, 25.0f}),
                         sizeName);

// --- Section: cutting ---

SDL_Vertex vertex(float x, float y, float u, float v) {
    return SDL_Vertex{SDL_FPoint{x, y}, SDL_Color{255, 255, 255, 255}, SDL_FPoint{u, v}};
}

double areaOf(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs((static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                     (static_cast<double>(b.position.y) - a.position.y) * (c.position.x - a.position.x)) /
           2.0;
}

bool safe(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int textureSide) {
    using engine::render::softwareCorner;
    const auto ca = softwareCorner(a, textureSide, textureSide);
    const auto cb = softwareCorner(b, textureSide, textureSide);
    const auto cc = softwareCorner(c, textureSide, textureSide);
    return ca && cb && cc && engine::render::rasterisesSafely(*ca, *cb, *cc);
}

TEST(SoftwareTriangles, WhatTheRendererDrawsSafelyGoesAsItIsTheRestInSafePartsThatCoverIt) {
    constexpr int kTexture = 2048;
    constexpr int kTarget = 4096;
    struct Case {
        const char* name;
        SDL_Vertex corners[3];
        bool cut;
    };
    const Case cases[] = {
        {"small, far into its picture",
         {vertex(10, 10, 0.9f, 0.9f), vertex(300, 40, 1.0f, 0.9f), vertex(20, 260, 0.9f, 1.0f)},
         false},
        {"over the whole target, far into its picture",
         {vertex(0, 0, 0.5f, 0.5f), vertex(4000, 300, 1.0f, 0.5f), vertex(200, 4000, 0.5f, 1.0f)},
         true},
        {"over the whole target, at its picture's corner",
         {vertex(0, 0, 0.0f, 0.0f), vertex(4000, 300, 0.01f, 0.0f), vertex(200, 4000, 0.0f, 0.01f)},
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const SDL_Vertex* corners = each.corners;
        EXPECT_EQ(safe(corners[0], corners[1], corners[2], kTexture), !each.cut);
        const int indices[3] = {0, 1, 2};
        // Something batched before it stays as it was.
        std::vector<SDL_Vertex> run = {vertex(1, 2, 0, 0)};
        std::vector<int> runIndices = {0};
        ASSERT_TRUE(engine::render::appendSoftwareTriangles(corners, 3, indices, 3, kTexture, kTexture, kTarget,
                                                            kTarget, run, runIndices));
        ASSERT_EQ(runIndices.front(), 0);
        const std::size_t parts = (runIndices.size() - 1) / 3;
        if (!each.cut) {
            ASSERT_EQ(parts, 1u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(
                    std::memcmp(&run[static_cast<std::size_t>(runIndices[1 + i])], &corners[i], sizeof(SDL_Vertex)), 0);
            continue;
        }
        EXPECT_GT(parts, 1u);
        double covered = 0.0;
        for (std::size_t part = 0; part < parts; ++part) {
            const SDL_Vertex& a = run[static_cast<std::size_t>(runIndices[1 + 3 * part])];
            const SDL_Vertex& b = run[static_cast<std::size_t>(runIndices[2 + 3 * part])];
            const SDL_Vertex& c = run[static_cast<std::size_t>(runIndices[3 + 3 * part])];
            EXPECT_TRUE(safe(a, b, c, kTexture)) << "part " << part;
            covered += areaOf(a, b, c);
            // Two triangles in a row that share corners may be taken for a rectangle and copied.
            if (part == 0) continue;
            for (int corner = 0; corner < 3; ++corner) {
                for (int before = 0; before < 3; ++before)
                    EXPECT_NE(runIndices[1 + 3 * part + corner], runIndices[1 + 3 * (part - 1) + before]);
            }
        }
        EXPECT_NEAR(covered, areaOf(corners[0], corners[1], corners[2]), 1.0);
    }
}

TEST(SoftwareTriangles, ACornerFarBeyondTheTargetIsClippedAwayAndOneNotANumberDrawsNothing) {
    struct Case {
        const char* name;
        float farX;
        bool drawn;
    };
    // A corner farther off than the renderer's fixed point reaches: the triangle's part on the
    // target goes, in safe parts. One that is no number at all goes nowhere.
    const Case cases[] = {{"far off", 1.0e7f, true}, {"not a number", std::nanf(""), false}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const SDL_Vertex corners[3] = {vertex(100, 100, 0.5f, 0.5f), vertex(each.farX, 200, 1.0f, 0.5f),
                                       vertex(150, 3000, 0.5f, 1.0f)};
        const int indices[3] = {0, 1, 2};
        std::vector<SDL_Vertex> run;
        std::vector<int> runIndices;
        EXPECT_EQ(
            engine::render::appendSoftwareTriangles(corners, 3, indices, 3, 1024, 1024, 2048, 2048, run, runIndices),
            each.drawn);
        EXPECT_EQ(runIndices.empty(), !each.drawn);
        for (std::size_t part = 0; part + 2 < runIndices.size(); part += 3)
            EXPECT_TRUE(safe(run[static_cast<std::size_t>(runIndices[part])],
                             run[static_cast<std::size_t>(runIndices[part + 1])],
                             run[static_cast<std::size_t>(runIndices[part + 2])], 1024));
    }
}

} // namespace
