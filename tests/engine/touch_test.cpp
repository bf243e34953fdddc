// Touch routing through menus of image buttons: who claims, when callbacks fire, and callbacks
// that tear down the screen they came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/view.h"
#include "engine/testing/harness.h"

using engine::ImageButton;
using engine::Menu;
using engine::Node;
using engine::Vec2;
using engine::testing::Harness;

namespace {

Node* picture(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(width, height));
    return node;
}

struct TouchTest : ::testing::Test {
    Harness harness;
    std::vector<std::string> fired;

    // A menu with one 100 by 100 button centred at (x, y).
    ImageButton* addButton(Node* parent, const std::string& name, float x, float y, int z = 0) {
        Menu* menu = Menu::create();
        ImageButton* button = ImageButton::create(picture(100, 100), picture(100, 100),
                                                  [this, name](engine::Ref*) { fired.push_back(name); });
        button->setPosition(x, y);
        menu->addChild(button);
        parent->addChild(menu, z);
        return button;
    }
};

TEST_F(TouchTest, TopmostClaimerWins) {
    addButton(harness.scene(), "below", 200, 200, 0);
    addButton(harness.scene(), "above", 220, 220, 5);
    harness.tap(210, 210);
    EXPECT_EQ(fired, (std::vector<std::string>{"above"}));
    // Drawing order, not order of addition, decides: a later menu at a lower z is below.
    addButton(harness.scene(), "later-but-lower", 210, 210, -1);
    harness.tap(210, 210);
    EXPECT_EQ(fired, (std::vector<std::string>{"above", "above"}));
}

TEST_F(TouchTest, DisabledOrInvisibleButtonsDoNotClaim) {
    addButton(harness.scene(), "below", 200, 200, 0);
    ImageButton* top = addButton(harness.scene(), "top", 200, 200, 1);
    struct Case {
        const char* what;
        bool enabled;
        bool visible;
        bool menuVisible;
        const char* expected;
    };
    for (const Case& c : {Case{"disabled", false, true, true, "below"}, Case{"invisible", true, false, true, "below"},
                          Case{"menu hidden", true, true, false, "below"}, Case{"normal", true, true, true, "top"}}) {
        SCOPED_TRACE(c.what);
        fired.clear();
        top->setEnabled(c.enabled);
        top->setVisible(c.visible);
        top->getParent()->setVisible(c.menuVisible);
        harness.tap(200, 200);
        EXPECT_EQ(fired, (std::vector<std::string>{c.expected}));
    }
}

TEST_F(TouchTest, AHitAreaWidensTheTargetInTheButtonsOwnCoordinatesAndNeverNarrowsIt) {
    // A 100 by 100 button scaled 2 about its centre at (300, 300): its picture spans 200..400.
    ImageButton* button = addButton(harness.scene(), "wide", 300, 300);
    button->setScale(2.0f);
    // Own coordinates: 50 units beyond the picture on the left and below, 25 inside on the right.
    button->setHitArea(engine::Rect(-50.0f, -50.0f, 125.0f, 150.0f));
    struct Case {
        float x, y;
        bool hit;
    };
    for (const Case& c : {Case{120, 120, true},   // the extra area's corner, 100 px out on the screen
                          Case{99, 300, false},   // just beyond it on the left
                          Case{395, 395, true},   // the picture's corner, outside the extra area
                          Case{300, 99, false},   // just below the extra area
                          Case{405, 300, false}}) // right of the picture
    {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        fired.clear();
        harness.tap(c.x, c.y);
        EXPECT_EQ(fired.size(), c.hit ? 1u : 0u);
    }
    // A touch that begins in the extra area and moves out of everything lets go.
    fired.clear();
    harness.touchDown(120, 120);
    harness.touchMove(90, 90);
    harness.touchUp(90, 90);
    EXPECT_TRUE(fired.empty());
    // An empty area takes nothing more than the picture.
    button->setHitArea(engine::Rect());
    harness.tap(150, 150);
    harness.tap(210, 210);
    EXPECT_EQ(fired, (std::vector<std::string>{"wide"}));
}

