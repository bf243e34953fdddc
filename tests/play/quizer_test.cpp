// Tests of the quiz layer: the layout of each kind at two screen sizes, the buttons' fade-in, the
// placing of right answers in grid order, answer handling and hints driven by touches at the
// buttons' own positions, the end of a run, and the mends for taps after the last life and for
// hints in item questions.
#include "tests/support/bare_screens.h"
#include "tests/support/run_fixture.h"

#include "engine/core/draw_node.h"
#include "engine/core/log.h"
#include "scenes/game_over.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using engine::Node;

// A test starts inside a running game with its first question on screen. Most then call askKind to
// get the kind they need: 1 for an ability, 2 for a champion with five ordered slots, 3 for an
// item with two. Screen nodes are read through the quiz layer and the score panel, slot progress
// through quizer_state.
class QuizerTest : public RunFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because starting a run needs what it prepares.
        RunFixture::SetUp();
        startRun();
    }

    // Advances the harness in whole frames of the frame interval.
    void frames(int count) { harness->advanceFrames(count); }

    // Counts matches in the whole scene, so a panel opened twice is noticed, which finding a
    // single node by name would not show.
    int countNamed(const std::string& name) const {
        int count = 0;
        countIn(harness->scene(), name, count);
        return count;
    }
    // Visits the node itself and then its children depth first, adding to the caller's counter,
    // which must start at 0.
    static void countIn(Node* node, const std::string& name, int& count) {
        if (node->getName() == name) ++count;
        for (Node* child : node->getChildren())
            countIn(child, name, count);
    }
};

// --- Section: layout ---

