// Packed sheets drawn in a real window with the GL renderers (CTest runs this under xvfb-run, label
// "window"): every frame at scale 1 is its original picture texel for texel, and scaled frames show
// no texel from outside their rectangle, with each GL render driver SDL offers here.
#include "engine/core/scene.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"
#include "engine/testing/harness.h"
#include "tests/render/packed_sheet.h"
#include "tests/render/sheet_fixture.h"
#include "tests/render/shown_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Size;
using engine::SpriteFrameCache;
using render_test::DrawnFrame;
using render_test::PackedFrame;
using render_test::PackedSheet;

// Both the window and the harness scene take this size, so at scale 1 one scene unit covers one
// window pixel, which the texel comparison needs.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The GL drivers of this SDL build: the desktop's and the phone's.
std::vector<std::string> glDrivers() {
    std::vector<std::string> found;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        // A driver whose query fails or that reports no name is passed over; building a
        // std::string from a null name would be undefined.
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || info.name == nullptr) continue;
        const std::string name = info.name;
        if (name == "opengl" || name == "opengles2") found.push_back(name);
    }
    return found;
}

TEST(RenderWindow, PackedSheetsDrawTexelExactAndWithoutBleedingInGl) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    ASSERT_TRUE(engine::render::initialise(true));
    render_test::SheetDirectory directory;
    struct Case {
        const char* stem;
        int format;
        PackedSheet sheet;
    };
    // Built once, ahead of the driver loop, so each driver is judged on the same pictures.
    const Case cases[] = {
        {"format2", 2, PackedSheet(36, 1u, 328, 259)},
        {"format3", 3, PackedSheet(32, 2u, 301, 263)},
    };
    const std::vector<std::string> drivers = glDrivers();
    ASSERT_FALSE(drivers.empty()) << "SDL offers no GL renderer";
    int tested = 0;
    for (const std::string& driver : drivers) {
        SCOPED_TRACE(driver);
        // SDL reads this hint when it creates a renderer, so it has to be set before the window is
        // made. It is only a preference: SDL may fall back to another driver, hence the name check
        // below.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        std::unique_ptr<engine::render::WindowTarget> window =
            engine::render::WindowTarget::create("Vantrel texels", kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        if (window->rendererName() != driver) {
            // The driver exists in SDL but not on this display (no GLES context): say so, go on.
            std::printf("render driver %s unavailable here, got '%s'\n", driver.c_str(),
                        window->rendererName().c_str());
            continue;
        }
        std::printf("drawing with the %s renderer\n", driver.c_str());
        ++tested;
        // A drawable of any other size would stretch the frames and make the exact comparison
        // meaningless.
        ASSERT_EQ(window->pixelWidth(), kWidth);
        ASSERT_EQ(window->pixelHeight(), kHeight);
        for (const Case& each : cases) {
            SCOPED_TRACE(each.stem);
            // The cache is shared by the whole process; frames of the previous sheet would
            // otherwise still be there when this one is loaded.
            SpriteFrameCache::getInstance().removeAll();
            const std::string plist = each.sheet.write(directory.path(), each.stem, each.format);
            ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
            engine::testing::Harness harness(Size(kWidth, kHeight));
            engine::render::NodeRenderer renderer(*window);
            std::vector<std::pair<std::string, Size>> names;
            for (const PackedFrame& frame : each.sheet.frames())
                names.emplace_back(frame.name, Size(frame.original.width, frame.original.height));
            // Finds the source picture for a drawn frame by name. An unknown name throws, which
            // ends the test as a failure.
            const auto packed = [&](const std::string& name) -> const PackedFrame& {
                for (const PackedFrame& frame : each.sheet.frames())
                    if (frame.name == name) return frame;
                throw std::out_of_range(name);
            };

            int drawn = 0;
            int differences = 0;
            std::string where;
            render_test::drawFrames(renderer, *window, harness.scene(), names, 1.0f, [&](const DrawnFrame& frame) {
                ++drawn;
                differences += render_test::countDifferences(frame, packed(frame.name).original, where);
            });
            // Guards the next check: had nothing been drawn, the differences would be zero as
            // well.
            EXPECT_EQ(drawn, static_cast<int>(names.size()));
            EXPECT_EQ(differences, 0) << where;

            // Neither scale is whole, so texel edges fall inside pixels: 10 texels span 18.75 and
            // 28.125 pixels. Exact equality cannot be asked here, only that nothing foreign shows.
            for (const float scale : {1.875f, 2.8125f}) {
                SCOPED_TRACE(::testing::Message() << "scale " << scale);
                // Starts at zero for each scale, while `where` outlives the loop and has to be
                // cleared by hand.
                int bleeding = 0;
                where.clear();
                render_test::drawFrames(renderer, *window, harness.scene(), names, scale, [&](const DrawnFrame& frame) {
                    const PackedFrame& frameOf = packed(frame.name);
                    bleeding += render_test::countBleeding(frame, frameOf.original, frameOf.trimmed, where);
                });
                EXPECT_EQ(bleeding, 0) << where;
            }
        }
        // Done while this driver's window is still alive, so none of its frames remain when the
        // next driver's window opens.
        SpriteFrameCache::getInstance().removeAll();
    }
    // Each driver may have been skipped above; without this count the test would pass having
    // compared nothing.
    EXPECT_GE(tested, 1) << "no GL renderer could draw here";
}

// SDL_RENDER_DRIVER=software on a display with GL: SDL then backs the window's surface with a GL
// texture of its own, making a GL context current on the window, yet the game's frames are drawn
// in software and shown by SDL's present alone. Each new frame must show, before a resize and
// after it.
TEST(RenderWindow, TheSoftwareDriverAskedForShowsEveryFrameAndAfterAResize) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    ASSERT_TRUE(engine::render::initialise(true));
    // As a player starts it: SDL's own choice of how to back the window's surface.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    constexpr int kSide = 200;
    std::unique_ptr<engine::render::WindowTarget> window =
        engine::render::WindowTarget::create("Vantrel software", kSide, kSide);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->rendererName(), "software");
    EXPECT_FALSE(window->isCopyingParts());
    engine::testing::Harness harness(Size(kSide, kSide));
    engine::ColorLayer* layer = engine::ColorLayer::create(engine::Color4B{255, 0, 0, 255});
    harness.scene()->addChild(layer);
    engine::render::NodeRenderer renderer(*window);
    // What the window shows in its middle once the frame in that colour is drawn.
    const auto shownAfter = [&](engine::Color3B colour) {
        layer->setColor(colour);
        harness.advanceFrames(1);
        SDL_PumpEvents();
        renderer.drawFrame();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window->window(), &width, &height);
        const std::vector<std::uint32_t> shown = render_test::shownPicture(window->window(), width, height);
        if (shown.empty()) return std::uint32_t{0xFFFFFFFFu};
        return shown[static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(width / 2)];
    };
    EXPECT_EQ(shownAfter(engine::Color3B{255, 0, 0}), 0xFF0000u);
    EXPECT_EQ(shownAfter(engine::Color3B{0, 0, 255}), 0x0000FFu);
    SDL_SetWindowSize(window->window(), kSide + 60, kSide + 40);
    SDL_PumpEvents();
    window->handleResize();
    EXPECT_EQ(shownAfter(engine::Color3B{0, 255, 0}), 0x00FF00u);
    EXPECT_EQ(shownAfter(engine::Color3B{255, 255, 0}), 0xFFFF00u);
}

} // namespace
