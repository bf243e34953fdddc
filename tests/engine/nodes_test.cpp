// The drawable node types headless: sprites sized from their frames, labels from the font,
// progress bars' filled part, what labels hand the frame's batch, and the tree dump that scripts read.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/frame_batch.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/testing/harness.h"
#include "engine/testing/tree_dump.h"

using engine::testing::Harness;

namespace {

// The joined path is fixed at compile time by the data directory macro. The sheet supplies the two
// frames the tests draw with, "trimmed.png" and "plain.png".
const std::string kSheet = std::string(VANTREL_TEST_DATA_DIR) + "/sheets/format2.plist";
// An absolute system path rather than test data, so the tests that measure glyphs check that it
// exists and skip when it doesn't.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The frame cache is one instance for the whole process, so it is emptied on both sides of each
// test and no frame carries over. GoogleTest builds a new fixture per test, which gives each one
// its own harness.
struct NodesTest : ::testing::Test {
    Harness harness;
    void SetUp() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on the
        // sheet's frames being there.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet));
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance().removeAll(); }
};

TEST_F(NodesTest, SpriteSizeIsTheOriginalSizeOverTheContentScaleFactor) {
    // The expected size comes from the untrimmed 100 by 80, never from the 60 by 40 cut. The last
    // factor, 1536/1080, is about 1.4222 and gives 70.3125 by 56.25.
    struct Case {
        float factor;
        float width, height;
    };
    // "trimmed.png" is 60 by 40 in the sheet, cut from a 100 by 80 picture.
    for (const Case& c : {Case{1.0f, 100, 80}, Case{2.0f, 50, 40},
                          Case{1536.0f / 1080.0f, 100 / (1536.0f / 1080.0f), 80 / (1536.0f / 1080.0f)}}) {
        SCOPED_TRACE(c.factor);
        engine::Director::getInstance().setContentScaleFactor(c.factor);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("trimmed.png");
        // An unknown name still returns a sprite, one without a frame, so this stops the test
        // before the size checks could fail for the wrong reason.
        ASSERT_NE(sprite->getSpriteFrame(), nullptr);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(sprite->getContentSize().height, c.height);
    }
}

TEST_F(NodesTest, MissingFrameGivesAnEmptySpriteAndOneLogLine) {
    // Must exist before the first sprite is made, or the line logged for it would be missed.
    engine::LogCapture log;
    engine::Sprite* first = engine::Sprite::createWithSpriteFrameName("nowhere.png");
    engine::Sprite* second = engine::Sprite::createWithSpriteFrameName("nowhere.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSpriteFrame(), nullptr);
    EXPECT_EQ(second->getContentSize(), engine::Size());
    EXPECT_EQ(second->getSpriteFrameName(), "nowhere.png");
    // Two sprites asked for the same missing name, so a count of 1 shows that the repeat is not
    // logged again.
    EXPECT_EQ(log.count("nowhere.png"), 1);
}

TEST_F(NodesTest, LabelSizeFollowsItsText) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu font";
    engine::Label* label = engine::Label::createWithTTF("Score", kFont, 50);
    const engine::Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 40);
    label->setString("Score Score");
    // Two words and a space should be a little over twice as wide as one word; 1.8 leaves room for
    // rounding. The text is still one line, so the height must not change.
    EXPECT_GT(label->getContentSize().width, one.width * 1.8f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, one.height);
}

