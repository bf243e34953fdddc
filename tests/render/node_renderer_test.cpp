// Tests of drawing the node tree offscreen, read back by pixel probes: clearing and colour layers,
// the view's mapping, sprite tint and opacity, rotated and trimmed frames, cascading opacity, bar
// progress timers, line thickness, drawing order, labels and their texture cache, missing pictures.
#include "engine/render/node_renderer.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/progress_bar.h"
#include "engine/core/scene.h"
#include "engine/core/scroll_view.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "engine/render/offscreen_target.h"
#include "engine/testing/harness.h"
#include "tests/render/sheet_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::render::NodeRenderer;
using engine::render::OffscreenTarget;
using render_test::Block;
using render_test::FrameEntry;
using render_test::SheetDirectory;

// The side of both the design area and the offscreen target, so that one design unit is one pixel
// and `at()` can flip y by subtracting from it. The probe coordinates in the tests are worked out
// for 200, so a new value would move the target's edges away from them.
constexpr int kSide = 200;
// The swatches use only 0 and 255 in their channels, so two different ones lie 255 apart in at
// least one channel. That is far beyond any tolerance given to `near`, and a wrong colour cannot
// pass for the right one.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kCyan{0, 255, 255, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    // The bound is inclusive: with the default tolerance of 2, a channel expected at 128 passes
    // from 126 to 130. Taking the channels as ints keeps the difference signed, so a value just
    // below the expected one does not wrap round to a large number.
    const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        // The channels are turned into ints because a stream would print a byte as a character,
        // not as a number.
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << ',' << int(actual.g) << ',' << int(actual.b) << ',' << int(actual.a)
               << "), wanted (" << int(expected.r) << ',' << int(expected.g) << ',' << int(expected.b) << ','
               << int(expected.a) << ')';
    }
    return ::testing::AssertionSuccess();
}

// The sheet every test draws from (128 x 64 pixels):
//   white.png    16 x 16 white at (0, 0)
//   turned.png   an upright 20 x 10 picture with red, green, blue and yellow quarters (top-left,
//                top-right, bottom-left, bottom-right), stored turned a quarter clockwise, so its
//                pixels fill 10 x 20 at (20, 0): blue top-left, red top-right, yellow bottom-left,
//                green bottom-right
//   halves.png   100 x 4 at (0, 30): left half cyan, right half magenta
//   trimmed.png  an 8 x 8 red picture at (40, 0), trimmed out of a 20 x 20 original, its centre
//                offset by (4, -4): it sits 10 from the original's left and 10 from its top
const std::vector<Block> kBlocks = {
    {0, 0, 16, 16, kWhite},  {20, 0, 5, 10, kBlue}, {25, 0, 5, 10, kRed},      {20, 10, 5, 10, kYellow},
    {25, 10, 5, 10, kGreen}, {0, 30, 50, 4, kCyan}, {50, 30, 50, 4, kMagenta}, {40, 0, 8, 8, kRed},
};
// The rectangle of a turned frame gives its upright size, 20 x 10, while the flag says that the
// pixels are stored as 10 x 20. Offsets run from the original's centre with y up: (4, -4) puts the
// trimmed picture's centre at (14, 6) of 20, so its left edge is at 14 - 4 = 10 and its top edge
// 20 - (6 + 4) = 10 below the original's top.
const std::vector<FrameEntry> kFrames = {
    {"white.png", Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16)},
    {"turned.png", Rect(20, 0, 20, 10), true, Vec2(), Size(20, 10)},
    {"halves.png", Rect(0, 30, 100, 4), false, Vec2(), Size(100, 4)},
    {"trimmed.png", Rect(40, 0, 8, 8), false, Vec2(4, -4), Size(20, 20)},
};

// Fixture that builds a tree, draws it into a 200 x 200 offscreen target and reads single pixels
// back. The sheet files are written once for the suite; the frame cache, harness, target and
// renderer are made anew for each test, so counters such as `framesDrawn()` and `sheetsHeld()`
// start from nothing. A test fills `scene()`, calls a draw method on the renderer and then probes
// with `at()` in design units or with the target's own `pixel()` in pixels from the top-left.
class NodeRendererTest : public ::testing::Test {
protected:
    // Writing the sheet once is enough because the tests only read it. The frame cache is a
    // different matter: tests add sheets of their own to it, so it is refilled in `SetUp`.
    static void SetUpTestSuite() {
        sheets.emplace();
        sheetPath = sheets->writeSheet("test.plist", "test.png", 128, 64, kBlocks, kFrames);
    }
    // The optional is static, so without this the directory object would live on until the program
    // ends.
    static void TearDownTestSuite() { sheets.reset(); }

    // The cache is emptied before the shared sheet is added, so that frames from an earlier test
    // do not linger. The test of prepared pictures depends on this: it expects exactly 2 sheets
    // read and 3 held, which a leftover sheet would raise.
    void SetUp() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetPath));
        // The harness gets the same size as the target, which gives the scale of one that the
        // probes count on. The target must exist before the renderer, which is built on a
        // reference to it.
        harness = std::make_unique<engine::testing::Harness>(Size(kSide, kSide));
        target = OffscreenTarget::create(kSide, kSide);
        ASSERT_NE(target, nullptr);
        renderer = std::make_unique<NodeRenderer>(*target);
    }
    // Takes things down in the reverse order of `SetUp`: the renderer goes before the target it
    // was built on. GoogleTest also runs this after a fatal failure in `SetUp`, when some of the
    // pointers may still be null; resetting those does nothing.
    void TearDown() override {
        renderer.reset();
        target.reset();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
    }

    // Asks the harness at each call instead of keeping a pointer, so that a test which has run
    // another scene goes on with the new one.
    engine::Scene* scene() const { return harness->scene(); }
    // The pixel holding a design point (one design unit is one pixel unless a test changes the view).
    Color4B at(float x, float y) const {
        // Design y runs up and target rows run down, hence the subtraction. `at(100.5f, 0.5f)`
        // reads row floor(199.5) = 199, the bottom one, and y 199.5 reads row 0. Probes mostly end
        // in .5 to name a pixel's centre: a whole y such as 100 gives row 100, which spans design
        // 99 to 100, and y 0 would give row 200, one past the last.
        return target->pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(kSide - y)));
    }
    // Makes a sprite without adding it to anything. The position counts in the units of whichever
    // parent the caller adds it to, and marks the sprite's centre unless the test changes the
    // anchor.
    static Sprite* sprite(const std::string& frame, Vec2 position, float scale = 1.0f) {
        Sprite* made = Sprite::createWithSpriteFrameName(frame);
        made->setPosition(position);
        made->setScale(scale);
        return made;
    }
    // A plain square of one colour: the tint multiplies white, so the result is the tint itself.
    // The picture is 16 units wide, so a scale of 4 at (100, 100) covers 68 to 132 both ways, and
    // a scale of 2 covers 84 to 116.
    static Sprite* block(Color3B tint, Vec2 position, float scale) {
        Sprite* made = sprite("white.png", position, scale);
        made->setColor(tint);
        return made;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the files have to
    // outlast them all. `sheetPath` is the plist that `SetUp` loads.
    static inline std::optional<SheetDirectory> sheets;
    static inline std::string sheetPath;
    // Declared in the order they are made, so that even plain destruction would end the renderer
    // first, then the target, then the harness.
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<NodeRenderer> renderer;
};

