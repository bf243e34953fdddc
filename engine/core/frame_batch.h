// The frame's batch as nodes see it: each node that shows something appends its quads or lines
// here, in pixels of the target, and asks it for the textures of sheet frames and texts. The
// drawing backend implements it; nodes never learn which one it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace engine {

struct SpriteFrame;

// A texture of the drawing backend, opaque to the nodes; a null one draws untextured triangles.
struct BackendTexture;

// Product of two 0-255 values, rounded, as displayed opacity is computed.
constexpr std::uint8_t multiplyBytes(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127u) / 255u);
}

class FrameBatch {
public:
    struct Vertex {
        Vec2 position; // pixels of the target, from its top-left, y down
        Color4B color;
        Vec2 texCoord; // in the texture's unit square
    };

    // Where a sheet frame's picture lies, upright: its top-left texel in a texture of that size.
    // Opaque when every texel of the frame is. The core, in texels of the texture, is a rectangle
    // of the frame whose texels are all opaque (none when its width or height is 0).
    struct Picture {
        BackendTexture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        int x = 0;
        int y = 0;
        bool opaque = false;
        int coreX = 0;
        int coreY = 0;
        int coreWidth = 0;
        int coreHeight = 0;
    };

    FrameBatch() = default;
    FrameBatch(const FrameBatch&) = delete;
    FrameBatch& operator=(const FrameBatch&) = delete;
    virtual ~FrameBatch();

    // --- Section: what the backend gives ---
    // The frame's picture; null when it cannot be drawn (the backend says why, once).
    virtual const Picture* picture(const SpriteFrame& frame) = 0;
    // A texture exactly the text's size whose texels are `ink` with the text's coverage as alpha,
    // made from the same shaping that measured it; null when there is nothing to draw.
    virtual BackendTexture* text(const std::string& fontPath, int pixelSize, const std::string& text,
                                 const Color3B& ink) = 0;
    // Whether a text drawn in a steady colour should take a texture of its ink and draw untinted.
    // A backend whose untinted blending rounds differently from its tinted blending says no, so
    // that a label looks the same whichever way it is drawn.
    virtual bool takesInkInTexture() const = 0;
    // Corners in order around a parallelogram (top-left, top-right, bottom-right, bottom-left of
    // the picture), all of one colour. Opaque: every pixel it covers is replaced, so the backend
    // may skip blending.
    virtual void addQuad(BackendTexture* texture, const Vertex (&corners)[4], bool opaque) = 0;
    // The same, for an upright quad that sets every pixel inside `covers` (pixels of the target,
    // y down) whatever lay under it: a backend that keeps frames may then leave what lies there
    // under it undrawn. By default it is just a quad.
    virtual void addCoveringQuad(BackendTexture* texture, const Vertex (&corners)[4], bool opaque, const Rect& covers) {
        (void)covers;
        addQuad(texture, corners, opaque);
    }
    // A fan around vertices[0]: triangles (0, i, i + 1), closed back to vertex 1; untextured.
    virtual void addClosedFan(const std::vector<Vertex>& vertices) = 0;

    // Draws what follows only inside the rectangle (pixels of the target, y down), within any clip
    // already in force, until the matching popClip. A backend that cannot clip draws everything.
    virtual void pushClip(const Rect& /*pixels*/) {}
    virtual void popClip() {}

    // --- Section: shapes built on those ---
    // A content box of `size` in one colour.
    void addRectangle(const Size& size, const AffineTransform& toPixels, const Color4B& color);
    // The part `shown` (in the content box's unit square, (0, 0) bottom-left) of a frame's picture
    // stretched over a content box of `content`, tinted and faded by the colour.
    void addPicture(const SpriteFrame& frame, const Size& content, const Rect& shown, const AffineTransform& toPixels,
                    const Color4B& color);
    // A texture covering a content box of `size` whole.
    void addTexture(BackendTexture* texture, const Size& size, const AffineTransform& toPixels, const Color4B& color);
};

} // namespace engine
