// The looks of the quiz layer's answers: tints tweened back to the picture's own colour, pulses,
// shakes and the hinted mark. Each action runs on the node it changes, so it ends with that node.
#include "play/answer_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"
#include "play/quiz_events.h"
#include "progress/game_feel.h"

namespace AnswerFeedback {

namespace {

constexpr engine::Color3B kOwnColour{255, 255, 255};

std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - from) * t));
}

// Tints the node and tweens the tint back to its own colour over the time.
void tintBack(engine::Node* node, const engine::Color3B& tint, float seconds) {
    if (node == nullptr) return;
    node->setColor(tint);
    node->runAction(engine::FloatTween::create(seconds, 0.0f, 1.0f, [node, tint](float t) {
        node->setColor(
            engine::Color3B{mix(tint.r, kOwnColour.r, t), mix(tint.g, kOwnColour.g, t), mix(tint.b, kOwnColour.b, t)});
    }));
}

// The picture a node shows: itself for a sprite, its normal picture for an option button.
engine::Sprite* pictureOf(engine::Node* node) {
    if (auto* button = dynamic_cast<engine::ImageButton*>(node))
        return dynamic_cast<engine::Sprite*>(button->getNormalImage());
    return dynamic_cast<engine::Sprite*>(node);
}

// How large a node's own unit is on screen: its scale and its parents'.
float worldScale(const engine::Node* node) {
    float scale = 1.0f;
    for (const engine::Node* at = node; at != nullptr; at = at->getParent())
        scale *= std::fabs(at->getScaleX());
    return scale;
}

// A mark over the middle of the answer, in the answer's coordinates: a white disc with a tick or a
// cross drawn in lines, stroked dark so that it reads on any picture. It stays a moment, then fades
// and goes, with the answer if that goes first.
void addMark(engine::Node* answer, bool right) {
    if (answer == nullptr || answer->getChildByName(right ? "rightMark" : "wrongMark") != nullptr) return;
    engine::DrawNode* mark = engine::DrawNode::create();
    if (mark == nullptr) return;
    mark->setName(right ? "rightMark" : "wrongMark");
    const engine::Size size = answer->getContentSize();
    const float scale = worldScale(answer);
    const float least = scale > 0.0f ? kMarkDp * unitsPerDp() / scale : 0.0f;
    const float side = std::max(std::min(size.width, size.height) / 3.0f, least);
    const float r = side / 2.0f;
    const engine::Vec2 c(r, r);
    const engine::Color4F white{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Color4F dark{0.1f, 0.1f, 0.1f, 1.0f};
    const engine::Color4F ink =
        right ? engine::Color4F{0.05f, 0.45f, 0.1f, 1.0f} : engine::Color4F{0.75f, 0.05f, 0.05f, 1.0f};
    // A segment of no length is a disc: the rim, then the face.
    mark->drawSegment(c, c, r, dark);
    mark->drawSegment(c, c, 0.88f * r, white);
    const float stroke = 0.13f * r;
    if (right) {
        const engine::Vec2 a = c + engine::Vec2(-0.45f * r, 0.02f * r);
        const engine::Vec2 b = c + engine::Vec2(-0.12f * r, -0.35f * r);
        const engine::Vec2 e = c + engine::Vec2(0.48f * r, 0.38f * r);
        mark->drawSegment(a, b, stroke, ink);
        mark->drawSegment(b, e, stroke, ink);
    } else {
        const float reach = 0.38f * r;
        mark->drawSegment(c + engine::Vec2(-reach, -reach), c + engine::Vec2(reach, reach), stroke, ink);
        mark->drawSegment(c + engine::Vec2(-reach, reach), c + engine::Vec2(reach, -reach), stroke, ink);
    }
    mark->setContentSize(engine::Size(side, side));
    mark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mark->setPosition(size.width / 2.0f, size.height / 2.0f);
    answer->setCascadeOpacityEnabled(true);
    answer->addChild(mark, 3);
    mark->runAction(engine::Sequence::create(
        {engine::Delay::create(kMarkSeconds), engine::FadeOut::create(0.15f), engine::RemoveSelf::create()}));
}

void pulse(engine::Node* node) {
    const float scale = node->getScale();
    const float half = kPulseSeconds / 2.0f;
    node->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(half, scale * kPulseGrowth), engine::ScaleTo::create(half, scale)}));
}

} // namespace

engine::Node* pressedPicture(const std::string& frame) {
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    if (pressed != nullptr) pressed->setColor(kPressedTint);
    return pressed;
}

void pulseRight(engine::Node* answer, bool hinted) {
    if (answer == nullptr) return;
    tintBack(pictureOf(answer), hinted ? kHintTint : kRightTint, kPulseSeconds);
    pulse(answer);
    markRight(answer);
}

engine::Sprite* copyOf(engine::Node* answer, engine::Node* layer) {
    engine::Sprite* picture = pictureOf(answer);
    if (picture == nullptr || layer == nullptr) return nullptr;
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(picture->getSpriteFrameName());
    if (copy == nullptr) return nullptr;
    copy->setName("rightAnswerCopy");
    // Beneath what the next screen puts in the same place: an option's copy over the grid's panel
    // but under the next options, a slot's copy under the next slots and their answers.
    copy->setLocalZOrder(dynamic_cast<engine::ImageButton*>(answer) != nullptr ? kCopyOfOptionZ : kCopyOfSlotZ);
    copy->setAnchorPoint(answer->getAnchorPoint());
    copy->setScale(answer->getScaleX(), answer->getScaleY());
    copy->setPosition(layer->convertToNodeSpace(answer->convertToWorldSpace(answer->getAnchorPointInPoints())));
    return copy;
}