// A button asked to be seen first takes no touch below its touch opacity, its parents' fade
// included, and one from there on.
TEST_F(TouchTest, AButtonWithATouchOpacityTakesTouchesOnlyOnceItShows) {
    ImageButton* button = addButton(harness.scene(), "faint", 300, 300);
    button->setTouchOpacity(128);
    button->getParent()->setCascadeOpacityEnabled(true);
    struct Case {
        std::uint8_t own;
        std::uint8_t menu;
        bool fires;
    };
    for (const Case& c : {Case{0, 255, false}, Case{127, 255, false}, Case{128, 255, true}, Case{255, 100, false},
                          Case{255, 255, true}}) {
        SCOPED_TRACE(::testing::Message() << int(c.own) << " under " << int(c.menu));
        button->setOpacity(c.own);
        button->getParent()->setOpacity(c.menu);
        fired.clear();
        harness.tap(300, 300);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(button->takesTouches(), c.fires);
    }
}

// With a finger's minimum set, a small button takes touches over that many density-independent
// pixels about its centre, kept on the screen; a large one takes only its own; nothing drawn moves.
TEST_F(TouchTest, ASmallButtonGrowsToTheMinimumTargetWithinTheScreen) {
    // 1536 by 2048: 3.84 pixels a dp, so 48 dp are 184.32 units.
    ASSERT_NEAR(engine::Director::getInstance().getView()->getDesignUnitsPerDp(), 3.84f, 1e-4f);
    ImageButton* small = addButton(harness.scene(), "small", 600, 600);
    small->setScale(0.5f); // 50 units across
    ImageButton* corner = addButton(harness.scene(), "corner", 30, 30);
    corner->setScale(0.5f); // 5..55 each way, by the screen's corner
    ImageButton* large = addButton(harness.scene(), "large", 1000, 1000);
    large->setScale(2.0f); // 200 units across
    ImageButton::setMinimumTarget(48.0f);
    const float half = 184.32f / 2.0f;
    struct Case {
        float x, y;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {600 - half + 1, 600, "small"}, {600 + half - 1, 600 + half - 1, "small"},
        {600 + half + 2, 600, ""},      {1, 1, "corner"},
        {184, 184, "corner"},           {188, 30, ""},
        {1000 - 99, 1000, "large"},     {1000 - 103, 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        fired.clear();
        harness.tap(c.x, c.y);
        EXPECT_EQ(fired, c.expected[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    }
    const engine::Rect box = corner->getTouchBox();
    EXPECT_NEAR(box.getMinX(), 0.0f, 1e-3f);
    EXPECT_NEAR(box.size.width, 184.32f, 1e-2f);
    EXPECT_EQ(corner->getBoundingBox().size.width, 50.0f);
    ImageButton::setMinimumTarget(0.0f);
    fired.clear();
    harness.tap(600 + half - 1, 600);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TouchTest, TransparentButtonStillFires) {
    ImageButton* button = addButton(harness.scene(), "ghost", 300, 300);
    button->setOpacity(0);
    harness.tap(300, 300);
    EXPECT_EQ(fired, (std::vector<std::string>{"ghost"}));
}

TEST_F(TouchTest, CallbackFiresOnReleaseOverTheSameButtonOnly) {
    ImageButton* left = addButton(harness.scene(), "left", 100, 500);
    addButton(harness.scene(), "right", 400, 500);

    harness.touchDown(100, 500);
    EXPECT_TRUE(left->isPressed());
    EXPECT_TRUE(fired.empty()) << "fired on touch down";
    harness.touchUp(100, 500);
    EXPECT_EQ(fired, (std::vector<std::string>{"left"}));
    EXPECT_FALSE(left->isPressed());

    fired.clear();
    harness.touchDown(100, 500);
    harness.touchMove(400, 500);
    EXPECT_FALSE(left->isPressed()) << "still pressed after the finger left";
    harness.touchUp(400, 500);
    EXPECT_TRUE(fired.empty()) << "released over another button";

    // Leaving and coming back still counts.
    harness.touchDown(100, 500);
    harness.touchMove(700, 700);
    harness.touchMove(110, 510);
    EXPECT_TRUE(left->isPressed());
    harness.touchUp(110, 510);
    EXPECT_EQ(fired, (std::vector<std::string>{"left"}));
}

TEST_F(TouchTest, TheActivationHookRunsBeforeEveryCallbackAndOnlyThen) {
    ImageButton* first = addButton(harness.scene(), "first", 100, 500);
    addButton(harness.scene(), "second", 400, 500);
    ImageButton::setActivationHook([this] { fired.push_back("hook"); });
    harness.tap(100, 500);
    harness.tap(400, 500);
    // A touch that misses, one released elsewhere and a disabled button run nothing.
    harness.tap(900, 900);
    harness.touchDown(100, 500);
    harness.touchUp(400, 500);
    first->setEnabled(false);
    harness.tap(100, 500);
    EXPECT_EQ(fired, (std::vector<std::string>{"hook", "first", "hook", "second"}));
}

TEST_F(TouchTest, PressedPictureShowsWhileDown) {
    ImageButton* button = addButton(harness.scene(), "b", 300, 300);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    EXPECT_FALSE(button->getPressedImage()->isVisible());
    harness.touchDown(300, 300);
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_TRUE(button->getPressedImage()->isVisible());
    harness.touchUp(300, 300);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
}

TEST_F(TouchTest, TouchMissingEveryButtonIsNotClaimed) {
    addButton(harness.scene(), "b", 300, 300);
    harness.touchDown(900, 900);
    EXPECT_FALSE(engine::Director::getInstance().getTouchDispatcher().hasActiveTouch());
    harness.touchUp(300, 300);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TouchTest, CallbackMayRemoveItsMenuAndBuildTheNextScreen) {
    // An answer tap removes the very menu it came from and builds the next one inside the call.
    Node* screen = Node::create();
    harness.scene()->addChild(screen);
    int built = 0;
    std::function<void()> build = [&] {
        Menu* menu = Menu::create();
        ImageButton* button = ImageButton::create(picture(100, 100), nullptr, [&](engine::Ref*) {
            screen->removeAllChildren();
            ++built;
            build();
        });
        button->setPosition(500, 500);
        menu->addChild(button);
        screen->addChild(menu);
    };
    build();
    for (int i = 0; i < 3; ++i) {
        harness.tap(500, 500);
        harness.advanceFrames(1);
    }
    EXPECT_EQ(built, 3);
    EXPECT_EQ(screen->getChildrenCount(), 1u);
}

TEST_F(TouchTest, CallbackMayReplaceTheScene) {
    bool replaced = false;
    addButton(harness.scene(), "b", 300, 300);
    ImageButton* button = static_cast<ImageButton*>(harness.scene()->getChildren()[0]->getChildren()[0]);
    button->setCallback([&](engine::Ref*) {
        engine::Director::getInstance().replaceScene(engine::Scene::create());
        replaced = true;
    });
    engine::RefPtr<engine::Scene> old(harness.scene());
    harness.tap(300, 300);
    harness.advanceFrames(1);
    EXPECT_TRUE(replaced);
    EXPECT_NE(harness.scene(), old.get());
    EXPECT_EQ(old->getReferenceCount(), 1u) << "the director still holds the old scene";
    EXPECT_FALSE(old->isRunning());
}

TEST_F(TouchTest, OverlayIsTouchedBeforeTheScene) {
    addButton(harness.scene(), "scene", 300, 300, 100);
    addButton(engine::Director::getInstance().getOverlay(), "overlay", 300, 300);
    harness.tap(300, 300);
    EXPECT_EQ(fired, (std::vector<std::string>{"overlay"}));
}

} // namespace