TEST_F(QuizerTest, LayoutOfEachKindFollowsThePanelPictureAndBracketFormulas) {
    for (const engine::Size frame : {engine::Size(1536.0f, 2048.0f), engine::Size(1080.0f, 1920.0f)}) {
        for (int wanted = 1; wanted <= 3; ++wanted) {
            SCOPED_TRACE(::testing::Message() << frame.width << "x" << frame.height << " kind " << wanted);
            // A new frame size needs a new harness, and with it a new run, before a question can
            // be asked.
            startHarness(frame);
            startRun();
            askKind(wanted);
            // Lengths given in design pixels are divided by this factor, such as the 25 pixel
            // margin. Positions taken as a share of the screen are not.
            const float f = factor();
            const float vw = frame.width;
            const float vh = frame.height;
            Quizer* layer = quiz();

            EXPECT_NEAR(layer->answerPanel->getPositionX(), vw / 2.0f, 1e-3f);
            // For a height of 2048 this is 546.13, and for 1920 it is 512.
            EXPECT_NEAR(layer->answerPanel->getPositionY(), 2.0f * vh / 7.5f, 1e-3f);
            EXPECT_EQ(layer->answerPanel->getLocalZOrder(), 1);
            EXPECT_EQ(layer->answerMenu->getLocalZOrder(), 10);
            EXPECT_EQ(layer->answerMenu->getTag(), Quizer::kAnswerMenuTag);
            EXPECT_EQ(layer->hintMenu->getLocalZOrder(), 1);

            Node* picture = layer->questionPicture;
            EXPECT_NEAR(picture->getPositionX(), vw / 2.0f, 1e-3f);
            EXPECT_NEAR(picture->getPositionY(), 1.65f * vh / 2.0f, 1e-3f);
            EXPECT_FLOAT_EQ(picture->getScale(), wanted == 2 ? 1.5f : 2.8125f);
            // Together with the bracket's order checked below, this keeps the picture one step
            // above the bracket: 1 over 0 for a champion, 2 over 1 for an item.
            EXPECT_EQ(picture->getLocalZOrder(), wanted == 3 ? 2 : 1);
            // Taken from the scaled bounding box, because the caption and the bracket are both
            // placed from the height the picture has on screen.
            const float pictureHeight = picture->getBoundingBox().size.height;

            Node* caption = layer->captionLabel;
            // Anchored at its bottom centre, the caption stands on the picture's top edge, half a
            // picture height above its centre.
            EXPECT_EQ(caption->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
            EXPECT_NEAR(caption->getPositionY(), picture->getPositionY() + pictureHeight / 2.0f, 1e-3f);
            EXPECT_EQ(caption->getLocalZOrder(), 3);

            // The hint button's top-right corner sits a margin below the score panel's top bar.
            Node* hint = layer->hintButton;
            EXPECT_EQ(hint->getAnchorPoint(), engine::Vec2(1.0f, 1.0f));
            EXPECT_NEAR(hint->getPositionX(), vw - 25.0f / f, 1e-3f);
            EXPECT_NEAR(hint->getPositionY(), hud()->getMainPos() - 25.0f / f, 1e-3f);

            // Option buttons: column and row offsets of 0.8 of the button's own box from the panel's edges.
            const engine::Rect panel = layer->answerPanel->getBoundingBox();
            for (int position = 1; position <= 9; ++position) {
                engine::ImageButton* button = option(position);
                ASSERT_NE(button, nullptr) << position;
                EXPECT_EQ(button->getName(), "option" + std::to_string(position));
                EXPECT_FLOAT_EQ(button->getScale(), wanted == 1 ? 1.0f : 1.875f);
                const engine::Size size = button->getBoundingBox().size;
                // Positions run from 1 to 9 and integer division finds the row: 1 to 3 give row 1,
                // 7 to 9 give row 3. Position 8 is thus row 3, column 8 - 6 = 2.
                const int rowIndex = (position + 2) / 3;
                const int column = position - 3 * (rowIndex - 1);
                const float x = column == 1   ? panel.getMinX() + 0.8f * size.width
                                : column == 2 ? panel.getMidX()
                                              : panel.getMaxX() - 0.8f * size.width;
                // The y axis points up, so row 1 is the lowest row of the panel and row 3 the
                // highest.
                const float y = rowIndex == 1   ? panel.getMinY() + 0.8f * size.height
                                : rowIndex == 2 ? panel.getMidY()
                                                : panel.getMaxY() - 0.8f * size.height;
                EXPECT_NEAR(button->getPositionX(), x, 1e-2f) << position;
                EXPECT_NEAR(button->getPositionY(), y, 1e-2f) << position;
            }

            const auto& boxes = quizer_state::boxes();
            // An ability question is answered with a single tap, so it has neither bracket nor
            // slots and the rest of the checks do not apply.
            if (wanted == 1) {
                EXPECT_EQ(layer->bracketNode, nullptr);
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            engine::DrawNode* bracket = layer->bracketNode;
            ASSERT_NE(bracket, nullptr);
            EXPECT_EQ(bracket->getName(), "bracketNode");
            EXPECT_FLOAT_EQ(bracket->getScale(), 1.0f / f);
            // The anchor is the middle of the top edge, so the bracket hangs down from its
            // position.
            EXPECT_EQ(bracket->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
            EXPECT_EQ(bracket->getLocalZOrder(), wanted == 2 ? 0 : 1);
            EXPECT_EQ(bracket->getSegments().size(), wanted == 2 ? 7u : 4u);
            // A champion's bracket is shifted 50 design pixels left because its stem is not in its
            // middle: it stands 600 from the left of an 1100 wide bracket, 50 past the half.
            const float bracketX = wanted == 2 ? vw / 2.0f - 50.0f / f : vw / 2.0f;
            EXPECT_NEAR(bracket->getPositionX(), bracketX, 1e-3f);
            // A full picture height below the picture's centre, which leaves half a height of
            // space between the picture's lower edge and the bracket.
            EXPECT_NEAR(bracket->getPositionY(), picture->getPositionY() - pictureHeight, 1e-3f);
            const float width = (wanted == 2 ? 1100.0f : 700.0f) / f;
            // Slot distances from the bracket's left end. The champion slots are uneven: 350 to
            // the second, then 250 between the others.
            const std::vector<float> offsets =
                wanted == 2 ? std::vector<float>{0, 350, 600, 850, 1100} : std::vector<float>{0, 700};
            ASSERT_EQ(boxes.size(), offsets.size());
            for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
                EXPECT_EQ(boxes[slot]->getName(), "box" + std::to_string(slot + 1));
                // The left end is the centre less half the width. At factor 1 the second champion
                // slot is at 718 - 550 + 350 = 518.
                EXPECT_NEAR(boxes[slot]->getPositionX(), bracketX - width / 2.0f + offsets[slot] / f, 1e-2f);
                EXPECT_NEAR(boxes[slot]->getPositionY(), bracket->getPositionY() - 100.0f / f, 1e-2f);
                EXPECT_FLOAT_EQ(boxes[slot]->getScale(), 1.0f);
                EXPECT_EQ(boxes[slot]->getParent(), layer);
            }
        }
    }
}

TEST_F(QuizerTest, WorkedFiguresAtScaleFactorOne) {
    askKind(2);
    Quizer* layer = quiz();
    EXPECT_NEAR(layer->answerPanel->getPositionY(), 546.13f, 0.01f);
    EXPECT_NEAR(layer->questionPicture->getPositionY(), 1689.6f, 0.01f);
    EXPECT_NEAR(layer->bracketNode->getPositionX(), 718.0f, 1e-3f);
    // The left end is 718 - 550 = 168, and adding the offsets 0, 350, 600, 850 and 1100 gives
    // these five.
    const std::vector<float> championSlots = {168, 518, 768, 1018, 1268};
    for (std::size_t i = 0; i < championSlots.size(); ++i)
        EXPECT_NEAR(quizer_state::boxes()[i]->getPositionX(), championSlots[i], 1e-3f);
    // The upward stem meets the picture's centre line.
    const engine::Rect bracket = layer->bracketNode->getBoundingBox();
    // 168 + 600 = 768, half of the 1536 wide screen.
    EXPECT_NEAR(bracket.getMinX() + 600.0f, 768.0f, 1e-3f);

    askKind(3);
    EXPECT_NEAR(quiz()->bracketNode->getPositionX(), 768.0f, 1e-3f);
    // An item's bracket is 700 wide and centred, so its slots lie 350 to either side of 768.
    EXPECT_NEAR(quizer_state::boxes()[0]->getPositionX(), 418.0f, 1e-3f);
    EXPECT_NEAR(quizer_state::boxes()[1]->getPositionX(), 1118.0f, 1e-3f);
}

TEST_F(QuizerTest, ButtonsFadeInRowByRow) {
    askKind(1);
    // Each step is a quarter second: 15 frames of 1/60 s.
    struct Step {
        int frames;
        std::set<int> visible;
        std::set<int> hidden;
    };
    // The steps add up: the first button is opaque after a quarter second, the rest of its row
    // after a half, the second row after three quarters and the third after one second.
    const std::vector<Step> steps = {
        {15, {1}, {2, 3, 4, 7}},
        {15, {1, 2, 3}, {4, 5, 6, 7}},
        {15, {4, 5, 6}, {7, 8, 9}},
        {15, {7, 8, 9}, {}},
    };
    for (const Step& step : steps) {
        frames(step.frames);
        for (int position : step.visible)
            EXPECT_EQ(option(position)->getDisplayedOpacity(), 255) << position;
        // Hidden means not yet opaque. A button halfway through its fade passes as well.
        for (int position : step.hidden)
            EXPECT_LT(option(position)->getDisplayedOpacity(), 255) << position;
    }
}

TEST_F(QuizerTest, RightAnswersAreHandedOutInGridOrderAndCanLandAnywhere) {
    std::set<int> seen;
    for (int question = 0; question < 120; ++question) {
        Quizer* layer = quiz();
        const int k = kind();
        const std::vector<int>& tags = quizer_state::correctTags();
        ASSERT_EQ(tags.size(), k == 1 ? 1u : k == 2 ? 5u : 2u);
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
        // Sorted and without duplicates, so the nth answer sits at a higher grid position than the
        // one before it. That lets tests find it by its number.
        EXPECT_EQ(std::set<int>(tags.begin(), tags.end()).size(), tags.size());
        for (std::size_t n = 0; n < tags.size(); ++n) {
            // An ability has one answer, asked for with index 0. The parts of a champion or an
            // item are numbered from 1.
            const std::string expected = QuizGraphic::getAnswer(k, k == 1 ? 0 : static_cast<int>(n) + 1);
            EXPECT_EQ(frameOf(option(tags[n])), expected);
            seen.insert(tags[n]);
        }
        EXPECT_EQ(quizer_state::PosReach(), 1);
        EXPECT_EQ(layer->placedCount, 0);
        // Clears the screen by hand instead of answering: the stopwatch is stopped and the
        // children removed before getQuiz builds the next question. Null will do as the panel
        // because the layer already holds one.
        layer->unschedule(&Quizer::UpdateTimer);
        layer->removeAllChildren();
        layer->getQuiz(nullptr);
    }
    // Over the 120 questions, every grid position must have held a right answer at least once.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(QuizerTest, TheFirstScorePanelStaysForTheLayersLife) {
    Quizer* layer = quiz();
    HUD* first = layer->scorePanel;
    ASSERT_EQ(first, hud());
    HUD* other = HUD::create();
    layer->removeAllChildren();
    // A panel passed in later is ignored, so rebuilding a question cannot redirect the score to
    // another panel.
    layer->getQuiz(other);
    EXPECT_EQ(layer->scorePanel, first);
}

// --- Section: answers ---

TEST_F(QuizerTest, AbilityQuestionRightTapScoresItsTimeAndBuildsTheNextScreenAtOnce) {
    askKind(1);
    Quizer* layer = quiz();
    Node* oldMenu = layer->answerMenu;
    // 3.2 s: 32 ticks of the stopwatch.
    frames(192);
    EXPECT_NEAR(layer->elapsed, 3.2f, 0.02f);
    // Read before the tap, because a right answer resets the stopwatch for the next question.
    const float seconds = layer->elapsed;
    tapOption(rightPosition(1));
    // An ability is worth 300 less the seconds taken, cut to a whole number: 3.2 seconds give
    // 296.8, so 296.
    EXPECT_EQ(hud()->score, static_cast<int>(300.0f - seconds));
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_FLOAT_EQ(layer->elapsed, 0.0f);
    EXPECT_NE(layer->answerMenu, oldMenu);
    EXPECT_TRUE(layer->isScheduled(&Quizer::UpdateTimer));
    // The tag must lead to the new menu. An old menu still attached could be found in its place.
    EXPECT_EQ(layer->getChildByTag(Quizer::kAnswerMenuTag), layer->answerMenu);
}

TEST_F(QuizerTest, ATapAnywhereInAnOptionsGridCellIsATapOnThatOption) {
    // On a 540 by 960 phone the options are 42 px pictures in cells of about 93 px.
    startHarness(engine::Size(540.0f, 960.0f));
    startRun();
    askKind(1);
    Quizer* layer = quiz();
    const engine::Rect panel = layer->answerPanel->getWorldBoundingBox();
    auto centre = [this](int position) {
        const engine::Rect box = option(position)->getWorldBoundingBox();
        return engine::Vec2(box.getMidX(), box.getMidY());
    };
    const float columns[4] = {panel.getMinX(), (centre(1).x + centre(2).x) / 2.0f, (centre(2).x + centre(3).x) / 2.0f,
                              panel.getMaxX()};
    const float rows[4] = {panel.getMinY(), (centre(1).y + centre(4).y) / 2.0f, (centre(4).y + centre(7).y) / 2.0f,
                           panel.getMaxY()};
    // Two pixels inside the cell's lower-left corner: well off the picture.
    auto cornerOf = [&](int position) {
        const int row = (position - 1) / 3;
        const int column = (position - 1) % 3;
        return engine::Vec2(columns[column] + 2.0f, rows[row] + 2.0f);
    };
    EXPECT_GT(columns[2] - columns[1], 1.8f * option(5)->getWorldBoundingBox().size.width)
        << "the cell is not much larger than the picture: the test would show nothing";

    const int wrong = wrongPosition();
    // Every option in sight, as a player sees them before he taps.
    harness->advance(1.0f);
    const engine::Vec2 wrongCorner = cornerOf(wrong);
    EXPECT_FALSE(option(wrong)->getWorldBoundingBox().containsPoint(wrongCorner));
    harness->tap(wrongCorner.x, wrongCorner.y);
    EXPECT_EQ(hud()->lives, 2);
    EXPECT_FALSE(option(wrong)->isEnabled());

    const engine::Vec2 rightCorner = cornerOf(rightPosition(1));
    EXPECT_FALSE(option(rightPosition(1))->getWorldBoundingBox().containsPoint(rightCorner));
    harness->tap(rightCorner.x, rightCorner.y);
    EXPECT_GT(hud()->score, 0) << "the tap in the right option's cell answered the question";
    EXPECT_EQ(hud()->lives, 2);
}

// A quick second tap after the tap that completed a question (a double tap, or a finger that
// bounced) lands on the next question's options while they are still held and not yet seen: it is
// not an answer to that question, and costs no life. A tap once they show is one.
TEST_F(QuizerTest, ASecondTapRightAfterACompletingTapIsNoAnswer) {
    struct Case {
        float after;
        bool answers;
    };
    for (const Case& c : {Case{0.08f, false}, Case{0.15f, false}, Case{0.25f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.after);
        // The first option of the bottom row, the first to show (at half its opacity 0.125 s after
        // its question came), as a wrong answer of the question that follows.
        const int wrong = 1;
        auto rightAnswer = [](int position) {
            const std::vector<int>& right = quizer_state::correctTags();
            return std::find(right.begin(), right.end(), position) != right.end();
        };
        for (int attempt = 0; attempt < 20 && (attempt == 0 || rightAnswer(wrong)); ++attempt) {
            startRun();
            askKind(1);
            tapOption(rightPosition(1));
        }
        ASSERT_FALSE(rightAnswer(wrong)) << "no question without a right answer at " << wrong;
        ASSERT_EQ(hud()->lives, 3);
        harness->advance(c.after);
        const engine::Rect box = option(wrong)->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
        EXPECT_EQ(hud()->lives, c.answers ? 2 : 3);
        // Untaken, it stays on the grid and takes taps once it shows; taken, it is gone.
        harness->advance(1.0f);
        if (c.answers) {
            EXPECT_EQ(option(wrong), nullptr);
        } else {
            ASSERT_NE(option(wrong), nullptr);
            EXPECT_TRUE(option(wrong)->takesTouches());
        }
    }
}

// An option takes no tap while it is still too faint to be seen: the top row shows last.
TEST_F(QuizerTest, AnOptionTakesNoTapUntilItShows) {
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare" : "game feel");
        std::optional<BareScreens> screens;
        if (bare) screens.emplace();
        startRun();
        askKind(1);
        int wrong = 0;
        for (int position = 9; position >= 7 && wrong == 0; --position)
            if (position != rightPosition(1)) wrong = position;
        harness->advance(0.5f);
        ASSERT_LT(option(wrong)->getDisplayedOpacity(), 128);
        const engine::Rect box = option(wrong)->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
        // The bare screens take it, as they always did.
        EXPECT_EQ(hud()->lives, bare ? 2 : 3);
        harness->advance(0.5f);
        if (!bare) {
            harness->tap(box.getMidX(), box.getMidY());
            EXPECT_EQ(hud()->lives, 2);
        }
    }
}

TEST_F(QuizerTest, WrongTapTakesALifeAndRetiresTheButtonWhileTheQuestionStays) {
    for (int wanted = 1; wanted <= 3; ++wanted) {
        SCOPED_TRACE(wanted);
        // A new run for each kind restores the lives taken in the round before.
        startRun();
        askKind(wanted);
        Quizer* layer = quiz();
        Node* menu = layer->answerMenu;
        const int position = wrongPosition();
        const int livesBefore = hud()->lives;
        tapOption(position);
        EXPECT_EQ(hud()->lives, livesBefore - 1);
        // Just after the tap the button still exists but is disabled, so a second tap on it cannot
        // cost another life. It leaves once its quarter second is over, hence 16 frames.
        ASSERT_NE(option(position), nullptr);
        EXPECT_FALSE(option(position)->isEnabled());
        frames(16);
        EXPECT_EQ(option(position), nullptr);
        // The same menu and a stopwatch still running show that the question was not rebuilt.
        EXPECT_EQ(layer->answerMenu, menu);
        EXPECT_TRUE(layer->isScheduled(&Quizer::UpdateTimer));
    }
}

TEST_F(QuizerTest, ChampionIconsMustBeTappedInSlotOrder) {
    askKind(2);
    Quizer* layer = quiz();
    engine::LogCapture log;
    const int q = rightPosition(2);
    tapOption(q);
    EXPECT_EQ(hud()->lives, 2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(quizer_state::PosReach(), 1);
    // It stays for later; with the game's feedback it flashes red over itself instead of the bare
    // screens' blink, which would read as the option taken away.
    frames(15);
    EXPECT_EQ(option(q)->getDisplayedOpacity(), 255);
    frames(15);
    ASSERT_NE(option(q), nullptr);
    EXPECT_TRUE(option(q)->isEnabled());
    EXPECT_EQ(option(q)->getDisplayedOpacity(), 255);

    log.clear();
    const int passive = rightPosition(1);
    tapOption(passive);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(quizer_state::PosReach(), 2);
    EXPECT_EQ(layer->placedCount, 1);
    EXPECT_FALSE(option(passive)->isEnabled());
    Node* placed = layer->getChildByName("placed1");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), quizer_state::boxes()[0]->getPosition());
    EXPECT_NEAR(placed->getBoundingBox().size.width, quizer_state::boxes()[1]->getBoundingBox().size.width, 1e-3f);

    // The rest in order completes the question without another life.
    for (int n = 2; n <= 5; ++n)
        tapOption(rightPosition(n));
    EXPECT_EQ(hud()->lives, 2);
    EXPECT_GT(hud()->score, 0);
    EXPECT_EQ(layer->placedCount, 0);
    EXPECT_EQ(quizer_state::PosReach(), 1);
}

TEST_F(QuizerTest, ItemComponentsGoToTheirOwnSlotsInAnyOrder) {
    askKind(3);
    Quizer* layer = quiz();
    tapOption(rightPosition(2));
    EXPECT_EQ(layer->placedCount, 1);
    // Slot 1 is still the first empty one, so filling slot 2 does not move PosReach.
    EXPECT_EQ(quizer_state::PosReach(), 1);
    // The name carries the slot's number and not the order of tapping, so the first component
    // tapped can be "placed2".
    Node* placed = layer->getChildByName("placed2");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), quizer_state::boxes()[1]->getPosition());
    EXPECT_FALSE(option(rightPosition(2))->isEnabled());
    const int scoreBefore = hud()->score;
    tapOption(rightPosition(1));
    EXPECT_GT(hud()->score, scoreBefore);
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_EQ(layer->placedCount, 0);
}

