// Tests of the more-games panel at two frame sizes: its layout and fade-in, each install button
// opening its own store page with no pressed picture, and moveOut's silent fade and removal.
#include "scenes/more_games.h"

#include "tests/scenes/scene_fixture.h"

#include "engine/core/menu.h"
#include "engine/core/sprite.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using Calls = std::vector<std::string>;

// Checks a panel that is created empty and filled only by layout(), so each test calls layout()
// itself before it touches the bars or buttons, whose pointers are null again once a moveOut() has
// finished. The fixture hangs a new panel on the running scene, and the harness then moves time
// and touches by hand. Results are read from the nodes, from the captured output lines and from
// the recorded platform calls, so the order of steps within a test matters.
class MoreGamesTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        panel = MoreGames::create();
        ASSERT_NE(panel, nullptr);
        scene()->addChild(panel, 0);
    }

    struct Figures {
        float right;
        float firstY;
        float secondY;
        float buttonRight;
    };
    // The bars at 3.5/6 and 2.5/6 of the screen, right edges on the first bar's, buttons 30
    // picture pixels inside.
    Figures figures() const {
        // The y figures follow from heights of 2048 and 1920: 2048 * 3.5 / 6 = 1194.667 and 1920 *
        // 2.5 / 6 = 800. At the narrower frame x shrinks by 0.703125, so 1418 becomes 997.031 and
        // the inset of 30 becomes 21.094. Any width but 1536 gets the second set, so a further
        // frame size needs its own figures here.
        if (width() == 1536.0f) return {1418.0f, 1194.667f, 853.333f, 1388.0f};
        return {997.031f, 1120.0f, 800.0f, 975.938f};
    }

    MoreGames* panel = nullptr;
};

TEST_P(MoreGamesTest, LayoutPlacesBarsAndInstallButtonsAndFadesThemIn) {
    EXPECT_EQ(panel->getName(), "MoreGames");
    EXPECT_EQ(capture->count("init!!!!!!"), 1);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    panel->layout();
    const Figures f = figures();
    ASSERT_NE(panel->firstGameBar, nullptr);
    ASSERT_NE(panel->secondInstallButton, nullptr);
    EXPECT_EQ(panel->firstGameBar->getSpriteFrameName(), "BriskoBar.png");
    EXPECT_EQ(panel->secondGameBar->getSpriteFrameName(), "FennickBar.png");
    EXPECT_EQ(frameOf(panel->firstInstallButton->getNormalImage()), "installBrisko.png");
    EXPECT_EQ(frameOf(panel->secondInstallButton->getNormalImage()), "installFennick.png");
    struct Placed {
        const char* name;
        engine::Node* node;
        Vec2 position;
    };
    const std::vector<Placed> placed = {
        {"firstGameBar", panel->firstGameBar, {f.right, f.firstY}},
        {"secondGameBar", panel->secondGameBar, {f.right, f.secondY}},
        {"firstInstallButton", panel->firstInstallButton, {f.buttonRight, f.firstY}},
        {"secondInstallButton", panel->secondInstallButton, {f.buttonRight, f.secondY}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.node->getName(), p.name);
        // With this anchor a node's position is the middle of its right edge, which is why the
        // expected x values are right edges.
        EXPECT_EQ(p.node->getAnchorPoint(), Vec2(1.0f, 0.5f));
        EXPECT_NEAR(p.node->getPositionX(), p.position.x, 0.01f);
        EXPECT_NEAR(p.node->getPositionY(), p.position.y, 0.01f);
        // No time has passed since layout(), so the fade-in must still be at its start.
        EXPECT_EQ(p.node->getOpacity(), 0);
    }
    EXPECT_EQ(panel->firstGameBar->getLocalZOrder(), 1);
    engine::Node* menu = panel->firstInstallButton->getParent();
    ASSERT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], panel->firstInstallButton);
    harness->advance(0.5f);
    for (const Placed& p : placed)
        EXPECT_EQ(p.node->getOpacity(), 255) << p.name;
}

TEST_P(MoreGamesTest, EachInstallButtonOpensItsOwnStorePageAndShowsNoPressedPicture) {
    panel->layout();
    harness->advance(0.5f);
    for (engine::ImageButton* button : {panel->firstInstallButton, panel->secondInstallButton}) {
        SCOPED_TRACE(button->getName());
        EXPECT_EQ(button->getPressedImage(), nullptr);
        // Press and release use the same point of this box, so the release lands on the button and
        // counts as a tap.
        const engine::Rect box = button->getWorldBoundingBox();
        harness->touchDown(box.getMidX(), box.getMidY());
        EXPECT_TRUE(button->isPressed());
        // Nothing else to show while pressed: the one picture stays.
        EXPECT_TRUE(button->getNormalImage()->isVisible());
        EXPECT_EQ(button->getChildrenCount(), 1u);
        harness->touchUp(box.getMidX(), box.getMidY());
    }
    // Comparing the whole list after both taps also catches a swapped order or an extra call.
    EXPECT_EQ(recording::calls(), (Calls{std::string("AccesBrowerPopUp|") + VANTREL_BRISKO_URL,
                                         std::string("AccesBrowerPopUp|") + VANTREL_FENNICK_URL}));
}

TEST_P(MoreGamesTest, MoveOutFadesSilentlyAndEmptiesThePanelHalfASecondLater) {
    panel->layout();
    harness->advance(0.5f);
    // Drops what creation and layout() printed, so the two emptiness checks below see only what
    // moveOut() and the removal print.
    capture->clear();
    panel->moveOut();
    EXPECT_TRUE(capture->lines().empty());
    harness->advance(0.25f);
    // Three children are the two bars and the one menu that holds both buttons.
    EXPECT_EQ(panel->getChildrenCount(), 3u);
    EXPECT_LT(panel->secondInstallButton->getOpacity(), 155);
    // Brings the total to 0.55 s, just past the half second.
    harness->advance(0.3f);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->firstGameBar, nullptr);
    EXPECT_EQ(panel->secondGameBar, nullptr);
    EXPECT_EQ(panel->firstInstallButton, nullptr);
    EXPECT_EQ(panel->secondInstallButton, nullptr);
    EXPECT_TRUE(capture->lines().empty());

    // Built again from scratch, and a quick reopen is not wiped by a pending removal.
    panel->layout();
    panel->moveOut();
    harness->advance(0.2f);
    // The first moveOut() would empty the panel 0.3 s from here, well inside the 0.8 s wait that
    // follows.
    panel->layout();
    harness->advance(0.8f);
    ASSERT_NE(panel->firstInstallButton, nullptr);
    EXPECT_EQ(panel->firstInstallButton->getOpacity(), 255);
    tapCentre(panel->firstInstallButton);
    EXPECT_EQ(recording::calls(), (Calls{std::string("AccesBrowerPopUp|") + VANTREL_BRISKO_URL}));
}

INSTANTIATE_TEST_SUITE_P(Frames, MoreGamesTest, ::testing::ValuesIn(scenetest::kFrames), scenetest::frameName);

} // namespace
