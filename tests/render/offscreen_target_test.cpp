// Tests of the offscreen target: sizes it refuses, and PNG files that read back with the pixels
// drawn (or a logged failure when the file cannot be written).
#include "engine/render/offscreen_target.h"

#include "engine/core/log.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

using engine::LogCapture;
using engine::render::OffscreenTarget;

TEST(OffscreenTargetTest, RefusesSizesThatAreNotPositive) {
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << 'x' << size[1]);
        LogCapture capture;
        EXPECT_EQ(OffscreenTarget::create(size[0], size[1]), nullptr);
        EXPECT_TRUE(capture.contains("not positive"));
    }
}

TEST(OffscreenTargetTest, PngReadsBackWithTheDrawnPixels) {
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(40, 30);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = target->sdlRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 200, 40, 10, 255);
    const SDL_Rect area{30, 0, 10, 5};
    SDL_RenderFillRect(renderer, &area);
    target->present();
    EXPECT_EQ(target->pixel(35, 2), (engine::Color4B{200, 40, 10, 255}));
    EXPECT_EQ(target->pixel(0, 29), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(target->pixel(40, 0), (engine::Color4B{0, 0, 0, 0})) << "outside reads as transparent";

    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("vantrel_offscreen_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(target->writePng(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* readable = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->w, 40);
    EXPECT_EQ(readable->h, 30);
    const auto* pixels = static_cast<const std::uint8_t*>(readable->pixels);
    const std::uint8_t* topRight = pixels + 2 * readable->pitch + 35 * 4;
    const std::uint8_t* bottomLeft = pixels + 29 * readable->pitch;
    EXPECT_EQ(topRight[0], 200);
    EXPECT_EQ(topRight[1], 40);
    EXPECT_EQ(topRight[2], 10);
    EXPECT_EQ(bottomLeft[0] + bottomLeft[1] + bottomLeft[2], 0);
    SDL_FreeSurface(readable);
    std::filesystem::remove(path);
}

TEST(OffscreenTargetTest, UnwritablePathFailsWithALogLine) {
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(8, 8);
    ASSERT_NE(target, nullptr);
    LogCapture capture;
    EXPECT_FALSE(target->writePng("/nonexistent-directory/picture.png"));
    EXPECT_TRUE(capture.contains("/nonexistent-directory/picture.png"));
}

} // namespace