TEST_F(QuizerTest, ANewRunKeepsItsSlotsWhenTheRunBeforeIsReleasedAfterIt) {
    // Retry builds the new game scene, first question included, before the old scene goes: the old
    // quiz layer's end must not take the new question's slots with it.
    for (const int wanted : {2, 3}) {
        SCOPED_TRACE(wanted);
        // The slots under test belong to a run's own first question, so runs are started until one
        // opens with the wanted kind. The limit of 200 keeps the loop finite.
        for (int attempt = 0; attempt < 200 && kind() != wanted; ++attempt)
            startRun();
        ASSERT_EQ(kind(), wanted);
        frames(1);
        EXPECT_EQ(quizer_state::boxes().size(), wanted == 2 ? 5u : 2u);
        tapOption(rightPosition(1));
        EXPECT_NE(quiz()->getChildByName("placed1"), nullptr);
        EXPECT_EQ(quiz()->placedCount, 1);
        startRun();
    }
}

TEST_F(QuizerTest, TheLastLifeEndsTheRunAndEmptiesTheLayerAQuarterSecondLater) {
    for (int wanted : {1, 2, 3}) {
        SCOPED_TRACE(wanted);
        startRun();
        askKind(wanted);
        Quizer* layer = quiz();
        // With one life left, the next wrong tap ends the run without playing through the others.
        hud()->lives = 1;
        tapOption(wrongPosition());
        EXPECT_NE(named("GameOver"), nullptr);
        // Opacity must pass down through the layer and its menu, or the buttons would stay fully
        // visible while the layer fades.
        EXPECT_TRUE(layer->isCascadeOpacityEnabled());
        EXPECT_TRUE(layer->answerMenu->isCascadeOpacityEnabled());
        if (wanted != 1) {
            // The bracket's lines are dropped at once and do not wait for the fade.
            EXPECT_TRUE(layer->bracketNode->getSegments().empty());
        }
        // 8 frames are about half of the quarter second, so the layer is part faded and still
        // full. The next 8 take it past the end.
        frames(8);
        EXPECT_GT(layer->getOpacity(), 0);
        EXPECT_LT(layer->getOpacity(), 255);
        EXPECT_GT(layer->getChildrenCount(), 0u);
        frames(8);
        EXPECT_EQ(layer->getOpacity(), 0);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        // The layer's pointers and the shared slot list are cleared along with the children, so
        // nothing is left pointing at removed nodes.
        EXPECT_EQ(layer->answerMenu, nullptr);
        EXPECT_EQ(layer->bracketNode, nullptr);
        EXPECT_TRUE(quizer_state::boxes().empty());
    }
}

