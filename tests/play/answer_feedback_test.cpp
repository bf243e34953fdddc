// Tap feedback on the question screen, read from node colours, scales and positions at given
// times: the pressed look of every option, the green pulse of a right answer (the option, through
// its copy over the next screen, or the slot it filled), the red flash and shake of a wrong option
// within the time it has before it goes, the mark of a hinted answer, and none of it when the
// switch is off.
#include <gtest/gtest.h>

#include "play/answer_feedback.h"
#include "progress/run_record.h"
#include "tests/support/bare_screens.h"
#include "tests/support/feel_fixture.h"

namespace {

using engine::Color3B;

class AnswerFeedbackTest : public FeelFixture {
protected:
    static Color3B colourOf(engine::Node* node) { return node->getColor(); }
    static Color3B white() { return Color3B{255, 255, 255}; }
};

TEST_F(AnswerFeedbackTest, EveryOptionLooksPressedWhileTheFingerIsOnIt) {
    startRun();
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        askKind(kind);
        harness->advance(1.1f);
        for (int position = 1; position <= 9; ++position) {
            engine::ImageButton* button = option(position);
            ASSERT_NE(button, nullptr);
            auto* pressed = dynamic_cast<engine::Sprite*>(button->getPressedImage());
            ASSERT_NE(pressed, nullptr) << position;
            EXPECT_EQ(pressed->getSpriteFrameName(), frameOf(button));
            EXPECT_EQ(pressed->getColor(), AnswerFeedback::kPressedTint);
        }
        // Down on an option it shows its pressed picture; sliding off lets go and fires nothing.
        engine::ImageButton* button = option(wrongPosition());
        const engine::Rect box = button->getWorldBoundingBox();
        harness->touchDown(box.getMidX(), box.getMidY());
        EXPECT_TRUE(button->getPressedImage()->isVisible());
        EXPECT_FALSE(button->getNormalImage()->isVisible());
        harness->touchMove(box.getMaxX() + 400.0f, box.getMidY());
        EXPECT_FALSE(button->getPressedImage()->isVisible());
        harness->touchUp(box.getMaxX() + 400.0f, box.getMidY());
        EXPECT_EQ(hud()->lives, 3);
    }
}

