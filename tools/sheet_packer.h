// Packing pictures into one sprite sheet: shelf placement with a padding ring round each picture
// that repeats its edge pixels, and the check that a written sheet really holds all of that.
// Static functions only; the caller owns the pictures and the sheet.
#pragma once

#include "tools/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace placeholder {

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct PackedSheet {
    int width = 0;
    int height = 0;
    // Top-left corner of each picture in the sheet (inside its padding), in the order given.
    std::vector<SDL_Point> places;
};

class SheetPacker {
public:
    // Pixels of padding on each side of a picture. Linear filtering reads at most one texel past a
    // frame's edge; two keep mipmap-free scaling safe too.
    static constexpr int kPadding = 2;
    static constexpr int kMaxSide = 4096;

    // Places the pictures (each with its padding) on shelves, tallest first, for each power-of-two
    // sheet width, and keeps the sheet of least area (then the squarer one); its height is the
    // shelves' total rounded up to 4 pixels. Nothing when no sheet of at most kMaxSide by
    // kMaxSide holds them.
    static std::optional<PackedSheet> pack(const std::vector<PictureSize>& sizes) { return pack(sizes, kMaxSide); }
    // The same within sheets of at most maxSide by maxSide (a power of two, 64 to kMaxSide).
    static std::optional<PackedSheet> pack(const std::vector<PictureSize>& sizes, int maxSide);

    // A transparent sheet with every picture copied to its place and its edge pixels repeated
    // kPadding pixels outward (corners repeat the corner pixel). Null when SDL cannot allocate it.
    static SurfacePtr compose(const PackedSheet& sheet, const std::vector<const SDL_Surface*>& pictures);

    // Whether the sheet holds each picture pixel for pixel at its place, with the padding ring
    // repeating its edges. On failure error names the first wrong pixel.
    static bool verify(const SDL_Surface* sheet, const PackedSheet& packed,
                       const std::vector<const SDL_Surface*>& pictures, const std::vector<std::string>& names,
                       std::string& error);
};

} // namespace placeholder
