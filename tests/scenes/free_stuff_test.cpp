// Tests of the free-stuff panel at two frame sizes: its layout and fade-in, the grey of rewards
// held, the offers asking the host whatever their tint, moveOut's fade, log line and removal, and
// the members after it: clickable() touches nothing, the next layout has fresh untinted buttons;
// with no video to show, offers that say so and take no tap, until the kit has one again.
#include "scenes/free_stuff.h"

#include "tests/scenes/scene_fixture.h"

#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"

#include <string>
#include <vector>

namespace {

using engine::Color3B;
using engine::Vec2;
using Calls = std::vector<std::string>;

constexpr Color3B kGrey{120, 120, 120};

class FreeStuffTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        panel = FreeStuff::create();
        ASSERT_NE(panel, nullptr);
        scene()->addChild(panel, 0);
    }

    // Worked figures for the frame: the bars' shared right edge, their heights at 5/7 and 4/7 of the
    // screen, the buttons 30 picture pixels inside that edge.
    struct Figures {
        float right;
        float livesY;
        float doubleY;
        float buttonRight;
        float barWidth;
        float buttonWidth;
    };
    Figures figures() const {
        if (width() == 1536.0f) return {1418.0f, 1462.857f, 1170.286f, 1388.0f, 1300.0f, 320.0f};
        // 1080x1920 at scale 1536/1080: a 1300-pixel bar is 914.06 wide, 30 pixels are 21.09.
        return {997.031f, 1371.429f, 1097.143f, 975.938f, 914.063f, 225.0f};
    }

    FreeStuff* panel = nullptr;
};

TEST_P(FreeStuffTest, CreatedEmptyAndNamedAndLogsItsInit) {
    FreeStuff* other = FreeStuff::create();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(capture->count("init!!!!!!"), 2);
    EXPECT_EQ(panel->getName(), "FreeStuff");
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->livesBar, nullptr);
    EXPECT_EQ(panel->livesButton, nullptr);
}

TEST_P(FreeStuffTest, LayoutPlacesBarsAndButtonsOnOneRightEdgeAndFadesThemIn) {
    panel->layout();
    const Figures f = figures();
    ASSERT_NE(panel->livesBar, nullptr);
    ASSERT_NE(panel->doubleScoreBar, nullptr);
    ASSERT_NE(panel->livesButton, nullptr);
    ASSERT_NE(panel->doubleScoreButton, nullptr);

    EXPECT_EQ(panel->livesBar->getSpriteFrameName(), "get2lives.png");
    EXPECT_EQ(panel->doubleScoreBar->getSpriteFrameName(), "get2xscore.png");
    EXPECT_NEAR(panel->livesBar->getBoundingBox().size.width, f.barWidth, 0.01f);
    struct Placed {
        const char* name;
        engine::Node* node;
        Vec2 position;
        float right;
    };
    const std::vector<Placed> placed = {
        {"livesBar", panel->livesBar, {f.right, f.livesY}, f.right},
        {"doubleScoreBar", panel->doubleScoreBar, {f.right, f.doubleY}, f.right},
        {"livesButton", panel->livesButton, {f.buttonRight, f.livesY}, f.buttonRight},
        {"doubleScoreButton", panel->doubleScoreButton, {f.buttonRight, f.doubleY}, f.buttonRight},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.node->getName(), p.name);
        EXPECT_EQ(p.node->getAnchorPoint(), Vec2(1.0f, 0.5f));
        EXPECT_NEAR(p.node->getPositionX(), p.position.x, 0.01f);
        EXPECT_NEAR(p.node->getPositionY(), p.position.y, 0.01f);
        EXPECT_NEAR(p.node->getWorldBoundingBox().getMaxX(), p.right, 0.01f);
        EXPECT_EQ(p.node->getOpacity(), 0);
    }
    EXPECT_NEAR(panel->livesButton->getContentSize().width, f.buttonWidth, 0.01f);
    EXPECT_EQ(panel->livesBar->getLocalZOrder(), 1);
    EXPECT_EQ(panel->doubleScoreBar->getLocalZOrder(), 1);
    engine::Node* menu = panel->livesButton->getParent();
    ASSERT_NE(dynamic_cast<engine::Menu*>(menu), nullptr);
    EXPECT_EQ(menu->getParent(), panel);
    EXPECT_EQ(menu->getLocalZOrder(), 2);
    EXPECT_EQ(menu->getPosition(), Vec2(0.0f, 0.0f));
    // The lives button first, then the doubled score.
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], panel->livesButton);
    EXPECT_EQ(menu->getChildren()[1], panel->doubleScoreButton);
    // Watch buttons have no pressed picture.
    EXPECT_EQ(panel->livesButton->getPressedImage(), nullptr);
    EXPECT_EQ(panel->doubleScoreButton->getPressedImage(), nullptr);

    harness->advance(0.25f);
    EXPECT_GT(panel->livesBar->getOpacity(), 100);
    EXPECT_LT(panel->livesBar->getOpacity(), 155);
    harness->advance(0.25f);
    for (const Placed& p : placed)
        EXPECT_EQ(p.node->getOpacity(), 255) << p.name;
}

