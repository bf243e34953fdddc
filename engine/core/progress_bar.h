// A bar progress timer: shows the filled part of a picture, growing from the midpoint's side
// along the axes that the bar change rate names.
#pragma once

#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    // The picture is kept as the bar's own; the bar takes its size.
    static ProgressBar* create(Sprite* picture);
    const char* typeName() const override { return "ProgressBar"; }

    // Clamped to [0, 100].
    void setPercentage(float value);
    float getPercentage() const { return percentage; }
    // Where the fill starts, in the picture's unit square: (0, y) fills from the left.
    void setMidpoint(const Vec2& value) { change(midpoint, value); }
    const Vec2& getMidpoint() const { return midpoint; }
    // 1 on an axis grows along it, 0 shows that axis whole.
    void setBarChangeRate(const Vec2& value) { change(barChangeRate, value); }
    const Vec2& getBarChangeRate() const { return barChangeRate; }
    Sprite* getSprite() const { return sprite.get(); }
    // The shown part in the picture's unit square, (0, 0) bottom-left.
    Rect filledRect() const;
    // The filled part of its picture, which is not one of its children but the bar's own face,
    // tinted by both their colours.
    void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) override;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    ProgressBar() = default;

protected:
    bool initWithSprite(Sprite* picture);

private:
    RefPtr<Sprite> sprite;
    float percentage = 0.0f;
    Vec2 midpoint{0.5f, 0.5f};
    Vec2 barChangeRate{1.0f, 1.0f};
};

} // namespace engine
