// SpriteFrame: one named picture inside a sprite sheet, as a sheet's property list describes it.
// A plain value: where the pixels lie in the sheet, how they were trimmed and turned, and the
// size of the original picture, which is the content size of a sprite showing it.
#pragma once

#include "engine/core/types.h"

#include <string>

namespace engine {

struct SpriteFrame {
    // The sheet's picture file, resolved against the directory of the property list.
    std::string texturePath;
    // The trimmed picture in sheet pixels: x, y from the sheet's top-left corner, width and
    // height as the picture stands upright (before any turn).
    Rect rect;
    // Offset of the trimmed picture's centre from the original picture's centre, y up.
    Vec2 offset;
    // Stored turned 90 degrees clockwise: the pixels then fill rect.height by rect.width at x, y.
    bool rotated = false;
    // The original, untrimmed size.
    Size originalSize;

    // The area the pixels occupy in the sheet: rect, with width and height swapped when rotated.
    Rect storedRect() const;

    // Where the trimmed picture's top-left corner sits inside the original size, measured from
    // the original's top-left corner with y down: left (W - w) / 2 + ox, top (H - h) / 2 - oy.
    Vec2 trimmedTopLeft() const;

    bool operator==(const SpriteFrame& other) const = default;
};

} // namespace engine
