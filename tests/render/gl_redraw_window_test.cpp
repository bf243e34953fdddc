// Drawing in part in a GL window must give the pixels drawing the whole frame gives: a tree of
// overlapping, turned, trimmed and translucent nodes, some inside a scrolling clip, changed at
// random every frame, drawn by one renderer in part and by another whole in a window of its own;
// each frame the back buffers are read and compared pixel for pixel, and so are the pictures the
// two windows show. CTest runs this under xvfb-run (label "window").
#include "engine/core/scroll_view.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"
#include "engine/testing/harness.h"
#include "tests/render/changing_tree.h"
#include "tests/render/sheet_fixture.h"
#include "tests/render/shown_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Size;
using engine::Vec2;
using engine::render::NodeRenderer;
using engine::render::WindowTarget;

constexpr int kSide = 320;

// The frame the renderer left in the window's back buffer, top row first, as 0xAARRGGBB.
std::vector<std::uint32_t> backBuffer(WindowTarget& window) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    const SDL_Rect whole{0, 0, kSide, kSide};
    if (SDL_RenderReadPixels(window.sdlRenderer(), &whole, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kSide * 4) != 0)
        pixels.clear();
    return pixels;
}

// What the window shows on the X server, as 0x00RRGGBB (the screen has no alpha).
std::vector<std::uint32_t> shown(WindowTarget& window) {
    return render_test::shownPicture(window.window(), kSide, kSide);
}

// The pixels that differ, with the first in `where`; `mask` keeps the bits both sides have.
long long differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t mask,
                      std::string& where) {
    if (a.size() != b.size() || a.empty()) {
        where = "unreadable";
        return -1;
    }
    long long count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & mask) == (b[i] & mask)) continue;
        if (count++ == 0) where = "(" + std::to_string(i % kSide) + ", " + std::to_string(i / kSide) + ")";
    }
    return count;
}

class GlRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server: run through CTest's 'window' label";
        ASSERT_TRUE(engine::render::initialise(true));
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        partWindow = WindowTarget::create("Vantrel in part", kSide, kSide);
        wholeWindow = WindowTarget::create("Vantrel whole", kSide, kSide);
        ASSERT_NE(partWindow, nullptr);
        ASSERT_NE(wholeWindow, nullptr);
        if (partWindow->rendererName() != "opengl") GTEST_SKIP() << "no GL renderer on this display";
        // Side by side, so that neither hides the other's picture.
        SDL_SetWindowPosition(partWindow->window(), 0, 0);
        SDL_SetWindowPosition(wholeWindow->window(), kSide + 40, 0);
        sheets.emplace();
        const std::string plist = sheets->writeSheet("twin.plist", "twin.png", 128, 64, render_test::kChangingBlocks,
                                                     render_test::kChangingFrames);
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
        harness = std::make_unique<engine::testing::Harness>(Size(kSide, kSide));
        part = std::make_unique<NodeRenderer>(*partWindow);
        whole = std::make_unique<NodeRenderer>(*wholeWindow);
        whole->setPartialRedraw(false);
    }
    void TearDown() override {
        part.reset();
        whole.reset();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
        sheets.reset();
        partWindow.reset();
        wholeWindow.reset();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    }

    // Draws the frame both ways and compares the back buffers and what the windows show.
    void drawAndCompare() {
        part->drawFrame();
        whole->drawFrame();
        std::string where;
        const std::vector<std::uint32_t> reference = backBuffer(*wholeWindow);
        ASSERT_EQ(differences(backBuffer(*partWindow), reference, 0xFFFFFFFFu, where), 0) << "back buffer at " << where;
        ASSERT_EQ(differences(shown(*partWindow), reference, 0xFFFFFFu, where), 0) << "shown at " << where;
        ASSERT_EQ(differences(shown(*wholeWindow), reference, 0xFFFFFFu, where), 0) << "whole shown at " << where;
    }

    std::optional<render_test::SheetDirectory> sheets;
    std::unique_ptr<WindowTarget> partWindow;
    std::unique_ptr<WindowTarget> wholeWindow;
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<NodeRenderer> part;
    std::unique_ptr<NodeRenderer> whole;
};

TEST_F(GlRedrawTest, RandomChangesDrawnInPartShowWhatWholeFramesShow) {
    render_test::ChangingTree tree(harness->scene(), static_cast<float>(kSide), 11u);
    // A scrolling clip over part of the tree, its rows reaching past its box.
    engine::ScrollView* view = engine::ScrollView::create(Size(120.0f, 90.0f));
    view->setPosition(Vec2(150.0f, 40.0f));
    view->setContentHeight(300.0f);
    harness->scene()->addChild(view, 5);
    for (int row = 0; row < 12; ++row) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(row % 2 == 0 ? "halves.png" : "turned.png");
        sprite->setPosition(Vec2(30.0f + 7.0f * static_cast<float>(row), 300.0f - 24.0f * static_cast<float>(row)));
        sprite->setRotation(static_cast<float>(row * 17));
        view->getContainer()->addChild(sprite);
    }
    const bool copying = partWindow->isCopyingParts();
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        tree.step();
        if (frame % 3 == 0) view->setScrollOffset(static_cast<float>((frame * 7) % 200));
        harness->advanceFrames(1);
        drawAndCompare();
        if (HasFatalFailure()) return;
    }
    if (!copying) GTEST_SKIP() << "GL here cannot show a part of its back buffer: every frame was drawn whole";
    // Most frames were drawn in part, or the comparison proved nothing.
    EXPECT_GT(part->partFramesDrawn(), 150u);
}

TEST_F(GlRedrawTest, AResizedWindowIsDrawnWholeAgainAndStillShowsTheRightPicture) {
    render_test::ChangingTree tree(harness->scene(), static_cast<float>(kSide), 5u);
    for (int frame = 0; frame < 5; ++frame) {
        tree.step();
        harness->advanceFrames(1);
        drawAndCompare();
    }
    // A resize leaves nothing known in the back buffer, even when it comes back to the same size.
    for (const int side : {kSide + 20, kSide}) {
        SDL_SetWindowSize(partWindow->window(), side, side);
        partWindow->handleResize();
        EXPECT_FALSE(partWindow->keepsPicture());
    }
    const unsigned long long partBefore = part->partFramesDrawn();
    tree.step();
    harness->advanceFrames(1);
    drawAndCompare();
    EXPECT_EQ(part->partFramesDrawn(), partBefore);
    if (partWindow->isCopyingParts()) {
        EXPECT_TRUE(partWindow->keepsPicture());
    }
}

} // namespace