// --- Section: clearing, colour layers and the view ---

TEST_F(NodeRendererTest, ClearsToBlackThenAWhiteLayerCoversEverything) {
    // The centres of the four corner pixels and one pixel in the middle: a layer or a clear that
    // fell short by a single row or column would show at a corner.
    const Vec2 probes[] = {{0.5f, 0.5f}, {199.5f, 0.5f}, {0.5f, 199.5f}, {199.5f, 199.5f}, {100.5f, 100.5f}};
    // The layer is given no size, so the corner probes also pin that one made without a size fills
    // the whole view.
    engine::ColorLayer* layer = engine::ColorLayer::create(kWhite);
    scene()->addChild(layer);
    renderer->drawFrame();
    for (const Vec2& probe : probes) {
        SCOPED_TRACE(::testing::Message() << "at " << probe.x << ',' << probe.y);
        EXPECT_TRUE(near(at(probe.x, probe.y), kWhite, 0));
    }
    // The next frame starts from black again, not from what the last one left.
    layer->removeFromParent();
    renderer->drawFrame();
    for (const Vec2& probe : probes) {
        SCOPED_TRACE(::testing::Message() << "at " << probe.x << ',' << probe.y);
        EXPECT_TRUE(near(at(probe.x, probe.y), kBlack, 0));
    }
}

TEST_F(NodeRendererTest, ViewScalesDesignCoordinatesAndFlipsY) {
    struct Case {
        Size design;
        Vec2 position; // of the 16 x 16 block, anchored at its bottom-left
        Rect pixels;   // where it should land: x, y from the top-left of the target
    };
    // NoBorder scales both axes by the larger ratio, here 200 / 100 = 2 in both cases. In the
    // first, the block spans y 60 to 76, so its top lies 200 - 76 * 2 = 48 pixels down. In the
    // second, the visible part starts at y 50, so the block spans 20 to 36 units above the bottom
    // edge, and its top lies 200 - 36 * 2 = 128 pixels down.
    const Case cases[] = {
        // Twice the size, y measured from the bottom.
        {Size(100, 100), Vec2(10, 60), Rect(20, 48, 32, 32)},
        // A design taller than the frame keeps the larger ratio and crops 50 units top and bottom.
        {Size(100, 200), Vec2(10, 70), Rect(20, 128, 32, 32)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(::testing::Message() << "design " << each.design.width << 'x' << each.design.height);
        scene()->removeAllChildren();
        // Changes the view of the running director, not the target, which stays 200 x 200. The
        // probes below therefore read pixels directly, since `at()` holds only while a unit is a
        // pixel.
        engine::Director::getInstance().getView()->setDesignResolutionSize(each.design.width, each.design.height,
                                                                           engine::ResolutionPolicy::NoBorder);
        Sprite* white = sprite("white.png", each.position);
        white->setAnchorPoint(Vec2(0, 0));
        scene()->addChild(white);
        renderer->drawFrame();
        // The expected rectangle counts y downwards, so its smallest y is the top edge here, the
        // opposite of a design rectangle.
        const int left = static_cast<int>(each.pixels.getMinX());
        const int top = static_cast<int>(each.pixels.getMinY());
        const int right = static_cast<int>(each.pixels.getMaxX());
        const int bottom = static_cast<int>(each.pixels.getMaxY());
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        // The right and bottom values are the first pixels past the block. With left 20 and right
        // 52, the inside probes sit at 21 and 50 and the outside ones at 18 and 53, which leaves
        // the pixels next to an edge free to be blended.
        EXPECT_TRUE(near(target->pixel(left + 1, top + 1), kWhite)) << "top-left corner inside";
        EXPECT_TRUE(near(target->pixel(right - 2, bottom - 2), kWhite)) << "bottom-right corner inside";
        EXPECT_TRUE(near(target->pixel(left - 2, middleY), kBlack)) << "left of it";
        EXPECT_TRUE(near(target->pixel(right + 1, middleY), kBlack)) << "right of it";
        EXPECT_TRUE(near(target->pixel(middleX, top - 2), kBlack)) << "above it";
        EXPECT_TRUE(near(target->pixel(middleX, bottom + 1), kBlack)) << "below it";
    }
}

// --- Section: sprites ---

TEST_F(NodeRendererTest, TintAndHalfOpacityBlendOverTheBackground) {
    struct Case {
        const char* name;
        // No value means that no layer is added, so the sprite lies over the black the frame was
        // cleared to.
        std::optional<Color4B> background;
        Color4B expected;
    };
    // The tint multiplies the white picture to (255, 128, 0); opacity 128 mixes 50.2 % of it with
    // 49.8 % of what lies below.
    const Case cases[] = {
        {"over black", std::nullopt, {128, 64, 0, 255}},
        {"over white", kWhite, {255, 191, 127, 255}},
    };
    // Worked through for green over white: 128 * 0.502 + 255 * 0.498 is about 191. Blue has no
    // share from the sprite and keeps 255 * 0.498, about 127. Over black only the sprite's share
    // is left: 128, 64 and 0.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        if (each.background) scene()->addChild(engine::ColorLayer::create(*each.background));
        Sprite* tinted = block(Color3B{255, 128, 0}, Vec2(100, 100), 4.0f);
        tinted->setOpacity(128);
        scene()->addChild(tinted);
        renderer->drawFrame();
        EXPECT_TRUE(near(at(100.5f, 100.5f), each.expected));
        // The sprite covers 68 to 132, so 80.5 is well inside it and 60.5 is outside, where the
        // background must be untouched to the last bit.
        EXPECT_TRUE(near(at(80.5f, 80.5f), each.expected));
        EXPECT_TRUE(near(at(60.5f, 100.5f), each.background.value_or(kBlack), 0)) << "outside the sprite";
    }
}