TEST_F(QuizerTest, TapsAndHintsAfterTheLastLifeChangeNothing) {
    wrapper::saveData(4, "hints");
    askKind(2);
    hud()->lives = 1;
    engine::LogCapture log;
    const int wrong = wrongPosition();
    tapOption(wrong);
    // Score and host calls are noted after the last life has gone, so the end of the run itself is
    // not counted as a change.
    const int score = hud()->score;
    const std::size_t calls = recording::calls().size();
    // A burst inside the quarter second before the layer empties: every other button that the
    // game-over panel's own buttons do not cover, and the hint.
    HUD* panel = hud();
    const engine::Rect home = named("homeButton")->getWorldBoundingBox();
    const engine::Rect retry = named("retryButton")->getWorldBoundingBox();
    int tapped = 0;
    for (int position = 1; position <= 9; ++position) {
        engine::ImageButton* button = option(position);
        if (button != nullptr && button->isEnabled()) {
            const engine::Rect box = button->getWorldBoundingBox();
            const engine::Vec2 centre(box.getMidX(), box.getMidY());
            if (!home.containsPoint(centre) && !retry.containsPoint(centre)) {
                tapOption(position);
                ++tapped;
            }
        }
        tapHint();
        // One frame for each of nine positions keeps the burst within the 15 frames before the
        // layer empties.
        frames(1);
    }
    // Makes sure enough taps were really sent, since disabled and covered buttons are skipped.
    EXPECT_GE(tapped, 4);
    // The same panel is still there, so none of the taps started a new run.
    ASSERT_EQ(hud(), panel);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(countNamed("GameOver"), 1);
    EXPECT_EQ(hud()->score, score);
    EXPECT_EQ(hud()->lives, 0);
    EXPECT_EQ(wrapper::loadData("hints"), 4);
    EXPECT_EQ(recording::calls().size(), calls);
    EXPECT_EQ(quiz()->placedCount, 0);
    // A late report straight to the panel changes nothing either.
    hud()->didScore(1, 1.0f, 0);
    // Lives must stay at 0 and not drop to -1, and the end of the run must not be announced again.
    hud()->wrongAnswer();
    EXPECT_EQ(hud()->score, score);
    EXPECT_EQ(hud()->lives, 0);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
}