void flashCopy(engine::Node* layer, engine::Sprite* copy, bool hinted) {
    if (layer == nullptr || copy == nullptr) return;
    layer->addChild(copy, copy->getLocalZOrder());
    pulseRight(copy, hinted);
    if (hinted) markHinted(copy);
    copy->runAction(engine::Sequence::create(
        {engine::Delay::create(kPulseSeconds), engine::FadeOut::create(kPulseSeconds), engine::RemoveSelf::create()}));
}

void flashWrong(engine::Node* option) {
    if (option == nullptr) return;
    // Over the picture, whichever of the pressed and normal ones shows.
    if (engine::ColorLayer* red = engine::ColorLayer::create(
            engine::Color4B{kWrongOverlay.r, kWrongOverlay.g, kWrongOverlay.b, kWrongOverlayOpacity})) {
        red->setName("wrongOverlay");
        red->setPosition(0.0f, 0.0f);
        red->setContentSize(option->getContentSize());
        option->setCascadeOpacityEnabled(true);
        option->addChild(red, 2);
        red->runAction(
            engine::Sequence::create({engine::FadeOut::create(kFlashSeconds), engine::RemoveSelf::create()}));
    }
    markWrong(option);
    // Sideways and back, a quarter of the option's width at most, ending where it stood.
    const engine::Vec2 home = option->getPosition();
    const float reach = option->getBoundingBox().size.width / 8.0f;
    const float step = kShakeSeconds / 4.0f;
    option->runAction(engine::Sequence::create({engine::MoveTo::create(step, home + engine::Vec2(reach, 0.0f)),
                                                engine::MoveTo::create(step, home - engine::Vec2(reach, 0.0f)),
                                                engine::MoveTo::create(step, home + engine::Vec2(reach / 2.0f, 0.0f)),
                                                engine::MoveTo::create(step, home)}));
}

void markRight(engine::Node* answer) { addMark(answer, true); }

void markWrong(engine::Node* option) { addMark(option, false); }

float unitsPerDp() {
    const engine::View* view = engine::Director::getInstance().getView();
    const engine::Size frame =
        view != nullptr ? view->getFrameSize() : engine::Director::getInstance().getVisibleSize();
    return std::max(1.0f, std::min(frame.width, frame.height) / 400.0f);
}

void markHinted(engine::Node* answer) {
    if (answer == nullptr || answer->getChildByName("hintedMark") != nullptr) return;
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("hint.png");
    if (mark == nullptr) return;
    mark->setName("hintedMark");
    const engine::Size answerSize = answer->getContentSize();
    const engine::Size markSize = mark->getContentSize();
    // A third of the answer's width, but never below a readable height on screen.
    const float scale = worldScale(answer);
    if (markSize.width > 0.0f && markSize.height > 0.0f && scale > 0.0f)
        mark->setScale(
            std::max(answerSize.width / 3.0f / markSize.width, kMarkDp * unitsPerDp() / scale / markSize.height));
    // Just under the answer, centred, where it hides none of it: under a slot there is nothing, and
    // a readable mark is wider than most answers.
    mark->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    mark->setPosition(answerSize.width / 2.0f, 0.0f);
    // The mark fades in and out with its answer.
    answer->setCascadeOpacityEnabled(true);
    answer->addChild(mark, 1);
}

// --- Section: what a run's events look like on screen ---

namespace {

// Shows the feedback as a run's events come, while the game feel is on: a wrong option's flash,
// a placed answer's pulse (and hint mark), and the copy of a completing answer, made before its
// screen is emptied and shown on the next question. A copy waits only for the screen it was made
// on, and none outlives the run.
class FeedbackListener : public QuizListener {
public:
    void runStarted(const SavedRun*) override { pending = Pending{}; }
    void runEnded(const RunEnded&) override { pending = Pending{}; }

    void tapJudged(const TapJudged& tap) override {
        if (!GameFeel::enabled()) return;
        if (!tap.right && tap.option != nullptr && tap.option->getParent() != nullptr) flashWrong(tap.option);
        if (tap.right && !tap.completes && tap.placed != nullptr) pulseRight(tap.placed, false);
    }

    void hintSpent(const HintSpent& hint) override {
        if (!GameFeel::enabled() || hint.completes || hint.placed == nullptr) return;
        markHinted(hint.placed);
        pulseRight(hint.placed, true);
    }

    void questionCompleted(const QuestionCompleted& completed) override {
        pending = Pending{};
        if (!GameFeel::enabled() || completed.screen == nullptr) return;
        pending.copy = engine::RefPtr<engine::Sprite>(copyOf(completed.answer, completed.screen));
        pending.screen = completed.screen;
        pending.hinted = completed.hinted;
    }

    void questionShown(const QuestionShown& shown) override {
        Pending shownNow = std::move(pending);
        pending = Pending{};
        if (shownNow.copy && shown.screen != nullptr && shown.screen == shownNow.screen)
            flashCopy(shown.screen, shownNow.copy.get(), shownNow.hinted);
    }

private:
    struct Pending {
        engine::RefPtr<engine::Sprite> copy;
        // Compared only, never followed: the screen the copy was made for.
        const engine::Node* screen = nullptr;
        bool hinted = false;
    };
    Pending pending;
};

FeedbackListener feedbackListener;

} // namespace

void listenToRuns() { QuizEvents::listen(&feedbackListener); }

} // namespace AnswerFeedback