TEST_P(FreeStuffTest, RewardsHeldAreGreyAndOnlyThose) {
    struct Case {
        int x2Score;
        int extraLives;
        bool doubleGrey;
        bool livesGrey;
    };
    // Only an "x2Score" of exactly 1 is held; any positive "extraLives" is.
    const std::vector<Case> cases = {
        {0, 0, false, false}, {1, 0, true, false}, {0, 2, false, true}, {1, 2, true, true}, {2, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x2Score " + std::to_string(c.x2Score) + ", extraLives " + std::to_string(c.extraLives));
        wrapper::saveData(c.x2Score, "x2Score");
        wrapper::saveData(c.extraLives, "extraLives");
        panel->layout();
        for (auto [button, grey] :
             {std::pair{panel->doubleScoreButton, c.doubleGrey}, std::pair{panel->livesButton, c.livesGrey}}) {
            SCOPED_TRACE(button->getName());
            const Color3B expected = grey ? kGrey : Color3B::White;
            EXPECT_EQ(button->getColor(), expected);
            // The tint shows through the picture, which is what is drawn.
            EXPECT_EQ(button->getNormalImage()->getColor(), expected);
        }
    }
}

TEST_P(FreeStuffTest, ClickableGreysTheRewardJustGrantedWhileShown) {
    panel->layout();
    harness->advance(0.5f);
    EXPECT_EQ(panel->livesButton->getColor(), Color3B::White);
    wrapper::saveData(2, "extraLives");
    panel->clickable();
    EXPECT_EQ(panel->livesButton->getColor(), kGrey);
    EXPECT_EQ(panel->doubleScoreButton->getColor(), Color3B::White);
}

TEST_P(FreeStuffTest, EachWatchButtonAsksForItsPopUpGreyOrNot) {
    wrapper::saveData(1, "x2Score");
    wrapper::saveData(2, "extraLives");
    panel->layout();
    harness->advance(0.5f);
    ASSERT_EQ(panel->livesButton->getColor(), kGrey);
    ASSERT_EQ(panel->doubleScoreButton->getColor(), kGrey);

    tapCentre(panel->livesButton);
    tapCentre(panel->doubleScoreButton);
    // The host gets the kind first, then the stored "x2Score" and "extraLives".
    EXPECT_EQ(recording::calls(), (Calls{"showPopUp|1|1|2", "showPopUp|2|1|2"}));
}

TEST_P(FreeStuffTest, WithNoVideoTheOffersSaySoAndTakeNoTapUntilOneCanBeShown) {
    wrapper::saveData(2, "extraLives");
    // Registered, as the menu registers it, so that a changed answer reaches it.
    wrapper::setFS(panel);
    recording::setVideoAvailable(false);
    wrapper::checkVideo();
    panel->layout();
    harness->advance(0.5f);
    engine::Node* caption = engine::testing::Harness::findByName(panel, "noVideoLabel");
    ASSERT_NE(caption, nullptr);
    const auto* label = dynamic_cast<engine::Label*>(caption);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), wrapper::kNoVideoText);
    EXPECT_EQ(caption->getDisplayedOpacity(), 255);
    // Below both offers, and on the screen.
    EXPECT_LT(caption->getWorldBoundingBox().getMaxY(), panel->doubleScoreBar->getWorldBoundingBox().getMinY());
    EXPECT_GE(caption->getWorldBoundingBox().getMinX(), 0.0f);
    EXPECT_LE(caption->getWorldBoundingBox().getMaxX(), width());
    for (engine::ImageButton* button : {panel->livesButton, panel->doubleScoreButton}) {
        SCOPED_TRACE(button->getName());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->getColor(), kGrey);
        tapCentre(button);
    }
    EXPECT_EQ(recording::calls(), Calls{}) << "no pop-up that leads nowhere";
    // The offer's callback reached by other means says so instead.
    panel->watchAdFor(panel->livesButton, 1);
    EXPECT_EQ(recording::calls(), (Calls{std::string("showDonePopUp|") + wrapper::kNoVideoText}));

    // The kit has one again when asked next (the game back from the background): the offers are
    // as they would be, the held reward still grey.
    recording::clearCalls();
    wrapper::checkVideo();
    EXPECT_EQ(engine::testing::Harness::findByName(panel, "noVideoLabel"), nullptr);
    EXPECT_TRUE(panel->livesButton->isEnabled());
    EXPECT_TRUE(panel->doubleScoreButton->isEnabled());
    EXPECT_EQ(panel->livesButton->getColor(), kGrey);
    EXPECT_EQ(panel->doubleScoreButton->getColor(), Color3B::White);
    tapCentre(panel->doubleScoreButton);
    EXPECT_EQ(recording::calls(), (Calls{"showPopUp|2|0|2"}));
}

