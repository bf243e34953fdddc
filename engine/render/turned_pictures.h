// Turned pictures kept rasterised for SDL's software renderer. It draws a quad that is no upright
// rectangle as two textured triangles, finding for every pixel whether it lies inside and which
// texel it shows with two 64-bit divisions, then blending that texel in by its generic per-pixel
// path. Which texel each pixel shows depends only on the quad's corners and its picture, so a
// quad drawn again at the same place (a turned button fading in) keeps that once and only blends
// each frame, by the renderer's own arithmetic, to the very pixels it would give. Kept only for a
// uniformly coloured, blended quad drawn straight into the target's surface (not into another
// texture), from a streaming texture of four bytes a texel; a raster is made on a quad's second
// frame at one place, is kept while in use, and all take at most as many texels as the target.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/render/software_triangles.h"

namespace engine::render {

class TurnedPictures {
public:
    struct Raster;

    // The raster of the quad of four corners and the triangles {0,1,2} {0,2,3} drawn with
    // `texture` onto `onto`, the surface the renderer draws into now, when there is one (or it is
    // made now, the quad having been seen there the frame before); null when the renderer is to
    // draw the quad itself.
    const Raster* find(SDL_Texture* texture, const SDL_Vertex (&corners)[4], const SDL_Surface* onto,
                       unsigned long long frame);
    // Blends a raster found for `onto` in the quad's colour, under `clip` (none: the whole target).
    // The commands queued before it must have been carried out.
    void draw(const Raster& raster, const SDL_Rect* clip, SDL_Color colour, SDL_Surface* onto);
    // Forgets rasters unused for `idleFrames` frames; call between frames.
    void sweep(unsigned long long frame, unsigned long long idleFrames);
    // Forgets every raster: a picture one came from went or changed.
    void clear();

    std::size_t size() const { return rasters.size(); }
    // Rasters made, and quads drawn from one, since the start: for tests and the bench.
    unsigned long long made() const { return madeCount; }
    unsigned long long used() const { return usedCount; }

    // One of the renderer's triangle corners as it queues it.
    using Corner = SoftwareCorner;

    struct Raster {
        bool made = false;
        bool refused = false;              // cannot be kept: left to the renderer
        SDL_Rect box{};                    // within the target
        std::vector<std::uint32_t> texels; // per pixel of the box, A R G B; 0 where nothing shows
        unsigned long long lastUsed = 0;
    };

private:
    // The picture and the corners of both triangles.
    using Key = std::pair<SDL_Texture*, std::array<Corner, 4>>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };

    bool make(Raster& raster, SDL_Texture* texture, const std::array<Corner, 4>& corners, const SDL_Surface* onto);

    std::map<Key, Raster, KeyLess> rasters;
    long long texelsHeld = 0;
    unsigned long long madeCount = 0;
    unsigned long long usedCount = 0;
};

} // namespace engine::render