// --- Section: stopwatch and hints ---

TEST_F(QuizerTest, StopwatchSumsTicksAndNeverEndsAQuestion) {
    askKind(1);
    Quizer* layer = quiz();
    Node* menu = layer->answerMenu;
    // 300 frames are 5 seconds, and the question must still be waiting for its answer.
    frames(300);
    EXPECT_NEAR(layer->elapsed, 5.0f, 0.02f);
    EXPECT_EQ(layer->answerMenu, menu);
}

TEST_F(QuizerTest, NoHintLeftAndNoVideoSaysSoInsteadOfAPopUpAndTouchesNothing) {
    askKind(2);
    Quizer* layer = quiz();
    tapOption(rightPosition(1));
    Node* menu = layer->answerMenu;
    recording::clearCalls();
    recording::setVideoAvailable(false);
    wrapper::checkVideo();
    tapHint();
    EXPECT_EQ(recording::calls(), (std::vector<std::string>{std::string("showDonePopUp|") + wrapper::kNoVideoText}));
    EXPECT_EQ(wrapper::loadData("hints"), 0);
    EXPECT_EQ(layer->answerMenu, menu);
    EXPECT_EQ(layer->placedCount, 1);
}

TEST_F(QuizerTest, NoHintLeftAsksForTheRewardPopUpAndTouchesNothing) {
    askKind(2);
    Quizer* layer = quiz();
    // One icon is placed first so that there is progress the refused hint could disturb.
    tapOption(rightPosition(1));
    Node* menu = layer->answerMenu;
    recording::clearCalls();
    tapHint();
    // Pop-up kind 3 is the hint reward. The zeros are the stored doubled score and extra lives.
    EXPECT_EQ(recording::calls(), (std::vector<std::string>{"showPopUp|3|0|0"}));
    EXPECT_EQ(wrapper::loadData("hints"), 0);
    EXPECT_EQ(layer->answerMenu, menu);
    EXPECT_EQ(quizer_state::PosReach(), 2);
    EXPECT_EQ(layer->placedCount, 1);
}

