// The looks of the quiz layer's answers: tints tweened back to the picture's own colour, pulses,
// shakes and the hinted mark. Each action runs on the node it changes, so it ends with that node.
#include "play/answer_feedback.h"

#include <cmath>

#include "engine/core/actions.h"
#include "engine/core/menu.h"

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
}

engine::Sprite* copyOf(engine::Node* answer, engine::Node* layer) {
    engine::Sprite* picture = pictureOf(answer);
    if (picture == nullptr || layer == nullptr) return nullptr;
    engine::Sprite* copy = engine::Sprite::createWithSpriteFrameName(picture->getSpriteFrameName());
    if (copy == nullptr) return nullptr;
    copy->setName("rightAnswerCopy");
    copy->setAnchorPoint(answer->getAnchorPoint());
    copy->setScale(answer->getScaleX(), answer->getScaleY());
    copy->setPosition(layer->convertToNodeSpace(answer->convertToWorldSpace(answer->getAnchorPointInPoints())));
    return copy;
}

void flashCopy(engine::Node* layer, engine::Sprite* copy, bool hinted) {
    if (layer == nullptr || copy == nullptr) return;
    // Over the next screen's options, which fade in beneath it meanwhile.
    layer->addChild(copy, 20);
    pulseRight(copy, hinted);
    if (hinted) markHinted(copy);
    copy->runAction(engine::Sequence::create(
        {engine::Delay::create(kPulseSeconds), engine::FadeOut::create(kPulseSeconds), engine::RemoveSelf::create()}));
}

void flashWrong(engine::Node* option) {
    if (option == nullptr) return;
    if (auto* button = dynamic_cast<engine::ImageButton*>(option)) {
        tintBack(button->getNormalImage(), kWrongTint, kFlashSeconds);
        tintBack(button->getPressedImage(), kWrongTint, kFlashSeconds);
    } else {
        tintBack(option, kWrongTint, kFlashSeconds);
    }
    // Sideways and back, a quarter of the option's width at most, ending where it stood.
    const engine::Vec2 home = option->getPosition();
    const float reach = option->getBoundingBox().size.width / 8.0f;
    const float step = kShakeSeconds / 4.0f;
    option->runAction(engine::Sequence::create({engine::MoveTo::create(step, home + engine::Vec2(reach, 0.0f)),
                                                engine::MoveTo::create(step, home - engine::Vec2(reach, 0.0f)),
                                                engine::MoveTo::create(step, home + engine::Vec2(reach / 2.0f, 0.0f)),
                                                engine::MoveTo::create(step, home)}));
}

void markHinted(engine::Node* answer) {
    if (answer == nullptr || answer->getChildByName("hintedMark") != nullptr) return;
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("hint.png");
    if (mark == nullptr) return;
    mark->setName("hintedMark");
    const engine::Size answerSize = answer->getContentSize();
    const float markWidth = mark->getContentSize().width;
    // A third of the answer's width, whatever the hint picture's own size.
    if (markWidth > 0.0f) mark->setScale(answerSize.width / 3.0f / markWidth);
    mark->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    mark->setPosition(answerSize.width, answerSize.height);
    // The mark fades in and out with its answer.
    answer->setCascadeOpacityEnabled(true);
    answer->addChild(mark, 1);
}

} // namespace AnswerFeedback
