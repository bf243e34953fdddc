// SpriteFrame: one named picture inside a sprite sheet, as a sheet's property list describes it.
// A plain value: where the pixels lie in the sheet, how they were trimmed and turned, and the
// size of the original picture, which is the content size of a sprite showing it.
#pragma once

#include "engine/core/types.h"

#include <string>

namespace engine {

// A frame's geometry in whole texels, as drawing needs it. Packers cut pictures at whole texels, so
// the numbers of a property list name whole texels even when written as fractions (a centre
// offset of 0.5 for an odd margin); each is rounded to the texel it names.
struct FrameTexels {
    int x = 0; // the stored area's top-left corner in the sheet
    int y = 0;
    int width = 0; // the trimmed picture upright
    int height = 0;
    int left = 0; // the trimmed picture's top-left corner inside the original, y down
    int top = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    bool rotated = false;

    // The stored area's size in the sheet: turned frames fill height by width.
    int storedWidth() const { return rotated ? height : width; }
    int storedHeight() const { return rotated ? width : height; }
    bool operator==(const FrameTexels& other) const = default;
};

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

    // The same geometry in whole texels.
    FrameTexels texels() const;

    bool operator==(const SpriteFrame& other) const = default;
};

} // namespace engine