TEST_F(NodeRendererTest, RotatedFrameShowsItsCornersUpright) {
    struct Case {
        float rotation;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // At rotation 0 the picture must look upright although the sheet stores it turned, so the
    // renderer has to undo that quarter turn before it applies the sprite's own. At 90 the corners
    // move round clockwise: blue from the bottom-left comes to the top-left and red from the
    // top-left to the top-right.
    const Case cases[] = {
        {0.0f, kRed, kGreen, kBlue, kYellow},
        // Turning the sprite a quarter clockwise carries its top-left corner to the top-right.
        {90.0f, kBlue, kRed, kYellow, kGreen},
        {180.0f, kYellow, kBlue, kGreen, kRed},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(::testing::Message() << "rotation " << each.rotation);
        scene()->removeAllChildren();
        // 80 x 40 on screen when upright, 40 x 80 when turned.
        Sprite* turned = sprite("turned.png", Vec2(100, 100), 4.0f);
        turned->setRotation(each.rotation);
        scene()->addChild(turned);
        renderer->drawFrame();
        // Comparing floats exactly works here because the angles come straight from the table.
        const bool upright = each.rotation == 0.0f || each.rotation == 180.0f;
        // The probes sit 6 units in from the edges: upright, the half sizes are 40 and 20, giving
        // 34 and 14. Adding 10 then gives 44 and 24, 4 units outside, so a picture drawn with its
        // width and height swapped would fail as well.
        const float dx = upright ? 34.0f : 14.0f;
        const float dy = upright ? 14.0f : 34.0f;
        EXPECT_TRUE(near(at(100 - dx, 100 + dy), each.topLeft)) << "top-left";
        EXPECT_TRUE(near(at(100 + dx, 100 + dy), each.topRight)) << "top-right";
        EXPECT_TRUE(near(at(100 - dx, 100 - dy), each.bottomLeft)) << "bottom-left";
        EXPECT_TRUE(near(at(100 + dx, 100 - dy), each.bottomRight)) << "bottom-right";
        EXPECT_TRUE(near(at(100 + dx + 10, 100), kBlack, 0)) << "past the right edge";
        EXPECT_TRUE(near(at(100, 100 + dy + 10), kBlack, 0)) << "past the top edge";
    }
}

TEST_F(NodeRendererTest, TrimmedFrameSitsAtItsOffsetInsideItsContentBox) {
    // Content 100 x 100 from (50, 50); the picture covers x 100..140 and y 60..100 (10 to 18 of
    // 20 from the original's left and top, five times larger).
    Sprite* trimmed = sprite("trimmed.png", Vec2(50, 50), 5.0f);
    // The anchor belongs to the untrimmed 20 x 20 original. Had it been taken from the 8 x 8
    // picture, the red would start at (50, 50) instead of (100, 60).
    trimmed->setAnchorPoint(Vec2(0, 0));
    scene()->addChild(trimmed);
    renderer->drawFrame();
    EXPECT_TRUE(near(at(120.5f, 80.5f), kRed)) << "middle of the picture";
    EXPECT_TRUE(near(at(101.5f, 98.5f), kRed)) << "its top-left corner";
    EXPECT_TRUE(near(at(138.5f, 61.5f), kRed)) << "its bottom-right corner";
    // These four probes lie inside the 100 x 100 content box but outside the picture, so they show
    // that the trimmed-off margin stays empty and that the picture is not stretched to fill the
    // box.
    EXPECT_TRUE(near(at(120.5f, 103.5f), kBlack, 0)) << "above it";
    EXPECT_TRUE(near(at(120.5f, 56.5f), kBlack, 0)) << "below it";
    EXPECT_TRUE(near(at(96.5f, 80.5f), kBlack, 0)) << "left of it";
    EXPECT_TRUE(near(at(143.5f, 80.5f), kBlack, 0)) << "right of it";
}

TEST_F(NodeRendererTest, MissingPictureIsReportedOnceAndDrawsNothing) {
    // The cache learns the frame from the plist, so the sprite can be made as usual; the failure
    // comes only when the renderer wants the picture itself.
    const std::string plist = sheets->writePlist("absent.plist", "absent.png", 16, 16,
                                                 {{"ghost.png", Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16)}});
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    // Capturing starts before the first draw, and two frames are drawn on purpose: a single report
    // means that the failed load is remembered and not tried again for each frame.
    engine::LogCapture capture;
    scene()->addChild(sprite("ghost.png", Vec2(100, 100), 4.0f));
    scene()->addChild(block(Color3B{0, 255, 0}, Vec2(20, 20), 1.0f));
    renderer->drawFrame();
    renderer->drawFrame();
    EXPECT_EQ(capture.count("absent.png"), 1);
    EXPECT_TRUE(near(at(100.5f, 100.5f), kBlack, 0));
    EXPECT_TRUE(near(at(20.5f, 20.5f), kGreen)) << "the rest of the frame still draws";
}

TEST_F(NodeRendererTest, PicturesPreparedBeforeTheFirstFrameAreNotReadAgainWhenTheyShow) {
    const std::string second = sheets->writeSheet("second.plist", "second.png", 32, 32, {{0, 0, 16, 16, kGreen}},
                                                  {{"green.png", Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16)}});
    const std::string absent = sheets->writePlist("gone.plist", "gone.png", 16, 16,
                                                  {{"gone.png", Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16)}});
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(second));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(absent));
    engine::LogCapture capture;
    // Adding frames to the cache does not make the renderer load their pictures; that waits for
    // the call below or for a first draw.
    EXPECT_EQ(renderer->sheetsHeld(), 0u);
    // The two readable sheets; the missing picture is tried once and reported.
    EXPECT_EQ(renderer->preparePictures(), 2u);
    // The return value counts the sheets that could be read, while this counts entries: test.png,
    // second.png and also the failed gone.png. Keeping an entry for the failure is what prevents a
    // second attempt.
    EXPECT_EQ(renderer->sheetsHeld(), 3u);
    EXPECT_EQ(capture.count("gone.png"), 1);
    scene()->addChild(sprite("green.png", Vec2(20, 20)));
    scene()->addChild(sprite("white.png", Vec2(60, 60)));
    scene()->addChild(sprite("gone.png", Vec2(100, 100)));
    renderer->drawFrame();
    // Drawing sprites from the three sheets changes neither number, so the frame was served from
    // the entries made in advance.
    EXPECT_EQ(renderer->sheetsHeld(), 3u);
    EXPECT_EQ(capture.count("gone.png"), 1);
    EXPECT_TRUE(near(at(20.5f, 20.5f), kGreen));
    EXPECT_TRUE(near(at(60.5f, 60.5f), kWhite));
}

