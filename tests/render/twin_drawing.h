// Two offscreen targets of one size drawn from the same tree every frame: one by a renderer that
// draws again only what changed, one by a renderer that draws every frame whole. Whatever the
// tree does, their pixels must be the same.
#pragma once

#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

namespace render_test {

class TwinDrawing {
public:
    TwinDrawing(int width, int height)
        : partTarget(engine::render::OffscreenTarget::create(width, height)),
          wholeTarget(engine::render::OffscreenTarget::create(width, height)) {
        if (!partTarget || !wholeTarget) return;
        part = std::make_unique<engine::render::NodeRenderer>(*partTarget);
        whole = std::make_unique<engine::render::NodeRenderer>(*wholeTarget);
        whole->setPartialRedraw(false);
    }
    bool valid() const { return part != nullptr && whole != nullptr; }

    // Draws the frame both ways; the number of pixels that differ, with the first in `where`.
    long long drawAndCompare(std::string& where) {
        part->drawFrame();
        whole->drawFrame();
        ++frames;
        const SDL_Surface* a = partTarget->surface();
        const SDL_Surface* b = wholeTarget->surface();
        long long differing = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* rowA = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
            const auto* rowB = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
            if (std::memcmp(rowA, rowB, static_cast<std::size_t>(a->w) * 4u) == 0) continue;
            for (int x = 0; x < a->w; ++x) {
                if (std::memcmp(rowA + 4 * x, rowB + 4 * x, 4) == 0) continue;
                if (differing++ == 0) where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
        return differing;
    }

    engine::render::NodeRenderer& partRenderer() { return *part; }
    long long framesCompared() const { return frames; }

private:
    std::unique_ptr<engine::render::OffscreenTarget> partTarget;
    std::unique_ptr<engine::render::OffscreenTarget> wholeTarget;
    std::unique_ptr<engine::render::NodeRenderer> part;
    std::unique_ptr<engine::render::NodeRenderer> whole;
    long long frames = 0;
};

} // namespace render_test
