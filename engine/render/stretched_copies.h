// Scaled pictures kept ready for SDL's software renderer. It draws an upright textured quad of
// uniform colour as a rectangle copy, and a scaled copy stretches the picture into a new surface
// of the copy's size on every call before it blends that surface in, pixel for pixel. The stretch
// depends only on the picture's part and the copy's size, so a quad drawn at that size again (a
// banner sliding, an option fading) can blend a stretch made once instead: the same pixels, for
// a fraction of the work. A quad qualifies only where the software renderer would itself have
// stretched it whole: upright, uniform, neither mirrored nor nearest-filtered, and either lying
// wholly inside its clip or reaching past the target's edge (where it stretches whole and clips
// the blend). Stretches are made on a quad's second frame at one size, are kept while in use,
// and take at most as many texels as the target has.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include <SDL.h>

namespace engine::render {

// Whether SDL's software renderer takes the quad of four corners and the triangles {0,1,2}
// {0,2,3} for one upright rectangle of one colour (and copies it), rather than two triangles.
bool copiedAsRectangle(const SDL_Vertex (&corners)[4]);
// Whether a texture format is one of four bytes a texel that SDL's software renderer keeps as it
// is, a plain surface whose texels can be read where they lie.
bool keptAsIs(Uint32 format);

class StretchedCopies {
public:
    // A ready stretch and where it goes, one texel a pixel.
    struct Copy {
        SDL_Texture* texture = nullptr;
        SDL_Rect to{};
    };

    StretchedCopies() = default;
    StretchedCopies(const StretchedCopies&) = delete;
    StretchedCopies& operator=(const StretchedCopies&) = delete;
    // Textures go only through clear(): whether they may be destroyed depends on their renderer.
    ~StretchedCopies() = default;

    // For a quad of four corners and the triangles {0,1,2} {0,2,3}, drawn with `texture` under
    // `clip` (none: the whole target) into what the renderer draws into now: the stretch to draw
    // one texel a pixel instead, when the renderer would stretch it and one is ready (or is made
    // now, the quad having been seen at this size the frame before).
    std::optional<Copy> find(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex (&corners)[4],
                             const SDL_Rect* clip, unsigned long long frame);
    // Destroys stretches unused for `idleFrames` frames; call between frames.
    void sweep(unsigned long long frame, unsigned long long idleFrames);
    // Forgets every stretch (a picture it came from went or changed); destroys them too unless
    // their renderer already took them with it.
    void clear(bool destroy);

    std::size_t size() const { return ready.size(); }
    // Stretches made, and quads drawn with one, since the start: for tests and the bench.
    unsigned long long made() const { return madeCount; }
    unsigned long long used() const { return usedCount; }

private:
    // The picture, the part of it, and the copy's size.
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    struct Stretch {
        SDL_Texture* texture = nullptr; // null: seen once, not made yet
        unsigned long long lastUsed = 0;
        long long texels = 0;
    };

    SDL_Texture* make(SDL_Renderer* renderer, SDL_Texture* from, Uint32 format, const SDL_Rect& part, int width,
                      int height);

    std::map<Key, Stretch> ready;
    long long texelsHeld = 0;
    unsigned long long madeCount = 0;
    unsigned long long usedCount = 0;
    bool reportedFailure = false;
};

} // namespace engine::render