// --- Section: opacity, visibility and order ---

TEST_F(NodeRendererTest, CascadingOpacityReachesDescendants) {
    struct Case {
        const char* name;
        bool parentCascades;
        bool middleCascades;
        std::uint8_t grey; // of a white sprite over black
    };
    // With both cascading, the sprite gets 255 * (128 / 255) * (128 / 255), about 64. A node
    // passes on what it inherited together with its own opacity, but only if its own switch is on,
    // so a middle node that is off also stops what came from the parent.
    const Case cases[] = {
        {"both cascade", true, true, 64},
        // The middle's own opacity is halved, but it hands nothing on.
        {"only the parent", true, false, 255},
        {"only the middle", false, true, 128},
        {"neither", false, false, 255},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        Node* parent = Node::create();
        parent->setOpacity(128);
        parent->setCascadeOpacityEnabled(each.parentCascades);
        // Parent and middle are bare nodes left at the origin: they draw nothing themselves and do
        // not move the sprite, so the probed grey comes from the sprite alone.
        Node* middle = Node::create();
        middle->setOpacity(128);
        middle->setCascadeOpacityEnabled(each.middleCascades);
        parent->addChild(middle);
        middle->addChild(sprite("white.png", Vec2(100, 100), 4.0f));
        scene()->addChild(parent);
        renderer->drawFrame();
        EXPECT_TRUE(near(at(100.5f, 100.5f), Color4B{each.grey, each.grey, each.grey, 255}));
    }
}

TEST_F(NodeRendererTest, InvisibleNodeHidesItsWholeSubtree) {
    Node* parent = Node::create();
    // The sprite's own visible flag is never touched. It disappears because the hidden parent cuts
    // off the walk into its children, and it comes back unchanged with the parent.
    parent->addChild(sprite("white.png", Vec2(100, 100), 4.0f));
    scene()->addChild(parent);
    parent->setVisible(false);
    renderer->drawFrame();
    EXPECT_TRUE(near(at(100.5f, 100.5f), kBlack, 0));
    parent->setVisible(true);
    renderer->drawFrame();
    EXPECT_TRUE(near(at(100.5f, 100.5f), kWhite));
}

TEST_F(NodeRendererTest, LaterOrHigherZCoversEarlierOrLower) {
    // The first three arrangements set siblings against each other, the last two a child against
    // the picture of its own parent.
    enum class Arrangement { SameZ, FirstHigherZ, RaisedAfterAdding, ChildBelowParent, ChildAboveParent };
    struct Case {
        const char* name;
        Arrangement arrangement;
        Color4B seen;
    };
    const Case cases[] = {
        {"same z: the later one", Arrangement::SameZ, kGreen},
        {"higher z wins over order", Arrangement::FirstHigherZ, kRed},
        {"z raised after adding", Arrangement::RaisedAfterAdding, kRed},
        {"negative z under the parent", Arrangement::ChildBelowParent, kGreen},
        {"positive z over the parent", Arrangement::ChildAboveParent, kRed},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        Sprite* red = block(Color3B{255, 0, 0}, Vec2(100, 100), 4.0f);
        Sprite* green = block(Color3B{0, 255, 0}, Vec2(100, 100), 4.0f);
        switch (each.arrangement) {
        case Arrangement::SameZ:
            scene()->addChild(red);
            scene()->addChild(green);
            break;
        case Arrangement::FirstHigherZ:
            scene()->addChild(red, 1);
            scene()->addChild(green, 0);
            break;
        // The frame drawn in between lets the children be put in order once. The raised z must
        // then lead to a new order, which a renderer or node that kept the first one would miss.
        case Arrangement::RaisedAfterAdding:
            scene()->addChild(red);
            scene()->addChild(green);
            renderer->drawFrame();
            red->setLocalZOrder(2);
            break;
        case Arrangement::ChildBelowParent:
        case Arrangement::ChildAboveParent:
            // The child sits over its parent's middle, in the parent's own (quarter-scale) units.
            green->setScale(4.0f);
            red->setScale(1.0f);
            red->setPosition(Vec2(8, 8));
            // Red at scale 1 inside green at scale 4, centred on (8, 8) of its 16 x 16 parent,
            // covers exactly the parent's 64 x 64 square. Whichever is drawn last therefore hides
            // the other completely. A negative z puts the child before the parent's own picture, a
            // positive one after it.
            green->addChild(red, each.arrangement == Arrangement::ChildBelowParent ? -1 : 1);
            scene()->addChild(green);
            break;
        }
        renderer->drawFrame();
        EXPECT_TRUE(near(at(100.5f, 100.5f), each.seen));
    }
}

// --- Section: bar progress timers ---

