// Draws the node tree onto a render target with SDL_RenderGeometry: colour layers, sprites from
// sheet frames, labels, bar progress timers and line drawings, in drawing order, mapped from design
// coordinates to pixels through the director's view. Owns the textures it made for the target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/types.h"
#include "engine/render/geometry_batch.h"
#include "engine/render/render_target.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {
class DrawNode;
class Label;
class Node;
struct SpriteFrame;
} // namespace engine

namespace engine::render {

class NodeRenderer {
public:
    // A text texture not drawn for this many frames (two seconds at 60 frames a second) is dropped.
    static constexpr unsigned long long kTextIdleFrames = 120;
    // Every this many frames the idle text textures are looked for.
    static constexpr unsigned long long kTextSweepInterval = 30;

    // The target must outlive the renderer.
    explicit NodeRenderer(RenderTarget& target);
    // Frees every texture.
    ~NodeRenderer();
    NodeRenderer(const NodeRenderer&) = delete;
    NodeRenderer& operator=(const NodeRenderer&) = delete;

    // Clears to black, draws the running scene then the director's overlay, presents.
    void drawFrame();
    // Draws one tree, from its root's place in the world, over what the target holds; nothing is
    // presented (an offscreen target's pixels are final when read).
    void drawTree(Node* root);

    // Text textures alive, and made since the start: a counting label must not grow the first
    // without bound, and a steady one must not raise the second every frame.
    std::size_t textTextureCount() const { return texts.size(); }
    std::size_t textTexturesMade() const { return texts.texturesMade(); }

private:
    // Notices a replaced SDL renderer, counts the frame and drops idle text textures.
    bool beginFrame();
    AffineTransform designToPixels() const;
    void visit(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity);
    void drawSelf(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity);
    void drawRectangle(const Size& size, const AffineTransform& toPixels, const SDL_Color& color);
    // The part `shown` (in the content box's unit square, (0, 0) bottom-left) of a frame's picture
    // stretched over a content box of `content`.
    void drawPicture(const SpriteFrame& frame, const Size& content, const Rect& shown, const AffineTransform& toPixels,
                     const SDL_Color& color);
    void drawLabel(const Label& label, const AffineTransform& toPixels, std::uint8_t displayedOpacity);
    void drawLines(const DrawNode& lines, const AffineTransform& toPixels, std::uint8_t displayedOpacity);

    RenderTarget& target;
    SDL_Renderer* renderer = nullptr; // the target's, as of the frame being drawn
    unsigned generation = 0;          // the target's renderer generation the textures belong to
    unsigned long long frame = 0;
    TextureCache textures;
    TextCache texts;
    GeometryBatch batch;
};

} // namespace engine::render
