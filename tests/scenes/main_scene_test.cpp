// Tests of the main menu at two frame sizes: its layout from the worked figures, the figures it
// reads from the store and PointSystem, the entry animation on menus after the first, the tap
// picture's rotation, and every menu state reached by touches at the buttons' places: starting a
// run from each state, opening and closing both panels, share and leaderboard, the input guard,
// and a second tap while the menu is leaving.
#include "scenes/main_scene.h"

#include "tests/scenes/menu_fixture.h"
#include "tests/support/bare_screens.h"

#include "engine/core/label.h"
#include "engine/core/progress_bar.h"
#include "platform/leaderboard_table.h"
#include "platform/services_kit.h"
#include "progress/hud.h"
#include "scenes/back_key.h"
#include "scenes/first_time_scene.h"
#include "scenes/free_stuff.h"
#include "scenes/more_games.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using Calls = std::vector<std::string>;

// Every test in this fixture runs once per frame in scenetest::kFrames, so expected places are
// either computed from width(), height() and scale or taken from figures(). The two state checks
// below are shared by the panel, run and guard tests, so a change to what a state shows belongs
// here rather than in each test.
class MainSceneTest : public scenetest::MenuSceneTest {
protected:
    // The worked figures of the frame: the margin, the label sizes, the buttons' height, the top
    // banner's height and the level bar border's size.
    struct Figures {
        float margin;
        float bigFont;
        float smallFont;
        float buttonY;
        float topHeight;
        float borderWidth;
        float borderHeight;
    };
    // Hand-worked numbers, kept apart from the scene's own arithmetic so that a mistake there
    // cannot cancel out here. The choice is an exact comparison with 1536, and any other width
    // gets the second row, which holds only for scale 1536/1080. A further frame width needs a row
    // of its own.
    Figures figures() const {
        if (width() == 1536.0f) return {10.0f, 80.0f, 50.0f, 38.0f, 400.0f, 560.0f, 90.0f};
        // Scale 1536/1080: 10 pixels are 7.03 units, 80 are 56.25, 50 are 35.16, 38 are 26.72.
        return {7.031f, 56.25f, 35.156f, 26.719f, 281.25f, 393.75f, 63.281f};
    }

    // In the main state: the four small buttons and the tap picture shown and enabled, back hidden.
    void expectMainState(MainScene* m) const {
        // Enabled and opacity are checked separately, here and in the panel state, because the two
        // change at different times: a tap switches the buttons at once, while the fades run on
        // for up to a second.
        for (engine::ImageButton* button :
             {m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton, m->tapButton}) {
            SCOPED_TRACE(button->getName());
            EXPECT_TRUE(button->isEnabled());
            EXPECT_EQ(button->getOpacity(), 255);
        }
        EXPECT_FALSE(m->backButton->isEnabled());
        EXPECT_EQ(m->backButton->getOpacity(), 0);
    }
    // In a panel state: back shown and enabled, the small buttons hidden and disabled, the tap
    // picture hidden but enabled.
    void expectPanelState(MainScene* m) const {
        // The four small buttons are checked apart from the tap picture, which differs from them
        // in a panel state: it is transparent yet still enabled, so a tap at its place can start a
        // run with a panel open.
        for (engine::ImageButton* button : {m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton}) {
            SCOPED_TRACE(button->getName());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->getOpacity(), 0);
        }
        EXPECT_TRUE(m->tapButton->isEnabled());
        EXPECT_EQ(m->tapButton->getOpacity(), 0);
        EXPECT_TRUE(m->backButton->isEnabled());
        EXPECT_EQ(m->backButton->getOpacity(), 255);
    }
};

// --- Section: layout ---