TEST_F(NodeRendererTest, BarAt53PercentShowsOnlyItsFilledPart) {
    struct Probe {
        float x;
        Color4B color;
    };
    struct Case {
        const char* name;
        Vec2 midpoint;
        std::vector<Probe> probes; // along the bar's middle row; the bar spans x 50..150
    };
    // The picture turns from cyan to magenta at x 100. If the whole picture were squeezed into the
    // filled part, the colours would change at 76.5 from the left and at 123.5 from the right, so
    // 90.5 would be magenta in the first case and 110.5 cyan in the second.
    const Case cases[] = {
        // Filled 50..103: the picture's own left 53 %, not the whole picture squeezed in.
        {"from the left",
         Vec2(0, 0.5f),
         {{51.5f, kCyan}, {90.5f, kCyan}, {101.5f, kMagenta}, {102.5f, kMagenta}, {103.5f, kBlack}, {140.5f, kBlack}}},
        // Filled 97..150.
        {"from the right",
         Vec2(1, 0.5f),
         {{60.5f, kBlack}, {96.5f, kBlack}, {97.5f, kCyan}, {110.5f, kMagenta}, {148.5f, kMagenta}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        Sprite* picture = Sprite::createWithSpriteFrameName("halves.png");
        engine::ProgressBar* bar = engine::ProgressBar::create(picture);
        // The midpoint is the end the bar grows from: 0 keeps the left edge in place, 1 the right
        // one.
        bar->setMidpoint(each.midpoint);
        // Only x follows the percentage; with a y rate of 0 the bar keeps its full height at any
        // filling.
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(53.0f);
        bar->setPosition(Vec2(100, 100));
        // The picture is only 4 units tall. Stretched five times it covers y 90 to 110, which puts
        // the probe row well inside it and 111.5 just above it.
        bar->setScale(1.0f, 5.0f);
        scene()->addChild(bar);
        renderer->drawFrame();
        for (const Probe& probe : each.probes) {
            SCOPED_TRACE(::testing::Message() << "x " << probe.x);
            EXPECT_TRUE(near(at(probe.x, 100.5f), probe.color, 3));
        }
        EXPECT_TRUE(near(at(each.probes.front().x, 111.5f), kBlack, 0)) << "above the bar";
    }
}

// --- Section: line drawings ---

TEST_F(NodeRendererTest, LineHasTwiceItsRadiusAcrossAndRoundEnds) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float parentScale;
        int across; // pixels counted through the middle, perpendicular to the line
    };
    // The segment's last size is a radius, so 3 gives 6 pixels across. Under a parent at scale 2
    // the points double to (50, 100) and (150, 100), and the thickness doubles too, giving 12.
    const Case cases[] = {
        {"horizontal", Vec2(50, 100), Vec2(150, 100), 1.0f, 6},
        {"vertical", Vec2(100, 50), Vec2(100, 150), 1.0f, 6},
        {"scaled parent", Vec2(25, 50), Vec2(75, 50), 2.0f, 12},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        Node* parent = Node::create();
        parent->setScale(each.parentScale);
        engine::DrawNode* lines = engine::DrawNode::create();
        lines->drawSegment(each.from, each.to, 3.0f, Color4F{1, 0, 0, 1});
        parent->addChild(lines);
        scene()->addChild(parent);
        renderer->drawFrame();
        const bool horizontal = each.from.y == each.to.y;
        int count = 0;
        // Walks a full column or row of the target through the line's middle. Pixels count from
        // about half red upwards, so a softened edge shifts the count by little, and the
        // comparison allows one pixel either way.
        for (int step = 0; step < kSide; ++step) {
            const float along = static_cast<float>(step) + 0.5f;
            const Color4B seen = horizontal ? at(100.5f, along) : at(along, 100.5f);
            if (seen.r > 128) ++count;
        }
        EXPECT_NEAR(count, each.across, 1);
    }
    // Round ends: a thick line (60, 100)-(140, 100) of radius 10 reaches 10 past its ends on its
    // axis, but not into the corners a square end would fill.
    scene()->removeAllChildren();
    engine::DrawNode* line = engine::DrawNode::create();
    // Measured from the end at (60, 100): (51.5, 100.5) is 8.5 out along the axis and inside the
    // radius of 10, and (55.5, 107.5) is about 8.7 away and still inside. (51.5, 108.5) is about
    // 12 away, so a round cap leaves it black while a square one would cover it.
    line->drawSegment(Vec2(60, 100), Vec2(140, 100), 10.0f, Color4F{1, 0, 0, 1});
    scene()->addChild(line);
    renderer->drawFrame();
    EXPECT_GT(at(51.5f, 100.5f).r, 128) << "cap on the axis";
    EXPECT_GT(at(148.5f, 99.5f).r, 128) << "cap on the axis";
    EXPECT_GT(at(55.5f, 107.5f).r, 128) << "inside the round cap";
    EXPECT_EQ(at(51.5f, 108.5f).r, 0) << "corner of a square cap";
    EXPECT_EQ(at(148.5f, 91.5f).r, 0) << "corner of a square cap";
    EXPECT_EQ(at(48.5f, 100.5f).r, 0) << "past the cap";
}

// --- Section: labels ---