TEST_P(FreeStuffTest, MoveOutLogsAtOnceFadesAndEmptiesThePanelHalfASecondLater) {
    panel->layout();
    harness->advance(0.5f);
    capture->clear();
    engine::Sprite* bar = panel->livesBar;

    panel->moveOut();
    EXPECT_EQ(capture->count("fs removed"), 1);
    harness->advance(0.25f);
    // Halfway: fading, still there.
    EXPECT_EQ(panel->livesBar, bar);
    EXPECT_GT(bar->getOpacity(), 100);
    EXPECT_LT(bar->getOpacity(), 155);
    EXPECT_EQ(panel->getChildrenCount(), 3u);
    harness->advance(0.3f);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->livesBar, nullptr);
    EXPECT_EQ(panel->doubleScoreBar, nullptr);
    EXPECT_EQ(panel->livesButton, nullptr);
    EXPECT_EQ(panel->doubleScoreButton, nullptr);
    // The panel itself stays in the menu, ready for the next layout.
    EXPECT_EQ(panel->getParent(), scene());
    EXPECT_EQ(capture->count("fs removed"), 1);
}

TEST_P(FreeStuffTest, AfterMoveOutClickableChangesNothingAndTheNextLayoutIsFresh) {
    wrapper::saveData(2, "extraLives");
    panel->layout();
    harness->advance(0.5f);
    ASSERT_EQ(panel->livesButton->getColor(), kGrey);
    panel->moveOut();
    harness->advance(0.6f);
    // The old nodes are freed by now (the sanitizer build would catch a touch of them).
    harness->advanceFrames(1);

    // A reward granted while the panel is empty.
    wrapper::saveData(1, "x2Score");
    panel->clickable();
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->doubleScoreButton, nullptr);

    // The extra lives were spent in a run; the next layout builds untinted buttons again.
    wrapper::saveData(0, "extraLives");
    wrapper::saveData(0, "x2Score");
    panel->layout();
    ASSERT_NE(panel->livesButton, nullptr);
    EXPECT_EQ(panel->livesButton->getColor(), Color3B::White);
    EXPECT_EQ(panel->livesButton->getNormalImage()->getColor(), Color3B::White);
    EXPECT_EQ(panel->doubleScoreButton->getColor(), Color3B::White);
}

TEST_P(FreeStuffTest, ALayoutRightAfterMoveOutSurvivesTheOldRemoval) {
    panel->layout();
    harness->advance(0.5f);
    panel->moveOut();
    harness->advance(0.1f);
    panel->layout();
    harness->advance(1.0f);
    ASSERT_NE(panel->livesButton, nullptr);
    EXPECT_EQ(panel->getChildrenCount(), 3u);
    EXPECT_EQ(panel->livesBar->getOpacity(), 255);
    tapCentre(panel->livesButton);
    EXPECT_EQ(recording::calls(), (Calls{"showPopUp|1|0|0"}));
}

TEST_P(FreeStuffTest, MoveOutOfAnEmptyPanelIsHarmless) {
    panel->moveOut();
    harness->advance(0.6f);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(capture->count("fs removed"), 1);
}

TEST_P(FreeStuffTest, ItsRegistrationEndsWithIt) {
    FreeStuff* other = FreeStuff::create();
    ASSERT_NE(other, nullptr);
    other->retain();
    wrapper::setFS(other);
    // A panel that dies while another is registered leaves that one alone.
    scene()->removeChild(panel);
    panel = nullptr;
    harness->advanceFrames(1);
    EXPECT_EQ(wrapper::getFS(), other);
    other->release();
    EXPECT_EQ(wrapper::getFS(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, FreeStuffTest, ::testing::ValuesIn(scenetest::kFrames), scenetest::frameName);

} // namespace