TEST_P(MainSceneTest, LayoutFollowsTheWorkedFigures) {
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    const Figures f = figures();
    const float W = width();
    const float H = height();
    EXPECT_EQ(m->getParent()->getName(), "HelloWorld");
    EXPECT_EQ(m->getLocalZOrder(), 0);

    EXPECT_EQ(m->mainBot->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(m->mainBot->getPosition(), Vec2(W / 2.0f, 0.0f));
    EXPECT_EQ(m->mainTop->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(m->mainTop->getPosition(), Vec2(W / 2.0f, H));
    EXPECT_NEAR(m->mainTop->getBoundingBox().size.height, f.topHeight, 0.01f);

    // The two figures stand on the top banner's lower edge plus the margin.
    const float figureY = H - f.topHeight + f.margin;
    // One row per label. The name doubles as the trace text and as the node name expected on the
    // label.
    struct LabelCase {
        engine::Label* label;
        const char* name;
        std::string text;
        float size;
        Vec2 anchor;
        Vec2 position;
        engine::Color3B colour;
    };
    const engine::Color3B gold{206, 167, 112};
    // The border hangs by its top left corner, one margin in from the left and top edges. At width
    // 1536 its centre is x = 10 + 560 / 2 = 290 and y = H - 10 - 90 / 2 = H - 55. The level label
    // and the bar sit on this point, and the LP label shares its x, one margin below the border at
    // H - 110.
    const Vec2 borderCentre(f.margin + f.borderWidth / 2.0f, H - f.margin - f.borderHeight / 2.0f);
    const std::vector<LabelCase> labels = {
        {m->highScoreLabel,
         "highScoreLabel",
         "High Score: 0",
         f.bigFont,
         {0.5f, 0.0f},
         {1.5f * W / 5.0f, figureY},
         gold},
        {m->maxRowLabel, "maxRowLabel", "Max Row: 0", f.bigFont, {0.5f, 0.0f}, {3.5f * W / 5.0f, figureY}, gold},
        {m->levelLabel, "levelLabel", "Level 1", f.smallFont, {0.5f, 0.5f}, borderCentre, engine::Color3B::White},
        {m->lpLabel,
         "lpLabel",
         "LP: 0/100",
         f.smallFont,
         {0.5f, 1.0f},
         {borderCentre.x, H - f.margin - f.borderHeight - f.margin},
         engine::Color3B::White},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label->getName(), c.name);
        EXPECT_EQ(c.label->getString(), c.text);
        EXPECT_EQ(c.label->getFontFile(), "fonts/Marker Felt.ttf");
        // The second row of figures is rounded to three decimals, so sizes and positions derived
        // from it are compared within 0.01 instead of exactly.
        EXPECT_NEAR(c.label->getFontSize(), c.size, 0.01f);
        EXPECT_EQ(c.label->getAnchorPoint(), c.anchor);
        EXPECT_NEAR(c.label->getPositionX(), c.position.x, 0.01f);
        EXPECT_NEAR(c.label->getPositionY(), c.position.y, 0.01f);
        EXPECT_EQ(c.label->getColor(), c.colour);
        EXPECT_EQ(c.label->getLocalZOrder(), 2);
    }

    EXPECT_EQ(m->levelBarBorder->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_NEAR(m->levelBarBorder->getPositionX(), f.margin, 0.01f);
    EXPECT_NEAR(m->levelBarBorder->getPositionY(), H - f.margin, 0.01f);
    EXPECT_NEAR(m->levelBar->getPositionX(), borderCentre.x, 0.01f);
    EXPECT_NEAR(m->levelBar->getPositionY(), borderCentre.y, 0.01f);
    EXPECT_EQ(m->levelBar->getBarChangeRate(), Vec2(1.0f, 0.0f));
    EXPECT_EQ(m->levelBar->getMidpoint(), Vec2(0.0f, 0.1f));
    EXPECT_EQ(frameOf(m->levelBar->getSprite()), "LevelBarProgress.png");
    // The bar stands one z-order above its border; with equal orders the result would depend on
    // the order in which the two were added.
    EXPECT_EQ(m->levelBar->getLocalZOrder(), 2);
    EXPECT_EQ(m->levelBarBorder->getLocalZOrder(), 1);

    EXPECT_EQ(m->rankBadge->getSpriteFrameName(), "UnrankedBadge.png");
    EXPECT_EQ(m->rankBadge->getScale(), 1.5f);
    EXPECT_EQ(m->rankBadge->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(m->rankBadge->getPosition(), Vec2(W / 2.0f, H));
    EXPECT_EQ(m->mainTop->getLocalZOrder(), 1);
    EXPECT_EQ(m->mainBot->getLocalZOrder(), 1);
    EXPECT_EQ(m->rankBadge->getLocalZOrder(), 1);

    struct ButtonCase {
        engine::ImageButton* button;
        const char* name;
        const char* frame;
        float x;
    };
    // The centres split the width into eighths: at 1536 they are 192, 576, 960 and 1344. Back
    // shares the place of share at W / 8, so the two must not be enabled together, or one tap
    // would have two candidates.
    const std::vector<ButtonCase> buttons = {
        {m->shareButton, "shareButton", "Share.png", W / 8.0f},
        {m->giftsButton, "giftsButton", "free_stuff.png", 3.0f * W / 8.0f},
        {m->scoresButton, "scoresButton", "scores.png", 5.0f * W / 8.0f},
        {m->moreGamesButton, "moreGamesButton", "more_games.png", 7.0f * W / 8.0f},
        {m->backButton, "backButton", "back.png", W / 8.0f},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.button->getName(), c.name);
        EXPECT_EQ(frameOf(c.button->getNormalImage()), c.frame);
        // Pressed and normal pictures use the same frame; only the grey tint set on the pressed
        // one tells them apart.
        EXPECT_EQ(frameOf(c.button->getPressedImage()), c.frame);
        EXPECT_EQ(c.button->getPressedImage()->getColor(), (engine::Color3B{160, 160, 160}));
        EXPECT_EQ(c.button->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_NEAR(c.button->getPositionX(), c.x, 0.01f);
        EXPECT_NEAR(c.button->getPositionY(), f.buttonY, 0.01f);
        // The position alone would not show a wrong anchor or an offset menu. The lower edge of
        // the world box does, since it equals the button's y only with a bottom anchor and a menu
        // at the origin.
        EXPECT_NEAR(c.button->getWorldBoundingBox().getMinY(), f.buttonY, 0.01f);
    }
    EXPECT_EQ(frameOf(m->tapButton->getNormalImage()), "TAPtext.png");
    EXPECT_EQ(m->tapButton->getPressedImage(), nullptr);
    EXPECT_EQ(m->tapButton->getPosition(), Vec2(W / 2.0f, H / 2.0f));
    EXPECT_EQ(m->tapButton->getAnchorPoint(), Vec2(0.5f, 0.5f));

    ASSERT_EQ(m->buttonMenu->getName(), "buttonMenu");
    EXPECT_EQ(m->buttonMenu->getLocalZOrder(), 2);
    EXPECT_EQ(m->buttonMenu->getPosition(), Vec2(0.0f, 0.0f));
    // Copied into plain pointers so that the whole child order is compared in one step. A button
    // that is missing, added twice or out of place fails here.
    const std::vector<engine::Node*> order(m->buttonMenu->getChildren().begin(), m->buttonMenu->getChildren().end());
    EXPECT_EQ(order, (std::vector<engine::Node*>{m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton,
                                                 m->tapButton, m->backButton}));

    // Both panels exist, empty, under the menu's buttons; they and the menu are registered.
    ASSERT_NE(m->freeStuff, nullptr);
    ASSERT_NE(m->moreGames, nullptr);
    EXPECT_EQ(m->freeStuff->getParent(), m);
    EXPECT_EQ(m->moreGames->getLocalZOrder(), 0);
    EXPECT_EQ(m->freeStuff->getChildrenCount(), 0u);
    // The registered pointers must be those of this very scene, not of a menu launched earlier in
    // the same process.
    EXPECT_EQ(wrapper::getFS(), m->freeStuff);
    EXPECT_EQ(wrapper::getMS(), m);
    // Launched without the introduction, so there is no such node and no panel code is set.
    EXPECT_EQ(m->firstTimeScene, nullptr);
    EXPECT_EQ(m->openPanel, "");
    expectMainState(m);
}

// Runs the menu over stored values and reads the results back from its nodes. Experience decides
// level and bar. At level 30 the LP text shows what is left over full hundreds, so 250 gives
// 50/100 and 700 gives 0/100, while the badge follows the whole LP amount.
TEST_P(MainSceneTest, FiguresComeFromTheStore) {
    struct Case {
        const char* what;
        int exp;
        int lp;
        int highScore;
        int maxRow;
        std::string level;
        float bar;
        std::string lpText;
        std::string badge;
    };
    // The rows with 2175000 and 2174999 experience stand on either side of the step to level 30:
    // one point less gives level 29 at 99 percent.
    const std::vector<Case> cases = {
        {"fresh store", 0, 0, 0, 0, "Level 1", 0.0f, "LP: 0/100", "UnrankedBadge.png"},
        {"level 2 at 93 percent", 14000, 0, 1234, 7, "Level 2", 93.0f, "LP: 0/100", "UnrankedBadge.png"},
        // At level 30 the bar is full whatever the percentage says (2175000 of 2325000 is 93).
        {"level 30, 250 LP", 2175000, 250, 98765, 42, "Level 30", 100.0f, "LP: 50/100", "SilverBage.png"},
        {"level 30, 700 LP", 3000000, 700, 5, 1, "Level 30", 100.0f, "LP: 0/100", "ChallengerBadge.png"},
        {"level 30, a stored 950 is capped", 2175000, 950, 0, 0, "Level 30", 100.0f, "LP: 0/100",
         "ChallengerBadge.png"},
        {"level 29, 99 LP shown as is", 2174999, 99, 0, 0, "Level 29", 99.0f, "LP: 99/100", "UnrankedBadge.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a fresh process: the point data loads again.
        PointSystem::resetForTests();
        // Zeros are not written, so the first row runs on the store as the fixture leaves it.
        // Later rows depend on the reset at the end of the loop for the values they skip.
        if (c.exp != 0) wrapper::saveData(c.exp, "exp");
        if (c.lp != 0) wrapper::saveData(c.lp, "lp");
        if (c.highScore != 0) wrapper::saveData(c.highScore, "highScore");
        if (c.maxRow != 0) wrapper::saveData(c.maxRow, "maxRow");
        MainScene* m = launch();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->highScoreLabel->getString(), "High Score: " + std::to_string(c.highScore));
        EXPECT_EQ(m->maxRowLabel->getString(), "Max Row: " + std::to_string(c.maxRow));
        EXPECT_EQ(m->levelLabel->getString(), c.level);
        EXPECT_EQ(m->levelBar->getPercentage(), c.bar);
        EXPECT_EQ(m->lpLabel->getString(), c.lpText);
        EXPECT_EQ(m->rankBadge->getSpriteFrameName(), c.badge);
        // The cap has to reach the store as well as the display: after the launch with 950 LP, the
        // saved value itself reads 700.
        if (c.lp > 700) {
            EXPECT_EQ(wrapper::loadData("lp"), 700);
        }
        // Puts back what this row saved. Without it the fifth row, which skips its zero high
        // score, would still read the 5 saved by the fourth.
        for (const char* key : {"exp", "lp", "highScore", "maxRow"})
            wrapper::saveData(0, key);
    }
}

// --- Section: entry animation and the tap picture ---

// The high score and the best row keep their size while they stand apart on the screen; only
// figures long enough to touch each other or leave the screen shrink them, both alike.
TEST_P(MainSceneTest, FiguresKeepTheirSizeUntilTheyWouldTouch) {
    const Figures f = figures();
    for (const int figure : {0, 123, 4567, 9999999}) {
        SCOPED_TRACE(figure);
        wrapper::saveData(figure, "highScore");
        wrapper::saveData(figure, "maxRow");
        MainScene* m = launch();
        ASSERT_NE(m, nullptr);
        const engine::Rect high = m->highScoreLabel->getBoundingBox();
        const engine::Rect best = m->maxRowLabel->getBoundingBox();
        EXPECT_EQ(m->highScoreLabel->getFontSize(), m->maxRowLabel->getFontSize());
        EXPECT_LE(high.getMaxX() + f.margin, best.getMinX() + 0.01f);
        EXPECT_GE(high.getMinX(), f.margin - 0.01f);
        EXPECT_LE(best.getMaxX(), width() - f.margin + 0.01f);
        // Apart with a margin to spare at the Part's size, they keep it.
        if (figure < 1000) {
            EXPECT_NEAR(m->highScoreLabel->getFontSize(), f.bigFont, 0.01f);
        }
    }
}

TEST_P(MainSceneTest, OnlyMenusAfterTheFirstPlayTheEntryAnimation) {
    MainScene* first = launch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(first->mainBot->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(first->highScoreLabel->getOpacity(), 255);

    // A game-over panel has been shown since: the next menu comes in.
    PointSystem::setFirstScene(true);
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    const float W = width();
    const float H = height();
    const float bottomHeight = m->mainBot->getBoundingBox().size.height;
    EXPECT_EQ(m->mainBot->getPosition(), Vec2(W / 2.0f, -bottomHeight));
    EXPECT_NEAR(m->mainTop->getPositionY(), H + 255.0f / scale, 0.01f);
    const std::vector<engine::Node*> faded = {m->buttonMenu,     m->highScoreLabel, m->maxRowLabel,
                                              m->levelBarBorder, m->levelBar,       m->lpLabel,
                                              m->levelLabel,     m->rankBadge,      m->tapButton};
    for (engine::Node* node : faded)
        EXPECT_EQ(node->getOpacity(), 0) << node->getName();
    // The bottom buttons are seen fading in with the rest, not whole from the first frame.
    const std::vector<engine::Node*> bottom = {m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton};
    for (engine::Node* node : bottom)
        EXPECT_EQ(node->getDisplayedOpacity(), 0) << node->getName();

    harness->advance(0.25f);
    EXPECT_NEAR(m->mainBot->getPositionY(), -bottomHeight / 2.0f, 1.0f);
    EXPECT_GT(m->tapButton->getOpacity(), 100);
    EXPECT_LT(m->tapButton->getOpacity(), 155);
    EXPECT_EQ(m->lpLabel->getOpacity(), 0);

    // The banners are home and the tap picture shown; the rest starts now.
    harness->advance(0.25f);
    EXPECT_EQ(m->mainBot->getPosition(), Vec2(W / 2.0f, 0.0f));
    EXPECT_EQ(m->mainTop->getPosition(), Vec2(W / 2.0f, H));
    EXPECT_EQ(m->tapButton->getOpacity(), 255);
    EXPECT_LT(m->rankBadge->getOpacity(), 20);
    for (engine::Node* node : bottom)
        EXPECT_LT(node->getDisplayedOpacity(), 20) << node->getName();

    harness->advance(0.25f);
    EXPECT_GT(m->rankBadge->getOpacity(), 100);
    EXPECT_LT(m->rankBadge->getOpacity(), 155);
    for (engine::Node* node : bottom)
        EXPECT_EQ(node->getDisplayedOpacity(), m->rankBadge->getOpacity()) << node->getName();
    harness->advance(0.25f);
    for (engine::Node* node : faded)
        EXPECT_EQ(node->getOpacity(), 255) << node->getName();
    for (engine::Node* node : bottom)
        EXPECT_EQ(node->getDisplayedOpacity(), 255) << node->getName();
    expectMainState(m);
}

TEST_P(MainSceneTest, TheTapPictureLeansTenToThirtyWholeDegrees) {
    // Both start outside any plausible angle, so the first rotation drawn replaces the two of
    // them.
    int lowest = 1000;
    int highest = -1000;
    // There are 21 whole degrees from 10 to 30. 150 fixed seeds give enough draws to meet both
    // ends, and the same draws on each run. A change to how many random numbers the scene takes
    // before this one can alter which angles come up.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        engine::seedRandom(seed);
        MainScene* m = MainScene::create();
        ASSERT_NE(m, nullptr);
        const float rotation = m->tapButton->getRotation();
        ASSERT_EQ(rotation, std::round(rotation));
        lowest = std::min(lowest, static_cast<int>(rotation));
        highest = std::max(highest, static_cast<int>(rotation));
    }
    EXPECT_EQ(lowest, 10);
    EXPECT_EQ(highest, 30);
}

// --- Section: starting a run ---

TEST_P(MainSceneTest, TapPictureOrEmptyScreenStartsARunFromEveryState) {
    struct Case {
        const char* what;
        const char* panelButton; // "" for the main state
        bool onTapPicture;
    };
    const std::vector<Case> cases = {
        {"main, tap picture", "", true},
        {"main, empty screen", "", false},
        {"free stuff, tap picture", "giftsButton", true},
        {"free stuff, empty screen", "giftsButton", false},
        {"more games, tap picture", "moreGamesButton", true},
        {"more games, empty screen", "moreGamesButton", false},
    };
    // Each row launches a new menu, since the previous one ended in the game scene.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene* m = launch();
        ASSERT_NE(m, nullptr);
        if (std::string(c.panelButton) != "") {
            tapCentre(engine::testing::Harness::findByName(m, c.panelButton));
            // One second covers the whole opening, the panel's arrival at 0.5 s and back's fade-in
            // until 1.0 s, so the tap comes in a settled panel state.
            harness->advance(1.0f);
            expectPanelState(m);
        }
        const Vec2 spot = c.onTapPicture ? m->tapButton->getPosition() : emptySpot();
        // Guards the test itself: if the empty spot lay on the tap picture, the empty-screen rows
        // would only repeat the others. The picture leans by a random angle, so the hit test is
        // asked anew for each menu.
        if (!c.onTapPicture) {
            ASSERT_FALSE(m->tapButton->hitTest(spot));
        }
        const bool backShown = m->backButton->getOpacity() == 255;
        tapAt(spot);
        // The tap picture must go dead at once, not when the scene changes half a second later, or
        // a second tap in between could start another run.
        EXPECT_FALSE(m->tapButton->isEnabled());
        // Back, if shown, stays as it is.
        EXPECT_EQ(m->backButton->getOpacity() == 255, backShown);

        // The game scene is due 0.5 s after the tap: not there at 0.45 s, there three frames of
        // 1/60 s later.
        harness->advance(0.45f);
        EXPECT_FALSE(inGame());
        harness->advanceFrames(3);
        EXPECT_TRUE(inGame());
        EXPECT_EQ(menu(), nullptr);
    }
}

// An open panel takes the taps that fall on it: a tap on the blank part of one of its bars starts
// no run under it (the bare menu starts one, as it always did); off the panel a tap still does.
TEST_P(MainSceneTest, AnOpenPanelTakesTheTapsThatFallOnIt) {
    for (const bool bare : {false, true}) {
        for (const char* opener : {"giftsButton", "moreGamesButton"}) {
            SCOPED_TRACE(std::string(opener) + (bare ? ", bare" : ""));
            std::optional<BareScreens> screens;
            if (bare) screens.emplace();
            MainScene* m = launch();
            ASSERT_NE(m, nullptr);
            tapCentre(engine::testing::Harness::findByName(m, opener));
            harness->advance(1.0f);
            engine::Node* panel = std::string(opener) == "giftsButton" ? static_cast<engine::Node*>(m->freeStuff)
                                                                       : static_cast<engine::Node*>(m->moreGames);
            ASSERT_GT(panel->getChildrenCount(), 0u);
            // The bar's left end, well clear of its button on the right.
            const engine::Node* bar = panel->getChildren().front();
            const engine::Rect box = bar->getWorldBoundingBox();
            tapAt(Vec2(box.getMinX() + box.size.width / 10.0f, box.getMidY()));
            harness->advance(0.6f);
            EXPECT_EQ(inGame(), bare);
            if (bare) continue;
            tapAt(emptySpot());
            harness->advance(0.6f);
            EXPECT_TRUE(inGame());
        }
    }
}

TEST_P(MainSceneTest, LeavingSlidesEverythingAway) {
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    const float H = height();
    const float bottomHeight = m->mainBot->getBoundingBox().size.height;
    const float topHeight = m->mainTop->getBoundingBox().size.height;
    tapCentre(m->tapButton);

    // These three labels are already transparent after 0.2 s, well before the scene changes, even
    // though the high score keeps moving for longer.
    harness->advance(0.2f);
    EXPECT_EQ(m->highScoreLabel->getOpacity(), 0);
    EXPECT_EQ(m->maxRowLabel->getOpacity(), 0);
    EXPECT_EQ(m->lpLabel->getOpacity(), 0);
    // The last frame before the game scene: everything at its end but the slower labels.
    harness->advanceFrames(17);
    ASSERT_FALSE(inGame());
    const float step = 1.0f / 60.0f;
    // 0.2 s is 12 frames, and with 17 more this is frame 29 of the 30 in half a second. A node can
    // therefore be one frame short of its end, which is 1/30 of the way: the allowance is
    // bottomHeight / 30 here and 255 / scale / 30 for the top banner.
    EXPECT_NEAR(m->mainBot->getPositionY(), -bottomHeight, bottomHeight * step / 0.5f + 0.01f);
    EXPECT_NEAR(m->mainTop->getPositionY(), H + 255.0f / scale, 255.0f / scale * step / 0.5f + 0.01f);
    // The small buttons begin 38 / scale above the bottom edge, and the allowance includes that
    // height on top of one frame's travel.
    for (engine::ImageButton* button : {m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton})
        EXPECT_NEAR(button->getPositionY(), -bottomHeight, 38.0f / scale + bottomHeight * step / 0.5f + 0.01f)
            << button->getName();
    const float above = H + topHeight;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    // These nodes start at different heights near the top edge, so 30 is added to one frame's
    // travel: at width 1536 that makes 400 / 30 + 30, about 43.
    for (engine::Node* node : {static_cast<engine::Node*>(m->levelBarBorder), static_cast<engine::Node*>(m->levelBar),
                               static_cast<engine::Node*>(m->rankBadge)})
        EXPECT_NEAR(node->getPositionY(), above, topHeight * step / 0.5f + 30.0f) << node->getName();
    // The high score moves over 1.2 s: not even halfway yet.
    EXPECT_LT(m->highScoreLabel->getPositionY(), above - topHeight / 2.0f);
    EXPECT_LT(m->tapButton->getOpacity(), 20);
    // Back is hidden in the main state and takes no part in the leaving.
    EXPECT_EQ(m->backButton->getNumberOfRunningActions(), 0u);
}

TEST_P(MainSceneTest, ASecondTapWhileLeavingStartsNothing) {
    // Extra lives wait for the next run: exactly one score panel may take them.
    wrapper::saveData(2, "extraLives");
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    tapCentre(m->tapButton);
    harness->advance(0.25f);
    const Vec2 bottom = m->mainBot->getPosition();
    // Position and action count are noted in mid-slide so that the extra taps can be shown to add
    // no second slide.
    const std::size_t moving = m->mainBot->getNumberOfRunningActions();
    // Once on empty screen and once on the now disabled tap picture.
    tapAt(emptySpot());
    tapAt(m->tapButton->getPosition());
    EXPECT_EQ(m->mainBot->getNumberOfRunningActions(), moving);
    // The scene's own single action belongs to the start already under way; a second one would
    // mean a second start.
    EXPECT_EQ(m->getNumberOfRunningActions(), 1u);
    // One more frame shows that the banner is still sinking, so the extra taps have not stopped
    // the slide or begun it afresh.
    harness->advanceFrames(1);
    EXPECT_LT(m->mainBot->getPositionY(), bottom.y);
    harness->advance(0.25f);
    ASSERT_TRUE(inGame());

    // Two taps in one frame, as two fingers lifting together would give.
    wrapper::saveData(2, "extraLives");
    MainScene* again = launch();
    ASSERT_NE(again, nullptr);
    // No frame is advanced between the two taps, so the second finds the menu before any action
    // has moved. Only a state set by the first tap itself can turn it away.
    tapAt(again->tapButton->getPosition());
    tapAt(emptySpot());
    EXPECT_EQ(again->getNumberOfRunningActions(), 1u);
    harness->advance(0.55f);
    ASSERT_TRUE(inGame());
    auto* game = dynamic_cast<GameScene*>(engine::testing::Harness::findByName(scene(), "GameScene"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->hudLayer, nullptr);
    // The running run has the three lives and the two extra ones.
    EXPECT_EQ(game->hudLayer->lives, 5);
    // Had a second game scene been built, its score panel would have registered later and this
    // pointer would differ from the running one.
    EXPECT_EQ(wrapper::getHUD(), game->hudLayer);
}

// --- Section: the panels ---

TEST_P(MainSceneTest, EachPanelOpensAndClosesOnItsTimeline) {
    // openPanel is the code the scene keeps for the open panel, callsOnOpen the exact host calls
    // expected from the tap, and logsRemoval says whether closing writes the "fs removed" line.
    struct Case {
        const char* button;
        const char* panel;
        std::string openPanel;
        Calls callsOnOpen;
        bool logsRemoval;
    };
    const std::vector<Case> cases = {
        {"giftsButton", "FreeStuff", "FS", {"hideBannerAd"}, true},
        {"moreGamesButton", "MoreGames", "MG", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MainScene* m = launch();
        ASSERT_NE(m, nullptr);
        engine::Node* panel = engine::testing::Harness::findByName(m, c.panel);
        ASSERT_NE(panel, nullptr);
        // Launching may leave calls and log lines of its own; both are emptied so that the exact
        // comparisons below count only what the taps cause.
        recording::clearCalls();
        capture->clear();

        tapCentre(engine::testing::Harness::findByName(m, c.button));
        // Only free stuff hides the banner.
        EXPECT_EQ(recording::calls(), c.callsOnOpen);
        // The panel code and the enabled switches change within the tap, before any frame passes,
        // while everything visible follows later.
        EXPECT_EQ(m->openPanel, c.openPanel);
        EXPECT_TRUE(m->backButton->isEnabled());
        EXPECT_FALSE(m->shareButton->isEnabled());
        EXPECT_TRUE(m->tapButton->isEnabled());
        // Just short of the panel's arrival at 0.5 s its node is still empty, and back, though
        // already enabled, is still transparent.
        harness->advance(0.45f);
        EXPECT_EQ(panel->getChildrenCount(), 0u);
        EXPECT_EQ(m->backButton->getOpacity(), 0);
        harness->advance(0.1f);
        // The panel has come at 0.5 s; back fades in until 1.0 s.
        EXPECT_EQ(panel->getChildrenCount(), 3u);
        // Now 0.75 s after the tap, halfway through back's fade from 0.5 s to 1.0 s, so its
        // opacity is near 127.
        harness->advance(0.2f);
        EXPECT_GT(m->backButton->getOpacity(), 100);
        EXPECT_LT(m->backButton->getOpacity(), 155);
        harness->advance(0.25f);
        expectPanelState(m);

        // Back, then share at once: the small buttons act before they are shown again.
        tapCentre(m->backButton);
        EXPECT_FALSE(m->backButton->isEnabled());
        EXPECT_EQ(capture->count("fs removed"), c.logsRemoval ? 1 : 0);
        // Share lies where back was, so this is a second tap on the same spot. It reaches share
        // only because back was disabled, and share enabled, within the first tap.
        tapCentre(m->shareButton);
        EXPECT_EQ(recording::calls().back(), "callShare");
        harness->advance(0.55f);
        EXPECT_EQ(panel->getChildrenCount(), 0u);
        EXPECT_EQ(m->backButton->getOpacity(), 0);
        // The small buttons' fade-in starts 0.5 s after back. At 0.55 s it has run for a tenth of
        // its half second, about 25 of 255, so a limit of 50 shows that it did not start early.
        EXPECT_LT(m->giftsButton->getOpacity(), 50);
        harness->advance(0.5f);
        expectMainState(m);
        // Closing does not bring the banner back.
        EXPECT_EQ(std::count(recording::calls().begin(), recording::calls().end(), "showBannerAd|0"), 0);
        EXPECT_FALSE(inGame());
    }
}

// Back takes taps from the moment a panel button is tapped, even while it is transparent. Here it
// is tapped at 0.2 s, with the panel still due at 0.5 s, so closing must also cancel an arrival
// that has not happened yet.
TEST_P(MainSceneTest, BackBeforeThePanelArrivesLeavesNoPanelBehind) {
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    tapCentre(m->giftsButton);
    harness->advance(0.2f);
    tapCentre(m->backButton);
    // Long enough for both the cancelled arrival and the closing's fades to have run out; a panel
    // that came late would still show in the child count.
    harness->advance(1.5f);
    EXPECT_EQ(m->freeStuff->getChildrenCount(), 0u);
    expectMainState(m);
}

// A panel opened within a second of back: the closing's fade-ins, pending or under way, must not
// bring the small buttons and the tap picture back over the new panel.
TEST_P(MainSceneTest, APanelOpenedSoonAfterBackKeepsWhatItHidesHidden) {
    struct Case {
        const char* first;
        const char* second;
        const char* panel;
    };
    // The third row reopens the panel that was just closed, where leftovers of the closing act on
    // the same node as the new opening.
    const std::vector<Case> cases = {
        {"giftsButton", "moreGamesButton", "MoreGames"},
        {"moreGamesButton", "giftsButton", "FreeStuff"},
        {"giftsButton", "giftsButton", "FreeStuff"},
    };
    for (const Case& c : cases) {
        // Before the closing's fade-ins start, as they start, and while they run.
        for (const float afterBack : {0.1f, 0.45f, 0.5f, 0.7f, 0.95f}) {
            SCOPED_TRACE(std::string(c.first) + " then " + c.second + " at " + std::to_string(afterBack));
            MainScene* m = launch();
            ASSERT_NE(m, nullptr);
            tapCentre(engine::testing::Harness::findByName(m, c.first));
            harness->advance(1.2f);
            tapCentre(m->backButton);
            harness->advance(afterBack);
            tapCentre(engine::testing::Harness::findByName(m, c.second));
            // The state is checked at 1.2 s and again a second later. The closing's fade-ins would
            // be over by then, so a button they had brought back would be caught at full opacity.
            harness->advance(1.2f);
            expectPanelState(m);
            // Three children prove that the earlier closing did not empty the new panel after it
            // arrived.
            EXPECT_EQ(engine::testing::Harness::findByName(m, c.panel)->getChildrenCount(), 3u);
            harness->advance(1.0f);
            expectPanelState(m);
        }
    }
}

TEST_P(MainSceneTest, EachMenuThatOpensAsksAgainWhetherAVideoCanBeShown) {
    recording::setVideoAvailable(false);
    launch();
    EXPECT_EQ(recording::videoQuestions(), 1);
    EXPECT_FALSE(wrapper::videoAvailable());
    recording::setVideoAvailable(true);
    launch();
    EXPECT_EQ(recording::videoQuestions(), 2);
    EXPECT_TRUE(wrapper::videoAvailable());
}

TEST_P(MainSceneTest, WithNoGameServiceTheScoresButtonShowsTheGamesOwnTableOfBests) {
    LeaderboardTable(engine::Store::getInstance()).submit(kLeaderboardHighScore, 4321);
    recording::setGameService(false);
    MainScene* m = launch();
    harness->advance(1.5f);
    tapCentre(m->scoresButton);
    engine::Node* panel = engine::testing::Harness::findByName(scene(), "BestsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(recording::calls(), Calls{}) << "no game service asked to show anything";
    const auto text = [this](const char* name) {
        const auto* label = dynamic_cast<engine::Label*>(engine::testing::Harness::findByName(scene(), name));
        return label != nullptr ? label->getString() : std::string("<none>");
    };
    EXPECT_EQ(text("highScoreBest"), "High Score: 4321");
    EXPECT_EQ(text("bestRowBest"), "Max Row: none yet");
    // Every line and the Close button lie inside the box, one below the other.
    const engine::Rect box = engine::testing::Harness::findByName(panel, "bestsBox")->getWorldBoundingBox();
    float above = box.getMaxY();
    for (const char* name : {"bestsTitle", "highScoreBest", "bestRowBest", "closeBestsButton"}) {
        SCOPED_TRACE(name);
        const engine::Rect part = engine::testing::Harness::findByName(panel, name)->getWorldBoundingBox();
        EXPECT_GE(part.getMinX(), box.getMinX());
        EXPECT_LE(part.getMaxX(), box.getMaxX());
        EXPECT_GE(part.getMinY(), box.getMinY());
        EXPECT_LE(part.getMaxY(), above);
        above = part.getMinY();
    }
    // Its shade takes the taps that would start a run; a second tap opens no second panel.
    tapAt(emptySpot());
    harness->advance(1.0f);
    EXPECT_FALSE(inGame());
    // Back closes it first; the menu is left as it was.
    EXPECT_TRUE(BackKey::press());
    harness->advanceFrames(1);
    EXPECT_EQ(engine::testing::Harness::findByName(scene(), "BestsPanel"), nullptr);
    EXPECT_FALSE(BackKey::press());
}

TEST_P(MainSceneTest, ShareAndLeaderboardReachTheHostAndChangeNothing) {
    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    recording::clearCalls();
    tapCentre(m->shareButton);
    tapCentre(m->scoresButton);
    EXPECT_EQ(recording::calls(), (Calls{"callShare", "showLeaderboards"}));
    // A second is longer than the 0.5 s a panel or a run takes to appear, so a change merely
    // scheduled by these taps would show too.
    harness->advance(1.0f);
    expectMainState(m);
    EXPECT_FALSE(inGame());
}

// --- Section: the input guard ---

TEST_P(MainSceneTest, WhileTheIntroductionIsUpEveryButtonOnlyPulsesItsStartButton) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    // Everything below rests on the guard being up; without this check an introduction that never
    // appeared would surface as puzzling failures further down.
    ASSERT_TRUE(MainScene::isListenerDisabled());
    ASSERT_NE(m->firstTimeScene, nullptr);
    engine::ImageButton* start = m->firstTimeScene->letsStartButton;
    harness->advance(0.3f);
    recording::clearCalls();

    // Back is left out because it is hidden and disabled in the main state.
    for (engine::ImageButton* button :
         {m->shareButton, m->giftsButton, m->scoresButton, m->moreGamesButton, m->tapButton}) {
        SCOPED_TRACE(button->getName());
        // The introduction's box takes no touches: the tap picture under it still gets them.
        tapCentre(button);
        // The pulse grows the start button to 1.2 in 0.1 s and returns it to 1.0 in another 0.1 s.
        // It has to end at exactly its old size, or repeated taps would let the button drift.
        harness->advance(0.1f);
        EXPECT_NEAR(start->getScale(), 1.2f, 0.01f);
        harness->advance(0.1f);
        EXPECT_NEAR(start->getScale(), 1.0f, 0.01f);
        // The guard must drop the action, not delay it: this wait outlasts the 0.5 s after which a
        // run or a panel would have come.
        harness->advance(1.0f);
        EXPECT_TRUE(recording::calls().empty());
        EXPECT_FALSE(inGame());
        EXPECT_EQ(m->freeStuff->getChildrenCount(), 0u);
        EXPECT_EQ(m->moreGames->getChildrenCount(), 0u);
        EXPECT_EQ(m->openPanel, "");
        expectMainState(m);
    }

    // A tap beside the buttons is swallowed without even the pulse, and it leaves the guard in
    // force.
    tapAt(emptySpot());
    EXPECT_EQ(start->getNumberOfRunningActions(), 0u);
    harness->advance(1.0f);
    EXPECT_FALSE(inGame());
    EXPECT_TRUE(MainScene::isListenerDisabled());
}

// Each test above is run for every entry of kFrames, with frameName supplying the suffix that
// tells the frames apart in the results.
INSTANTIATE_TEST_SUITE_P(Frames, MainSceneTest, ::testing::ValuesIn(scenetest::kFrames), scenetest::frameName);

} // namespace