TEST_F(NodeRendererTest, LabelInksOnlyInsideItsContentBox) {
    struct Case {
        const char* name;
        std::optional<Color4B> background;
        Color4B textColor;
        Color3B tint;
        // Decides whether a pixel counts as ink. A plain function pointer is enough because the
        // lambdas in the table capture nothing.
        bool (*inked)(const Color4B&);
    };
    // The thresholds ask for strong ink, so the faint pixels at the rims of letters count neither
    // inside nor outside the box.
    const Case cases[] = {
        {"black text on white", kWhite, Color4B{0, 0, 0, 255}, Color3B::White,
         [](const Color4B& c) { return c.r < 100 && c.g < 100 && c.b < 100; }},
        // The tint multiplies the text colour: white text tinted blue shows blue, never red.
        {"white text tinted blue", std::nullopt, kWhite, Color3B{0, 0, 255},
         [](const Color4B& c) { return c.b > 150 && c.r < 20 && c.g < 20; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scene()->removeAllChildren();
        if (each.background) scene()->addChild(engine::ColorLayer::create(*each.background));
        engine::Label* label = engine::Label::createWithTTF("Hello", "fonts/Marker Felt.ttf", 32);
        // Without a font no glyph would be drawn and the outside count of 0 would prove nothing,
        // so the test stops here with a clear reason.
        ASSERT_FALSE(label->getResolvedFontPath().empty()) << "no font to draw with";
        label->setTextColor(each.textColor);
        label->setColor(each.tint);
        label->setPosition(Vec2(100, 100));
        scene()->addChild(label);
        renderer->drawFrame();
        const Rect box = label->getWorldBoundingBox();
        ASSERT_GT(box.size.width, 20.0f);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // The reverse of `at()`: the centre of pixel row 0 is design y 199.5 and that of
                // row 199 is 0.5, so the box can be tested in design units.
                const float designX = static_cast<float>(x) + 0.5f;
                const float designY = static_cast<float>(kSide - y) - 0.5f;
                if (!each.inked(target->pixel(x, y))) continue;
                (box.containsPoint(Vec2(designX, designY)) ? inside : outside) += 1;
            }
        }
        // Some ink must be found inside, or a label that drew nothing would pass the check on the
        // outside.
        EXPECT_GT(inside, 30);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(NodeRendererTest, TextTexturesAreReusedAndIdleOnesDropped) {
    engine::Label* label = engine::Label::createWithTTF("0", "fonts/Marker Felt.ttf", 20);
    label->setPosition(Vec2(100, 100));
    scene()->addChild(label);
    // A steady text is rendered once, however many frames show it.
    for (int frame = 0; frame < 10; ++frame)
        renderer->drawFrame();
    EXPECT_EQ(renderer->textTexturesMade(), 1u);
    // A label counting up every frame keeps only its recent texts.
    constexpr int kCounted = 1000;
    // Starts at 1 because "0" already has its texture; a repeated text would not add to the count
    // of textures made.
    for (int value = 1; value <= kCounted; ++value) {
        label->setString(std::to_string(value));
        renderer->drawFrame();
    }
    // One texture for "0" and one for each of the 1000 new texts.
    EXPECT_EQ(renderer->textTexturesMade(), 1u + kCounted);
    // An unused text may stay for the idle time, and then until the next sweep comes round, since
    // sweeps run at intervals and not every frame. With one new text per frame, that bounds the
    // number held to the sum of the two, plus the text being shown.
    EXPECT_LE(renderer->textTextureCount(), NodeRenderer::kTextIdleFrames + NodeRenderer::kTextSweepInterval + 1);
    // Once it holds still, everything but the shown text goes.
    for (unsigned long long frame = 0; frame <= NodeRenderer::kTextIdleFrames + NodeRenderer::kTextSweepInterval;
         ++frame) {
        // The loop draws one frame more than the idle time and the sweep interval together, enough
        // for the last replaced text to grow idle and for a sweep to follow.
        renderer->drawFrame();
    }
    EXPECT_EQ(renderer->textTextureCount(), 1u);
    // The shown text was not made again: being drawn keeps it in use, so the sweeps pass it over.
    EXPECT_EQ(renderer->textTexturesMade(), 1u + kCounted);
}

// --- Section: drawing one tree ---

TEST_F(NodeRendererTest, DrawTreeDrawsASubtreeInItsWorldPlaceOverWhatIsThere) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(50, 50));
    // Its world centre is 50 + 50 = 100 both ways, and it covers 84 to 116 there.
    Sprite* child = block(Color3B{0, 0, 255}, Vec2(50, 50), 2.0f);
    parent->addChild(child);
    scene()->addChild(engine::ColorLayer::create(kWhite));
    scene()->addChild(parent);
    renderer->drawFrame();
    // Over the finished frame, the child alone again, now red: it lands where it stands in the world.
    child->setColor(Color3B{255, 0, 0});
    renderer->drawTree(child);
    // Had the parent's position been left out, the red square would lie around (50, 50), covering
    // 34 to 66. The second probe at (60.5, 60.5) would then be red, so it checks the placing as
    // well as the kept background.
    EXPECT_TRUE(near(at(100.5f, 100.5f), kRed));
    EXPECT_TRUE(near(at(60.5f, 60.5f), kWhite)) << "the frame below is kept";
}

// --- Section: frames that show nothing new ---

TEST_F(NodeRendererTest, AStillTreeIsNotDrawnAgainWhileTimeAndActionsGoOn) {
    Sprite* square = block(Color3B{0, 0, 255}, Vec2(100, 100), 2.0f);
    scene()->addChild(square);
    // The director calls this as frames go by, and the renderer decides whether there is anything
    // to draw. `framesDrawn()` thus counts the frames really drawn, not those that passed.
    engine::Director::getInstance().setDrawFunction([this] { renderer->drawFrameIfChanged(); });
    harness->advanceFrames(1);
    // The first frame is drawn because nothing has been drawn before it.
    EXPECT_EQ(renderer->framesDrawn(), 1u);

    // A delay changes nothing on screen: its frames are not drawn, but it runs out and calls back.
    bool called = false;
    square->runAction(engine::Sequence::create(
        {engine::Delay::create(0.5f), engine::CallBack::create([&called] { called = true; })}));
    // Halfway through the delay of 0.5 seconds; the next advance brings the total to 0.75 and so
    // past its end.
    harness->advance(0.25f);
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_FALSE(called);
    harness->advance(0.5f);
    EXPECT_TRUE(called);
    EXPECT_EQ(renderer->framesDrawn(), 1u);

    // A move draws each frame it moves in, and nothing once it has arrived.
    square->runAction(engine::MoveTo::create(0.1f, Vec2(60, 60)));
    harness->advance(0.1f);
    const unsigned long long moving = renderer->framesDrawn();
    // A lower bound, since the exact number depends on how the time is cut into frames. What
    // matters more is the check below it: the count stays put once the square has arrived.
    EXPECT_GE(moving, 6u);
    harness->advance(0.5f);
    EXPECT_EQ(renderer->framesDrawn(), moving);
    EXPECT_TRUE(near(at(60.5f, 60.5f), kBlue)) << "the last frame drawn shows where it stopped";
    EXPECT_TRUE(near(at(100.5f, 100.5f), kBlack));
    // The draw function holds `this` and uses the renderer, which `TearDown` destroys, while the
    // director lives on. It has to be cleared before the test ends; a fatal assertion added above
    // would return before reaching this line.
    engine::Director::getInstance().setDrawFunction(nullptr);
}