TEST_F(QuizerTest, AbilityHintCompletesTheQuestionAsHinted) {
    wrapper::saveData(2, "hints");
    // Saving the count does not go through the panel, so the panel is told to show it before the
    // label is checked.
    hud()->getHint(nullptr);
    askKind(1);
    Node* menu = quiz()->answerMenu;
    frames(30);
    tapHint();
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    EXPECT_EQ(hud()->hintCountLabel->getString(), "1");
    // A hinted ability earns the flat 300. Half a second has passed, so an unhinted answer would
    // have lost a point to the time.
    EXPECT_EQ(hud()->score, 300);
    EXPECT_NE(quiz()->answerMenu, menu);
}

TEST_F(QuizerTest, ChampionHintPlacesTheNextIconAndRetiresItsButton) {
    wrapper::saveData(5, "hints");
    askKind(2);
    Quizer* layer = quiz();
    tapOption(rightPosition(1));
    tapOption(rightPosition(2));
    // Looked up before the hint, because that button is the one the hint retires.
    const int w = rightPosition(3);
    tapHint();
    // Two taps and one hint have filled slots 1 to 3, so slot 4 is next. Taps and hints move the
    // same counter.
    EXPECT_EQ(quizer_state::PosReach(), 4);
    EXPECT_EQ(layer->placedCount, 3);
    ASSERT_NE(layer->getChildByName("placed3"), nullptr);
    EXPECT_EQ(layer->getChildByName("placed3")->getPosition(), quizer_state::boxes()[2]->getPosition());
    EXPECT_FALSE(option(w)->isEnabled());
    frames(16);
    EXPECT_EQ(option(w), nullptr);
    EXPECT_EQ(hud()->lives, 3);
}

