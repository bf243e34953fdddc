// Sprite sheets written the way sheet packers write them, for drawing tests: pictures trimmed to
// their opaque box (fractional centre offsets where a margin is odd), some stored turned a quarter
// clockwise, packed on shelves with padding into a sheet of an odd size, described in property-list
// format 2 or 3. Every picture is a gradient (red grows to the right, blue downwards) with a mark
// in its top-left corner and a transparent hole, so a wrong texel, a turn or a flip shows; no
// picture holds green, and the sheet's free texels are pure green, so a texel from outside a
// frame shows too. Also the check that draws frames through the engine and reads them back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace engine {
class Scene;
namespace render {
class NodeRenderer;
class RenderTarget;
} // namespace render
} // namespace engine

namespace render_test {

// RGBA texels, row after row, a picture's or a target's.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Color4B> texels;

    engine::Color4B at(int x, int y) const {
        return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// One frame of a packed sheet: its untrimmed original picture, where its opaque box lies in it,
// and where the packer stored that box.
struct PackedFrame {
    std::string name;
    Picture original;
    SDL_Rect trimmed{};  // in the original, y down
    SDL_Point stored{};  // top-left of the stored area in the sheet
    bool turned = false; // stored turned a quarter clockwise: trimmed.h wide, trimmed.w high
};

class PackedSheet {
public:
    static constexpr int kPadding = 2;
    static constexpr engine::Color4B kFree{0, 255, 0, 255};

    // Makes `count` pictures from the seed and packs them into a width by height sheet; fails the
    // calling test when they do not fit.
    PackedSheet(int count, unsigned seed, int width, int height);

    // Writes <stem>.png and <stem>.plist (format 2 or 3) into the directory; returns the plist's path.
    std::string write(const std::filesystem::path& directory, const std::string& stem, int format) const;
    const std::vector<PackedFrame>& frames() const { return packed; }
    int width() const { return sheetWidth; }
    int height() const { return sheetHeight; }
    // How many frames are turned, trimmed, and trimmed with a fractional centre offset.
    int turnedCount() const;
    int trimmedCount() const;
    int fractionalOffsetCount() const;

private:
    int sheetWidth = 0;
    int sheetHeight = 0;
    std::vector<PackedFrame> packed;
};

// A frame's original picture as its sheet describes it: the stored texels placed upright at the
// trimmed box, transparent around it. For packs whose originals are not at hand.
Picture pictureFromSheet(const Picture& sheet, const engine::Rect& rect, bool rotated, const engine::Vec2& topLeft,
                         const engine::Size& originalSize);
// A PNG file's texels; an empty picture (with a failed expectation) when it cannot be read.
Picture readPicture(const std::string& path);

// Where one frame was drawn: its sprite's content box in target pixels from the top-left (the
// original picture scaled), and the target's pixels after the pass that drew it.
struct DrawnFrame {
    std::string name;
    float left = 0.0f;
    float top = 0.0f;
    float scale = 1.0f;
    const Picture* target = nullptr;
};

// Draws the named frames (from the sprite-frame cache) as sprites at whole-pixel positions and the
// given scale over black, as many side by side as fit the target, pass after pass, and hands each
// to check. The running scene is emptied before each pass. Sizes are the frames' original sizes.
void drawFrames(engine::render::NodeRenderer& renderer, engine::render::RenderTarget& target, engine::Scene* scene,
                const std::vector<std::pair<std::string, engine::Size>>& frames, float scale,
                const std::function<void(const DrawnFrame&)>& check);

// Pixels of a frame drawn at scale 1 that differ from the original composited over black, and of
// the one-pixel ring round its box that are not black; the first few go to `where`. Translucent
// texels may differ by `translucentTolerance` (a blend rounds differently per renderer).
int countDifferences(const DrawnFrame& drawn, const Picture& original, std::string& where,
                     int translucentTolerance = 0);

// Pixels of a scaled frame that show a texel from outside the frame: any green in its box, or a
// pixel along the edges of the trimmed box darker or brighter than the frame's own texels
// nearest to it.
int countBleeding(const DrawnFrame& drawn, const Picture& original, const SDL_Rect& trimmed, std::string& where);

} // namespace render_test
