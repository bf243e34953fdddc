// A check of drawing in part: two offscreen targets of one size drawn from the same tree every
// frame, one by a renderer that draws again only what changed (with what it prepared for its scaled and turned
// pictures), one by a renderer that draws every frame whole as SDL alone would, compared pixel for pixel. Whatever the
// tree does, their pixels must be the same. The desktop host runs it under its monkey (--check-redraw), and the drawing
// tests use it.
#pragma once

#include <memory>
#include <string>

#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"

namespace engine::render {

class RedrawCheck {
public:
    RedrawCheck(int width, int height);
    // False when a target could not be made (logged).
    bool valid() const { return part != nullptr && whole != nullptr; }

    // Draws the running scene and overlay both ways; the number of pixels that differ, with the
    // first of them in `where` as "(x, y)".
    long long drawAndCompare(std::string& where);

    NodeRenderer& partRenderer() { return *part; }
    NodeRenderer& wholeRenderer() { return *whole; }
    long long framesCompared() const { return frames; }
    long long framesDiffering() const { return differingFrames; }
    // "N frames compared, M drawn in part, K differing", how many of those were drawn over a kept
    // picture and how many scaled and turned quads came from a stretch or raster made once, and where the first
    // difference was.
    std::string summary() const;

private:
    std::unique_ptr<OffscreenTarget> partTarget;
    std::unique_ptr<OffscreenTarget> wholeTarget;
    std::unique_ptr<NodeRenderer> part;
    std::unique_ptr<NodeRenderer> whole;
    long long frames = 0;
    long long differingFrames = 0;
    std::string firstDifference;
};

} // namespace engine::render
