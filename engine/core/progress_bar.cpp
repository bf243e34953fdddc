// The filled part of a bar, from the percentage, the midpoint and the change rate.
#include "engine/core/progress_bar.h"

#include <algorithm>

#include "engine/core/frame_batch.h"

namespace engine {

ProgressBar* ProgressBar::create(Sprite* picture) {
    return createWith<ProgressBar>([&](ProgressBar& bar) { return bar.initWithSprite(picture); });
}

bool ProgressBar::initWithSprite(Sprite* picture) {
    if (picture == nullptr) return false;
    sprite = picture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(picture->getContentSize());
    return true;
}

void ProgressBar::setPercentage(float value) { change(percentage, std::clamp(value, 0.0f, 100.0f)); }

void ProgressBar::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (frame == nullptr) return;
    const Color3B& tint = getColor();
    const Color3B& own = sprite->getColor();
    const Color4B color{multiplyBytes(tint.r, own.r), multiplyBytes(tint.g, own.g), multiplyBytes(tint.b, own.b),
                        multiplyBytes(displayedOpacity, sprite->getOpacity())};
    batch.addPicture(*frame, getContentSize(), filledRect(), toPixels, color);
}

Rect ProgressBar::filledRect() const {
    const float alpha = percentage / 100.0f;
    // Per axis: the shown share is alpha where the bar changes, the whole axis where it does not;
    // the midpoint's share of the hidden part stays on its near side.
    auto span = [alpha](float rate, float mid, float& start, float& length) {
        length = std::clamp(1.0f - rate * (1.0f - alpha), 0.0f, 1.0f);
        start = std::clamp(mid, 0.0f, 1.0f) * (1.0f - length);
    };
    float x = 0.0f, width = 0.0f, y = 0.0f, height = 0.0f;
    span(std::clamp(barChangeRate.x, 0.0f, 1.0f), midpoint.x, x, width);
    span(std::clamp(barChangeRate.y, 0.0f, 1.0f), midpoint.y, y, height);
    return {x, y, width, height};
}

} // namespace engine