// Goes through setters of the node types one by one and checks that a frame is asked for exactly
// when the table says so. Setting a value again to what it already is must not count, or a screen
// that writes the same values each frame would never be at rest.
TEST_F(NodeRendererTest, EveryDrawnChangeAndOnlyAChangeAsksForAFrame) {
    Sprite* square = block(Color3B{0, 0, 255}, Vec2(100, 100), 2.0f);
    engine::Label* label = engine::Label::createWithTTF("12", "fonts/Marker Felt.ttf", 20);
    engine::ProgressBar* bar = engine::ProgressBar::create(sprite("halves.png", Vec2(100, 40)));
    engine::DrawNode* lines = engine::DrawNode::create();
    Node* holder = Node::create();
    for (Node* node : {static_cast<Node*>(square), static_cast<Node*>(label), static_cast<Node*>(bar),
                       static_cast<Node*>(lines), holder})
        scene()->addChild(node);
    bar->setPercentage(50.0f);
    // The reference keeps the node alive between the cases that add and remove it: once it leaves
    // its parent, the tree no longer holds it.
    Node* spare = Node::create();
    engine::RefPtr<Node> keepSpare(spare);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool changed;
    };
    // The cases run in this order on the same nodes, and many build on the one before: "the same
    // position" is unchanged only because (90, 90) was just set. From "visibility" on the square
    // is hidden, yet its z-order and frame still count as changes, as does an empty node on the
    // overlay. "another scene" comes last because it replaces the scene that the nodes were added
    // to.
    const std::vector<Case> cases = {
        {"position", [&] { square->setPosition(Vec2(90, 90)); }, true},
        {"the same position", [&] { square->setPosition(Vec2(90, 90)); }, false},
        {"x alone", [&] { square->setPositionX(91.0f); }, true},
        {"opacity", [&] { square->setOpacity(128); }, true},
        {"the same opacity", [&] { square->setOpacity(128); }, false},
        {"tint",
         [&] {
             square->setColor(Color3B{255, 0, 0});
         },
         true},
        {"scale", [&] { square->setScale(3.0f); }, true},
        {"rotation", [&] { square->setRotation(10.0f); }, true},
        {"anchor", [&] { square->setAnchorPoint(Vec2(0.0f, 0.0f)); }, true},
        {"visibility", [&] { square->setVisible(false); }, true},
        {"cascading", [&] { holder->setCascadeOpacityEnabled(true); }, true},
        {"z-order", [&] { square->setLocalZOrder(5); }, true},
        {"the same z-order", [&] { square->setLocalZOrder(5); }, false},
        {"frame", [&] { square->setSpriteFrame("halves.png"); }, true},
        {"text", [&] { label->setString("21"); }, true},
        {"the same text", [&] { label->setString("21"); }, false},
        {"text colour",
         [&] {
             label->setTextColor(Color4B{255, 0, 0, 255});
         },
         true},
        {"bar percentage", [&] { bar->setPercentage(80.0f); }, true},
        {"bar midpoint", [&] { bar->setMidpoint(Vec2(1.0f, 0.5f)); }, true},
        {"a segment",
         [&] {
             lines->drawSegment(Vec2(0, 0), Vec2(50, 50), 2.0f, Color4F{1, 1, 1, 1});
         },
         true},
        {"segments cleared", [&] { lines->clear(); }, true},
        {"no segments to clear", [&] { lines->clear(); }, false},
        {"a child added", [&] { holder->addChild(spare); }, true},
        {"a child removed", [&] { spare->removeFromParent(); }, true},
        {"a panel on the overlay", [&] { engine::Director::getInstance().getOverlay()->addChild(Node::create()); },
         true},
        {"name and tag", [&] { square->setName("square"), square->setTag(4); }, false},
        {"a schedule", [&] { holder->scheduleKeyed([](float) {}, 0.0f, "tick"); }, false},
        {"a view of another design size",
         [&] {
             engine::Director::getInstance().getView()->setDesignResolutionSize(100.0f, 100.0f,
                                                                                engine::ResolutionPolicy::ExactFit);
         },
         true},
        {"another scene", [&] { harness->runScene(engine::Scene::create()); }, true},
    };
    // Takes in everything done while building the tree, so that the first case starts from a
    // settled frame.
    renderer->drawFrame();
    EXPECT_FALSE(renderer->frameChanged());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Asking does not use up the change: the draw right after must give the same answer. Only
        // after that draw is the tree settled again, which the last check confirms before the next
        // case.
        EXPECT_EQ(renderer->frameChanged(), c.changed);
        EXPECT_EQ(renderer->drawFrameIfChanged(), c.changed);
        EXPECT_FALSE(renderer->frameChanged());
    }
}

TEST_F(NodeRendererTest, ARedrawAskedForOrTheFlagDrawsAnUnchangedFrame) {
    scene()->addChild(block(Color3B{0, 0, 255}, Vec2(100, 100), 2.0f));
    EXPECT_TRUE(renderer->drawFrameIfChanged()) << "nothing was drawn yet";
    EXPECT_FALSE(renderer->drawFrameIfChanged());
    // An exposed or resized window lost its picture.
    renderer->redrawNextFrame();
    // The request is used up by one draw, so the call after it finds nothing to do.
    EXPECT_TRUE(renderer->drawFrameIfChanged());
    EXPECT_FALSE(renderer->drawFrameIfChanged());
    // One tree drawn over the frame leaves the target showing something else.
    renderer->drawTree(scene());
    // The tree itself has not changed since the last frame, so a check of the nodes alone would
    // skip this draw.
    EXPECT_TRUE(renderer->drawFrameIfChanged());
    renderer->setSkipUnchangedFrames(false);
    // With skipping turned off, an unchanged tree is drawn at each call.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(renderer->drawFrameIfChanged());
    renderer->setSkipUnchangedFrames(true);
    // The draws made while skipping was off still count as the latest picture, so turning it on
    // again does not cause another one.
    EXPECT_FALSE(renderer->drawFrameIfChanged());
}

// --- Section: an opaque background as the clear ---

