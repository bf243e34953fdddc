// Drawing the same frame in part and whole, and counting the pixels where the two differ.
#include "engine/render/redraw_check.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

namespace engine::render {

// Runs two renderers side by side, each on its own offscreen target of the same size, and compares
// the two surfaces byte for byte after each frame. The first keeps its defaults, so its picture
// builds on the frames before; the second is the reference. If either target cannot be made,
// neither renderer is.
RedrawCheck::RedrawCheck(int width, int height)
    : partTarget(OffscreenTarget::create(width, height)), wholeTarget(OffscreenTarget::create(width, height)) {
    if (!partTarget || !wholeTarget) return;
    part = std::make_unique<NodeRenderer>(*partTarget);
    whole = std::make_unique<NodeRenderer>(*wholeTarget);
    // The plain way: every frame whole, every scaled or turned picture drawn anew by SDL itself.
    whole->setPartialRedraw(false);
    whole->setPreparedPictures(false);
}

// Returns how many pixels differ in this frame. `where` gets the first of them in row order and is
// left untouched when none differ. An invalid check also returns 0, with nothing drawn or counted.
long long RedrawCheck::drawAndCompare(std::string& where) {
    if (!valid()) return 0;
    // drawFrame also presents, which carries out the queued commands, so the surfaces can be read
    // directly below.
    part->drawFrame();
    whole->drawFrame();
    ++frames;
    const SDL_Surface* a = partTarget->surface();
    const SDL_Surface* b = wholeTarget->surface();
    long long differing = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
        const auto* rowB = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
        // Only the w * 4 bytes of texels are compared, not the padding up to the pitch.
        if (std::memcmp(rowA, rowB, static_cast<std::size_t>(a->w) * 4u) == 0) continue;
        for (int x = 0; x < a->w; ++x) {
            if (std::memcmp(rowA + 4 * x, rowB + 4 * x, 4) == 0) continue;
            if (differing++ == 0) where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // The count rises only for a frame that differs, and the text is set only as it leaves 0, so
    // the first difference is kept.
    if (differing != 0 && differingFrames++ == 0) firstDifference = "frame " + std::to_string(frames) + " at " + where;
    return differing;
}

std::string RedrawCheck::summary() const {
    std::string line =
        std::to_string(frames) + " frames compared, " + std::to_string(valid() ? part->partFramesDrawn() : 0) +
        " drawn in part, " + std::to_string(differingFrames) + " differing, " +
        std::to_string(valid() ? part->framesOverKeptPicture() : 0) +
        " of those in part over a kept "
        "picture of their lower commands, " +
        std::to_string(valid() ? part->stretchesUsed() : 0) + " scaled quads from a stretch made once, " +
        std::to_string(valid() ? part->rastersUsed() : 0) + " turned quads from a raster made once";
    if (!firstDifference.empty()) line += " (the first: " + firstDifference + ")";
    return line;
}

} // namespace engine::render