TEST_F(AnswerFeedbackTest, ARightOptionPulsesGreenUnderTheNextQuestionsOptionsWhichComeAtOnce) {
    startRun();
    askKind(1);
    harness->advance(1.1f);
    const std::string frame = frameOf(option(rightPosition(1)));
    const engine::Vec2 place = option(rightPosition(1))->getPosition();
    tapOption(rightPosition(1));
    // The next question is on screen in the same call, the copy of the answer over its grid's
    // panel and under its options, marked with a tick.
    ASSERT_NE(quiz()->answerMenu, nullptr);
    EXPECT_EQ(RunRecord::questions().size(), 2u);
    auto* copy = dynamic_cast<engine::Sprite*>(named("rightAnswerCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSpriteFrameName(), frame);
    EXPECT_EQ(copy->getPosition(), place);
    EXPECT_EQ(copy->getColor(), AnswerFeedback::kRightTint);
    EXPECT_LT(copy->getLocalZOrder(), quiz()->answerMenu->getLocalZOrder());
    EXPECT_GT(copy->getLocalZOrder(), quiz()->answerPanel->getLocalZOrder());
    EXPECT_NE(copy->getChildByName("rightMark"), nullptr);
    EXPECT_FLOAT_EQ(copy->getScale(), 1.0f);

    harness->advance(AnswerFeedback::kPulseSeconds / 2.0f);
    EXPECT_NEAR(copy->getScale(), AnswerFeedback::kPulseGrowth, 0.03f);
    EXPECT_GT(copy->getColor().r, AnswerFeedback::kRightTint.r);
    harness->advance(AnswerFeedback::kPulseSeconds / 2.0f + 0.02f);
    EXPECT_FLOAT_EQ(copy->getScale(), 1.0f);
    EXPECT_EQ(copy->getColor(), white());
    // It fades away and goes, leaving the new screen alone.
    harness->advance(AnswerFeedback::kPulseSeconds + 0.05f);
    EXPECT_EQ(named("rightAnswerCopy"), nullptr);
}

TEST_F(AnswerFeedbackTest, ASlotFilledByARightTapPulsesGreenAndTheLastOneShowsOverTheNextScreen) {
    startRun();
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        askKind(kind);
        harness->advance(1.1f);
        tapOption(rightPosition(1));
        engine::Node* placed = named("placed1");
        ASSERT_NE(placed, nullptr);
        const float slotScale = placed->getScale();
        EXPECT_EQ(placed->getChildByName("hintedMark"), nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(placed);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getColor(), AnswerFeedback::kRightTint);
        EXPECT_NE(placed->getChildByName("rightMark"), nullptr);
        harness->advance(AnswerFeedback::kPulseSeconds / 2.0f);
        EXPECT_NEAR(placed->getScale(), slotScale * AnswerFeedback::kPulseGrowth, 0.03f * slotScale);
        harness->advance(AnswerFeedback::kPulseSeconds / 2.0f + 0.02f);
        EXPECT_FLOAT_EQ(placed->getScale(), slotScale);
        EXPECT_EQ(picture->getColor(), white());

        // The tap that fills the last slot completes the question: the slot's copy pulses over the
        // next screen.
        const int count = static_cast<int>(quizer_state::correctTags().size());
        for (int n = 2; n <= count; ++n)
            tapOption(rightPosition(n));
        auto* copy = dynamic_cast<engine::Sprite*>(named("rightAnswerCopy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getColor(), AnswerFeedback::kRightTint);
        // Under the next screen's slots and their answers, whatever its kind.
        for (engine::Node* child : quiz()->getChildren())
            if (child->getName().rfind("box", 0) == 0 || child->getName().rfind("placed", 0) == 0) {
                EXPECT_LT(copy->getLocalZOrder(), child->getLocalZOrder()) << child->getName();
            }
        harness->advance(1.0f);
        EXPECT_EQ(named("rightAnswerCopy"), nullptr);
    }
}

TEST_F(AnswerFeedbackTest, AWrongOptionFlashesRedAndShakesBeforeItGoes) {
    startRun();
    askKind(1);
    harness->advance(1.1f);
    const int position = wrongPosition();
    engine::ImageButton* button = option(position);
    const engine::RefPtr<engine::ImageButton> keep(button);
    const engine::Vec2 home = button->getPosition();
    tapOption(position);
    EXPECT_EQ(hud()->lives, 2);
    // Red laid over the picture, whose own colours stay as they are (a dark icon is not blackened),
    // and a cross over it.
    engine::Node* red = button->getChildByName("wrongOverlay");
    ASSERT_NE(red, nullptr);
    const engine::RefPtr<engine::Node> keepRed(red);
    EXPECT_EQ(red->getColor(), AnswerFeedback::kWrongOverlay);
    EXPECT_EQ(red->getOpacity(), AnswerFeedback::kWrongOverlayOpacity);
    EXPECT_EQ(red->getContentSize(), button->getContentSize());
    EXPECT_EQ(button->getNormalImage()->getColor(), white());
    EXPECT_NE(button->getChildByName("wrongMark"), nullptr);
    harness->advanceFrames(3);
    EXPECT_GT(std::abs(button->getPositionX() - home.x), 1.0f) << "shaken off its place";
    EXPECT_FLOAT_EQ(button->getPositionY(), home.y);
    harness->advance(AnswerFeedback::kShakeSeconds);
    EXPECT_EQ(button->getPosition(), home) << "the shake ends where it began";
    EXPECT_LT(red->getOpacity(), AnswerFeedback::kWrongOverlayOpacity);
    // Gone when its retirement ends, as on the bare screen.
    harness->advance(0.1f);
    EXPECT_EQ(option(position), nullptr);
    EXPECT_EQ(button->getParent(), nullptr);
}

TEST_F(AnswerFeedbackTest, ARightIconTappedTooEarlyFlashesRedAndStaysInSight) {
    startRun();
    askKind(2);
    harness->advance(1.1f);
    // The Q icon before the passive one: a life lost, the icon stays on the grid.
    const int position = rightPosition(2);
    engine::ImageButton* button = option(position);
    const engine::Vec2 home = button->getPosition();
    tapOption(position);
    EXPECT_EQ(hud()->lives, 2);
    EXPECT_NE(button->getChildByName("wrongOverlay"), nullptr);
    EXPECT_NE(button->getChildByName("wrongMark"), nullptr);
    // It never fades as a removed option does.
    for (int frame = 0; frame < 30; ++frame) {
        harness->advanceFrames(1);
        ASSERT_EQ(button->getDisplayedOpacity(), 255) << "frame " << frame;
    }
    harness->advance(1.0f);
    ASSERT_EQ(option(position), button);
    EXPECT_EQ(button->getPosition(), home);
    EXPECT_EQ(button->getChildByName("wrongOverlay"), nullptr);
    EXPECT_EQ(button->getChildByName("wrongMark"), nullptr);
}

TEST_F(AnswerFeedbackTest, AHintedAnswerIsMarkedAndPulsesInTheHintsColour) {
    wrapper::saveData(5, "hints");
    startRun();
    askKind(2);
    tapHint();
    engine::Node* placed = named("placed1");
    ASSERT_NE(placed, nullptr);
    engine::Node* mark = placed->getChildByName("hintedMark");
    ASSERT_NE(mark, nullptr);
    // Readable: at least 24 dp tall on screen, however small the slot.
    EXPECT_GE(mark->getWorldBoundingBox().size.height, AnswerFeedback::kMarkDp * AnswerFeedback::unitsPerDp() * 0.999f);
    EXPECT_EQ(placed->getColor(), AnswerFeedback::kHintTint);
    // A tapped answer beside it carries no mark.
    tapOption(rightPosition(2));
    ASSERT_NE(named("placed2"), nullptr);
    EXPECT_EQ(named("placed2")->getChildByName("hintedMark"), nullptr);

    // A question completed by its hint: the copy over the next screen is marked too.
    askKind(1);
    tapHint();
    engine::Node* copy = named("rightAnswerCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getChildByName("hintedMark"), nullptr);
    EXPECT_EQ(copy->getColor(), AnswerFeedback::kHintTint);
}

TEST_F(AnswerFeedbackTest, WithTheSwitchOffTheScreenIsBare) {
    BareScreens bare;
    startRun();
    askKind(1);
    harness->advance(1.1f);
    EXPECT_EQ(option(1)->getPressedImage(), nullptr);
    EXPECT_EQ(named("bonusBar"), nullptr);
    const int wrong = wrongPosition();
    engine::ImageButton* button = option(wrong);
    const engine::RefPtr<engine::ImageButton> keep(button);
    const engine::Vec2 home = button->getPosition();
    tapOption(wrong);
    harness->advanceFrames(3);
    EXPECT_EQ(button->getNormalImage()->getColor(), white());
    EXPECT_EQ(button->getChildByName("wrongOverlay"), nullptr);
    EXPECT_EQ(button->getChildByName("wrongMark"), nullptr);
    EXPECT_EQ(button->getPosition(), home);
    tapOption(rightPosition(1));
    EXPECT_EQ(named("rightAnswerCopy"), nullptr);
}

} // namespace