TEST_F(NodeRendererTest, OnlyAnOpaqueUprightLayerOverTheWholeTargetBecomesTheClear) {
    struct Case {
        const char* name;
        std::function<void(engine::ColorLayer&)> place;
        bool cleared;
    };
    // Each refused case breaks one condition: opacity 254 instead of 255 would let a trace of what
    // lies below through, and a shift by 1 leaves the leftmost column bare. A turned layer is
    // refused for its angle, even when enlarged.
    const std::vector<Case> cases = {
        {"exactly the target", [](engine::ColorLayer&) {}, true},
        {"larger than the target", [](engine::ColorLayer& layer) { layer.setScale(1.5f); }, true},
        {"translucent", [](engine::ColorLayer& layer) { layer.setOpacity(254); }, false},
        {"one pixel short", [](engine::ColorLayer& layer) { layer.setPositionX(1.0f); }, false},
        {"turned", [](engine::ColorLayer& layer) { layer.setRotation(45.0f), layer.setScale(2.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that a layer from the case before cannot cover the target
        // in place of the one under test.
        harness->runScene(engine::Scene::create());
        // A picture under the layer, and one over it.
        scene()->addChild(block(Color3B{255, 0, 0}, Vec2(50, 50), 2.0f), -1);
        engine::ColorLayer* layer = engine::ColorLayer::create(Color4B{0, 255, 0, 255});
        // The size is set explicitly to the target's, so that "one pixel short" is short by
        // exactly the shift of 1.
        layer->setContentSize(Size(kSide, kSide));
        c.place(*layer);
        scene()->addChild(layer);
        scene()->addChild(block(Color3B{0, 0, 255}, Vec2(150, 150), 2.0f), 1);
        // The counter runs on for as long as the renderer lives, so each case looks at the
        // difference.
        const unsigned long long before = renderer->coversCleared();
        renderer->drawFrame();
        EXPECT_EQ(renderer->coversCleared() - before, c.cleared ? 1u : 0u);
        EXPECT_TRUE(near(at(150.5f, 150.5f), kBlue)) << "what lies over the layer shows";
        // Green is checked only where the layer became the clear: the red block under it, drawn at
        // z -1, must not show, nor may black at the top-left corner.
        if (c.cleared) {
            EXPECT_TRUE(near(at(50.5f, 50.5f), kGreen)) << "what lies under it is covered";
            EXPECT_TRUE(near(at(1.5f, 198.5f), kGreen));
        }
    }
    // Over what an offscreen target holds, one tree with such a layer covers it all the same.
    harness->runScene(engine::Scene::create());
    engine::ColorLayer* white = engine::ColorLayer::create(kWhite);
    white->setContentSize(Size(kSide, kSide));
    scene()->addChild(white);
    // The target still holds the last case's frame, with its blue block around (150, 150). Both
    // probes must read white, so the layer has to cover old content also when a single tree is
    // drawn and not a whole frame.
    renderer->drawTree(scene());
    EXPECT_TRUE(near(at(150.5f, 150.5f), kWhite));
    EXPECT_TRUE(near(at(50.5f, 50.5f), kWhite));
}

// --- Section: clipping ---

TEST_F(NodeRendererTest, AScrollViewDrawsItsRowsOnlyInsideItsBox) {
    // A 100 by 80 box at (50, 60), scrolled 30 down a 300-unit container.
    engine::ScrollView* view = engine::ScrollView::create(Size(100.0f, 80.0f));
    ASSERT_NE(view, nullptr);
    view->setPosition(50.0f, 60.0f);
    view->setContentHeight(300.0f);
    // A 300-unit container in an 80-unit box shows its top 80 units, 220 to 300, at offset 0. An
    // offset of 30 moves that down to 190 to 270.
    view->setScrollOffset(30.0f);
    scene()->addChild(view);
    // An opaque layer far larger than the target: drawn whole it would become the frame's clear.
    engine::ColorLayer* rows = engine::ColorLayer::create(kRed);
    // Placed from -400 to 600 in the container's units, the layer reaches past the target on all
    // sides, so whatever stays black was kept clear by the clip.
    rows->setContentSize(Size(1000.0f, 1000.0f));
    rows->setPosition(-400.0f, -400.0f);
    view->getContainer()->addChild(rows);
    // A sibling drawn after the view is not clipped by it.
    Sprite* after = block(Color3B{0, 0, 255}, Vec2(180.0f, 180.0f), 1.0f);
    // Added after the view and so drawn after it, at a place outside the box: it shows only if the
    // clip is lifted when the view's subtree is done.
    scene()->addChild(after);

    const unsigned long long coversBefore = renderer->coversCleared();
    renderer->drawFrame();
    // As a clear, the layer would fill the whole target, since a clear knows nothing of the box.
    // Clipped layers must therefore be drawn as ordinary rectangles.
    EXPECT_EQ(renderer->coversCleared(), coversBefore) << "a clipped layer is no clear";
    struct Probe {
        float x;
        float y;
        Color4B colour;
    } probes[] = {
        {50.5f, 60.5f, kRed},    {149.5f, 139.5f, kRed},   {100.0f, 100.0f, kRed}, // inside the box
        {49.0f, 100.0f, kBlack}, {151.0f, 100.0f, kBlack},                         // left and right of it
        {100.0f, 58.0f, kBlack}, {100.0f, 141.0f, kBlack},                         // below and above it
        {180.5f, 180.5f, kBlue},                                                   // the sibling after it
    };
    // The box covers x 50 to 150 and y 60 to 140. The inside probes take its outermost corner
    // pixels, so a clip one pixel too small fails, and those outside lie within two units of the
    // edges.
    for (const Probe& probe : probes) {
        SCOPED_TRACE(::testing::Message() << "at " << probe.x << ',' << probe.y);
        EXPECT_TRUE(near(at(probe.x, probe.y), probe.colour));
    }

    // A view nested in another draws only where both boxes overlap.
    engine::ScrollView* inner = engine::ScrollView::create(Size(100.0f, 100.0f));
    ASSERT_NE(inner, nullptr);
    // Takes away the red, so that green can come only from the inner view and black means that
    // nothing was drawn.
    rows->removeFromParent();
    // The outer box shows its container's 190..270: the inner box is at world 110..210 by 70..170.
    inner->setPosition(60.0f, 200.0f);
    // World x is 50 + 60 = 110. World y is 60 + (200 - 190) = 70, because the container's 190 lies
    // at the bottom of the outer box.
    view->getContainer()->addChild(inner);
    engine::ColorLayer* green = engine::ColorLayer::create(kGreen);
    green->setContentSize(Size(1000.0f, 1000.0f));
    green->setPosition(-400.0f, -400.0f);
    inner->getContainer()->addChild(green);
    renderer->drawFrame();
    const engine::Rect innerBox = inner->getWorldBoundingBox();
    // The overlap of the two boxes: x from 110 to 150 and y from 70 to 140, with the middle at
    // (130, 105). The inner box is asked of the node, while the outer one is written out as
    // numbers.
    const float left = std::max(innerBox.getMinX(), 50.0f);
    const float right = std::min(innerBox.getMaxX(), 150.0f);
    const float bottom = std::max(innerBox.getMinY(), 60.0f);
    const float top = std::min(innerBox.getMaxY(), 140.0f);
    // Guards the probes: if the boxes barely met or did not meet, the middle of the overlap would
    // mean nothing.
    ASSERT_LT(left + 4.0f, right);
    ASSERT_LT(bottom + 4.0f, top);
    EXPECT_TRUE(near(at((left + right) / 2.0f, (bottom + top) / 2.0f), kGreen));
    // At x 152 the point is still inside the inner box, so only the outer clip can keep it black.
    // At x 108 it is the other way round. An inner clip that replaced the outer one instead of
    // being cut down by it would fail the first of the two.
    EXPECT_TRUE(near(at(right + 2.0f, (bottom + top) / 2.0f), kBlack)) << "outside the outer box";
    EXPECT_TRUE(near(at(left - 2.0f, (bottom + top) / 2.0f), kBlack)) << "outside the inner box";
}

} // namespace
