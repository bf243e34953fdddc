// SpriteFrame's geometry helpers: the stored area in the sheet and the trimmed placement.
#include "engine/core/sprite_frame.h"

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

} // namespace engine
