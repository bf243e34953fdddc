// SpriteFrame's geometry helpers: the stored area in the sheet and the trimmed placement.
#include "engine/core/sprite_frame.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect SpriteFrame::storedRect() const {
    if (!rotated) return rect;
    return Rect(rect.origin.x, rect.origin.y, rect.size.height, rect.size.width);
}

Vec2 SpriteFrame::trimmedTopLeft() const {
    // The offset is y up, while the top is measured downwards.
    return Vec2((originalSize.width - rect.size.width) / 2.0f + offset.x,
                (originalSize.height - rect.size.height) / 2.0f - offset.y);
}

namespace {
// Far beyond any sheet, and small enough that every sum of two stays an exact int.
constexpr double kTexelLimit = 1 << 24;

int wholeTexels(double value) { return static_cast<int>(std::lround(std::clamp(value, -kTexelLimit, kTexelLimit))); }
} // namespace

FrameTexels SpriteFrame::texels() const {
    FrameTexels texels;
    texels.x = wholeTexels(rect.origin.x);
    texels.y = wholeTexels(rect.origin.y);
    texels.width = wholeTexels(rect.size.width);
    texels.height = wholeTexels(rect.size.height);
    texels.originalWidth = wholeTexels(originalSize.width);
    texels.originalHeight = wholeTexels(originalSize.height);
    // Computed in doubles from the numbers as read, so that (W - w) / 2 + ox lands on the whole
    // texel it names: 65 wide trimmed to 64 with an offset of 0.5 is left 1, never 0.99999.
    const double left = (static_cast<double>(originalSize.width) - rect.size.width) / 2.0 + offset.x;
    const double top = (static_cast<double>(originalSize.height) - rect.size.height) / 2.0 - offset.y;
    texels.left = wholeTexels(left);
    texels.top = wholeTexels(top);
    texels.rotated = rotated;
    return texels;
}

} // namespace engine