TEST_F(NodesTest, ALabelShrinksToFitItsBoxAndNeverGrows) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu font";
    engine::Label* label = engine::Label::createWithTTF("Enchantment: Cinderhulk", kFont, 50);
    // Measured at size 50; the boxes below are fractions of it, so the cases hold whatever the
    // font's exact metrics are.
    const engine::Size full = label->getContentSize();
    // Boxes narrower or lower than the text, and one it already fits.
    struct Case {
        float width, height;
        bool shrinks;
    };
    for (const Case& c : {Case{full.width / 2.0f, 1000.0f, true}, Case{1000.0f, full.height / 3.0f, true},
                          Case{full.width * 0.9f, full.height * 0.9f, true}, Case{full.width, full.height, false}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        // Shrinking lowers the font size itself, so each case has to start again from 50. Without
        // this the last case would begin with the size fitted for the one before.
        label->setFontSize(50.0f);
        label->shrinkToFit(engine::Size(c.width, c.height));
        EXPECT_LE(label->getContentSize().width, c.width);
        EXPECT_LE(label->getContentSize().height, c.height);
        if (!c.shrinks) {
            EXPECT_FLOAT_EQ(label->getFontSize(), 50.0f);
            continue;
        }
        EXPECT_LT(label->getFontSize(), 50.0f);
        // As large as fits: one pixel more would not.
        const float fitted = label->getFontSize();
        // If 25 was fitted, 26 must overflow at least one side of the box, which rules out a
        // result that fits but is smaller than needed.
        label->setFontSize(fitted + 1.0f);
        EXPECT_TRUE(label->getContentSize().width > c.width || label->getContentSize().height > c.height);
        label->setFontSize(fitted);
    }
    // A box nothing fits in stops at one pixel.
    label->shrinkToFit(engine::Size(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(label->getFontSize(), 1.0f);
}

// A frame's batch that keeps what a label asked of it and the quads it added.
class RecordingBatch : public engine::FrameBatch {
public:
    explicit RecordingBatch(bool takesInk) : inkInTexture(takesInk) {}
    const Picture* picture(const engine::SpriteFrame&) override { return nullptr; }
    // Records the ink and hands back a non-null handle. It is only the address of this batch's own
    // int, so it must be compared or passed along, never used as a real texture.
    engine::BackendTexture* text(const std::string&, int, const std::string&, const engine::Color3B& ink) override {
        inks.push_back(ink);
        return reinterpret_cast<engine::BackendTexture*>(&texture);
    }
    bool takesInkInTexture() const override { return inkInTexture; }
    void addQuad(engine::BackendTexture*, const Vertex (&corners)[4], bool) override {
        // The first corner stands for the quad, since the checks expect one colour over the whole
        // text.
        colors.push_back(corners[0].color);
    }
    void addClosedFan(const std::vector<Vertex>&) override {}

    bool inkInTexture;
    int texture = 0;
    std::vector<engine::Color3B> inks;
    std::vector<engine::Color4B> colors;
};

TEST_F(NodesTest, ASteadyLabelTakesATextureOfItsInkAndAChangingOneTintsWhite) {
    constexpr engine::Color3B kWhite{255, 255, 255};
    engine::Label* label = engine::Label::createWithTTF("Score", kFont, 20.0f);
    label->setTextColor(engine::Color4B{0, 0, 255, 255});
    // The drawn colour is the text colour times this tint, channel by channel: 0 x 255, 0 x 128
    // and 255 x 255 over 255 give the ink 0, 0, 255.
    label->setColor(engine::Color3B{255, 128, 255});
    const engine::Color3B ink{0, 0, 255};
    RecordingBatch batch(true);
    // The 128 is the opacity, which comes back as the alpha of the vertices in the checks below.
    auto draw = [&] { label->draw(batch, engine::AffineTransform{}, 128); };

    // Steady from the first drawing: the ink goes into the texture, the vertices only fade it.
    draw();
    draw();
    EXPECT_EQ(batch.inks.back(), ink);
    EXPECT_EQ(batch.colors.back(), (engine::Color4B{255, 255, 255, 128}));
    // While the tint changes each drawing, one white texture is tinted by the vertices.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        // Runs 0, 40, 80, 120, 160, so every step differs from the last drawn tint. Only blue
        // survives the multiplication with the blue text colour, hence the expected 0, 0, blue.
        const auto blue = static_cast<std::uint8_t>(step * 40);
        label->setColor(engine::Color3B{255, 128, blue});
        draw();
        EXPECT_EQ(batch.inks.back(), kWhite);
        EXPECT_EQ(batch.colors.back(), (engine::Color4B{0, 0, blue, 128}));
    }
    // Going back to the first tint is a change too, from blue 160 to 255, so the count of steady
    // drawings starts over.
    label->setColor(engine::Color3B{255, 128, 255});
    // Held still for as many drawings again after its last change, it takes a texture of its ink.
    for (int frame = 0; frame < engine::Label::kSteadyInkDraws; ++frame) {
        draw();
        EXPECT_EQ(batch.inks.back(), kWhite) << frame;
    }
    draw();
    EXPECT_EQ(batch.inks.back(), ink);
    EXPECT_EQ(batch.colors.back(), (engine::Color4B{255, 255, 255, 128}));

    // A backend that blends untinted texts otherwise always gets white tinted by the vertices.
    RecordingBatch whiteOnly(false);
    // The label has just settled on its ink, so only the batch's answer can bring white back here.
    label->draw(whiteOnly, engine::AffineTransform{}, 255);
    EXPECT_EQ(whiteOnly.inks.back(), kWhite);
    EXPECT_EQ(whiteOnly.colors.back(), (engine::Color4B{0, 0, 255, 255}));
}

TEST_F(NodesTest, ProgressBarShowsTheFilledPartFromTheMidpointSide) {
    engine::ProgressBar* bar = engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName("plain.png"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), engine::Size(30, 20));
    // The expected rectangle is in fractions of the bar, with y going up. A rate of 0 on an axis
    // leaves that axis full, so the empty bar has width 0 but height 1. From the right, 25 percent
    // is 0.25 wide and starts at 1 - 0.25 = 0.75.
    struct Case {
        const char* what;
        engine::Vec2 midpoint, rate;
        float percentage;
        engine::Rect expected;
    };
    for (const Case& c : {
             Case{"from the left", {0, 0.5f}, {1, 0}, 53, {0, 0, 0.53f, 1}},
             Case{"from the right", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
             Case{"from the bottom", {0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
             Case{"empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
             Case{"clamped above 100", {0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},
         }) {
        SCOPED_TRACE(c.what);
        // One bar serves all cases, so each sets all three values and nothing is left from the
        // case before.
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        const engine::Rect r = bar->filledRect();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5f);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5f);
    }
}

TEST_F(NodesTest, ProgressToMovesTheBarFromWhereItIs) {
    engine::ProgressBar* bar = engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName("plain.png"));
    harness.scene()->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(engine::ProgressTo::create(0.5f, 70));
    // Half of the half second: 20 + (70 - 20) x 0.5 = 45.
    harness.advance(0.25f);
    EXPECT_NEAR(bar->getPercentage(), 45, 1.0f);
    // Goes past the action's end, 0.75 seconds in all against 0.5, to show that the bar stops at
    // exactly 70.
    harness.advance(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
}

TEST_F(NodesTest, DumpDescribesEachNodeInDrawingOrder) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("plain.png");
    sprite->setName("questionPicture");
    // The position is the sprite's centre: for the 30 by 20 frame the dumped corner is 100 - 15 =
    // 85 and 200 - 10 = 190.
    sprite->setPosition(100, 200);
    engine::Menu* menu = engine::Menu::create();
    engine::ImageButton* button =
        engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("plain.png"), nullptr, nullptr);
    button->setTag(7);
    button->setEnabled(false);
    menu->addChild(button);
    engine::ProgressBar* bar = engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName("plain.png"));
    bar->setPercentage(53);
    // Added out of z order on purpose, so that the order of addition cannot pass for the drawing
    // order.
    harness.scene()->addChild(menu, 5);
    harness.scene()->addChild(sprite, 1);
    harness.scene()->addChild(bar, 2);
    // Needed for the scene's opacity to reach its children; the sprite sets none of its own, yet
    // is expected at 128.
    harness.scene()->setCascadeOpacityEnabled(true);
    harness.scene()->setOpacity(128);

    const std::string json = engine::testing::dumpTree(harness.scene(), false);
    // Matches the text itself, so the order of the fields and the spacing are pinned along with
    // the values.
    EXPECT_NE(json.find(R"("type": "Sprite", "name": "questionPicture", "tag": -1, "frame": "plain.png", )"
                        R"("bounds": {"x": 85, "y": 190, "width": 30, "height": 20}, "opacity": 128, "visible": true)"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("type": "ImageButton", "name": "", "tag": 7, )"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("enabled": false)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("percentage": 53)"), std::string::npos) << json;
    // Drawing order: the sprite (z 1), the bar (z 2), then the menu (z 5), whatever the order of addition.
    const auto spriteAt = json.find("questionPicture");
    const auto barAt = json.find("ProgressBar");
    // The quotes make this match the whole type name, not a longer word that contains it.
    const auto menuAt = json.find("\"Menu\"");
    EXPECT_LT(spriteAt, barAt);
    EXPECT_LT(barAt, menuAt);
}

TEST_F(NodesTest, DumpEscapesTextAndWritesTheDirectorLayout) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no DejaVu font";
    // Holds the three things JSON must escape here: quotes, a newline and a backslash.
    engine::Label* label = engine::Label::createWithTTF("say \"hi\"\n\\ok", kFont, 20);
    harness.scene()->addChild(label);
    const std::string json = engine::testing::dumpDirector(false);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(json.rfind("{ \"scene\": {", 0), 0u) << json;
    // In a raw string the backslashes are literal, so this is the escaped form as it stands in the
    // dump.
    EXPECT_NE(json.find(R"("text": "say \"hi\"\n\\ok")"), std::string::npos) << json;
    // Nothing was added to the overlay, yet it is written out beside the scene.
    EXPECT_NE(json.find(R"("overlay": {"type": "Node", "name": "overlay")"), std::string::npos) << json;
}

} // namespace
