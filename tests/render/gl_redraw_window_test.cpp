// Drawing in part in a GL window must give the pixels drawing the whole frame gives: a tree of
// overlapping, turned, trimmed and translucent nodes, some inside a scrolling clip, changed at
// random every frame, and the game's own screens, drawn by one renderer in part and by another
// whole in a window of its own; each frame the back buffers are read and compared pixel for pixel,
// and so are the pictures the two windows show. CTest runs this under xvfb-run (label "window").
#include "engine/core/scroll_view.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"
#include "engine/testing/harness.h"
#include "tests/render/changing_tree.h"
#include "tests/render/screen_frames.h"
#include "tests/render/sheet_fixture.h"
#include "tests/render/shown_picture.h"
#include "tests/scenes/menu_fixture.h"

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

// Two GL windows of one size side by side, one drawn in part and one whole from the same tree.
class GlTwins {
public:
    // Empty (with the reason in `why`) where there is no display or no GL renderer.
    bool open(int windowWidth, int windowHeight, std::string& why) {
        width = windowWidth;
        height = windowHeight;
        if (std::getenv("DISPLAY") == nullptr) {
            why = "no X server: run through CTest's 'window' label";
            return false;
        }
        if (!engine::render::initialise(true)) {
            why = "SDL's video does not start";
            return false;
        }
        // GL through GLX by default; VANTREL_TEST_GL_DRIVER=opengles2 with SDL_VIDEO_X11_FORCE_EGL=1
        // is the phone's path, GLES2 over EGL.
        const char* wanted = std::getenv("VANTREL_TEST_GL_DRIVER");
        const std::string driver = wanted != nullptr && *wanted != '\0' ? wanted : "opengl";
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        partWindow = WindowTarget::create("Vantrel in part", width, height);
        wholeWindow = WindowTarget::create("Vantrel whole", width, height);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        if (!partWindow || !wholeWindow || partWindow->rendererName() != driver) {
            why = "no " + driver + " renderer on this display";
            return false;
        }
        // Side by side, so that neither hides the other's picture.
        SDL_SetWindowPosition(partWindow->window(), 0, 0);
        SDL_SetWindowPosition(wholeWindow->window(), width + 20, 0);
        part = std::make_unique<NodeRenderer>(*partWindow);
        whole = std::make_unique<NodeRenderer>(*wholeWindow);
        whole->setPartialRedraw(false);
        return true;
    }
    // Renderers first: their textures belong to the windows' renderers.
    void close() {
        part.reset();
        whole.reset();
        partWindow.reset();
        wholeWindow.reset();
    }

    // Draws the frame both ways and compares the back buffers and what the windows show; the
    // pixels that differ, with the first in `where`.
    long long drawAndCompare(std::string& where) {
        part->drawFrame();
        whole->drawFrame();
        const std::vector<std::uint32_t> reference = backBuffer(*wholeWindow);
        long long differing = differences(backBuffer(*partWindow), reference, 0xFFFFFFFFu, where);
        if (differing != 0) {
            where = "back buffer at " + where;
            return differing;
        }
        differing = differences(shownPicture(*partWindow), reference, 0xFFFFFFu, where);
        if (differing != 0) {
            where = "shown at " + where;
            return differing;
        }
        differing = differences(shownPicture(*wholeWindow), reference, 0xFFFFFFu, where);
        if (differing != 0) where = "shown whole at " + where;
        return differing;
    }

    std::unique_ptr<WindowTarget> partWindow;
    std::unique_ptr<WindowTarget> wholeWindow;
    std::unique_ptr<NodeRenderer> part;
    std::unique_ptr<NodeRenderer> whole;

private:
    // The frame the renderer left in the window's back buffer, top row first, as 0xAARRGGBB.
    std::vector<std::uint32_t> backBuffer(WindowTarget& window) const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const SDL_Rect all{0, 0, width, height};
        if (SDL_RenderReadPixels(window.sdlRenderer(), &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
            pixels.clear();
        return pixels;
    }
    // What the window shows on the X server, as 0x00RRGGBB (the screen has no alpha).
    std::vector<std::uint32_t> shownPicture(WindowTarget& window) const {
        return render_test::shownPicture(window.window(), width, height);
    }
    // The pixels that differ, with the first in `where`; `mask` keeps the bits both sides have.
    long long differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t mask,
                          std::string& where) const {
        if (a.size() != b.size() || a.empty()) {
            where = "an unreadable picture";
            return -1;
        }
        long long count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if ((a[i] & mask) == (b[i] & mask)) continue;
            const std::size_t row = static_cast<std::size_t>(width);
            if (count++ == 0) where = "(" + std::to_string(i % row) + ", " + std::to_string(i / row) + ")";
        }
        return count;
    }

    int width = 0;
    int height = 0;
};

class GlRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!twins.open(kSide, kSide, why)) GTEST_SKIP() << why;
        partWindow = twins.partWindow.get();
        sheets.emplace();
        const std::string plist = sheets->writeSheet("twin.plist", "twin.png", 128, 64, render_test::kChangingBlocks,
                                                     render_test::kChangingFrames);
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
        harness = std::make_unique<engine::testing::Harness>(Size(kSide, kSide));
        part = twins.part.get();
    }
    void TearDown() override {
        twins.close();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
        sheets.reset();
    }

    void drawAndCompare() {
        std::string where;
        ASSERT_EQ(twins.drawAndCompare(where), 0) << where;
    }

    GlTwins twins;
    std::optional<render_test::SheetDirectory> sheets;
    std::unique_ptr<engine::testing::Harness> harness;
    WindowTarget* partWindow = nullptr;
    NodeRenderer* part = nullptr;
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
    const bool copying = partWindow->drawsInPart();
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
    if (partWindow->drawsInPart()) {
        EXPECT_TRUE(partWindow->keepsPicture());
    }
}

} // namespace

// --- Section: the game's screens ---

// The game's screens frame by frame in the two windows: the menu coming in, its panels, a run's
// questions fading in and the game-over panel counting up.
class GlRedrawScreensTest : public render_test::ScreenFramesTest {
protected:
    void SetUp() override {
        ScreenFramesTest::SetUp();
        std::string why;
        if (!twins.open(static_cast<int>(width()), static_cast<int>(height()), why)) GTEST_SKIP() << why;
    }
    void TearDown() override {
        twins.close();
        ScreenFramesTest::TearDown();
    }
    long long drawAndCompare(std::string& where) override { return twins.drawAndCompare(where); }

    GlTwins twins;
};

TEST_P(GlRedrawScreensTest, MenuPanelsQuestionsAndGameOverDrawnInPartShowWhatWholeFramesShow) {
    ASSERT_NE(launch(), nullptr);
    compareFrames(40);
    MainScene* menu = launch();
    ASSERT_NE(menu, nullptr);
    tapCentre(engine::testing::Harness::findByName(menu, "giftsButton"));
    compareFrames(60);

    playRun({40, 2, 60, 30, 90});
    // Most frames were drawn in part, or the comparison proved nothing.
    if (twins.partWindow->drawsInPart()) {
        EXPECT_GT(twins.part->partFramesDrawn(), 200u);
    }
}

INSTANTIATE_TEST_SUITE_P(Phone, GlRedrawScreensTest, ::testing::Values(engine::Size(540.0f, 960.0f)),
                         scenetest::frameName);