TEST_F(QuizerTest, ALastIconTappedAfterFourHintsScoresUnhinted) {
    wrapper::saveData(5, "hints");
    askKind(2);
    Quizer* layer = quiz();
    for (int n = 1; n <= 4; ++n)
        tapHint();
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    frames(30);
    waitToSee(rightPosition(5));
    const float seconds = layer->elapsed;
    tapOption(rightPosition(5));
    // The speed bonus of an unhinted answer, not the base of a hinted one.
    EXPECT_EQ(hud()->score, static_cast<int>(1000.0f * (8.0f / seconds)));
}

TEST_F(QuizerTest, FiveHintsCompleteAChampionQuestionAsHinted) {
    wrapper::saveData(5, "hints");
    askKind(2);
    for (int n = 1; n <= 5; ++n)
        tapHint();
    // The last slot was filled by a hint, so the question earns the flat 1000 with no speed bonus.
    EXPECT_EQ(hud()->score, 1000);
    EXPECT_EQ(wrapper::loadData("hints"), 0);
}

TEST_F(QuizerTest, ItemHintFillsTheFirstEmptySlotWhicheverComponentWasTapped) {
    // The second component tapped, then a hint: the first goes into slot 1 and completes.
    wrapper::saveData(3, "hints");
    askKind(3);
    tapOption(rightPosition(2));
    tapHint();
    // The hint made the last placement, so the item earns its flat 500.
    EXPECT_EQ(hud()->score, 500);

    // The first component tapped and its button gone, then a hint: the second goes into slot 2
    // (not the first again) and no missing button is touched.
    askKind(3);
    tapOption(rightPosition(1));
    // 20 frames are enough for the tapped component's button to be removed, so the hint has to
    // work without it.
    frames(20);
    EXPECT_EQ(option(rightPosition(1)), nullptr);
    const int second = rightPosition(2);
    const engine::ImageButton* secondButton = option(second);
    ASSERT_NE(secondButton, nullptr);
    Quizer* layer = quiz();
    tapHint();
    // Another hinted item on top of the first: 500 + 500.
    EXPECT_EQ(hud()->score, 1000);
    EXPECT_EQ(layer->placedCount, 0);
    // Two of the three hints are spent. The last one is used below.
    EXPECT_EQ(wrapper::loadData("hints"), 1);

    // A hint with nothing placed fills slot 1 and retires that component's button; tapping the
    // second then completes the question unhinted.
    askKind(3);
    const int first = rightPosition(1);
    tapHint();
    // With slot 1 filled, slot 2 becomes the first empty one.
    EXPECT_EQ(quizer_state::PosReach(), 2);
    EXPECT_EQ(quiz()->placedCount, 1);
    EXPECT_FALSE(option(first)->isEnabled());
    frames(16);
    EXPECT_EQ(option(first), nullptr);
    const int before = hud()->score;
    tapOption(rightPosition(2));
    // More than the flat 500 of a hinted item: the tap made the last placement, so the speed bonus
    // applies although a hint filled the other slot.
    EXPECT_GT(hud()->score - before, 500);
}

} // namespace
