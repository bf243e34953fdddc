// The frame's batch on SDL: gathers the triangles nodes append that share a texture (or none) and a
// blend mode, and hands them to SDL_RenderGeometry in one call, keeping drawing order: a change of
// either sends what was gathered first. Opaque triangles go without blending where the backend
// draws them the same that way; an opaque untextured
// quad over the whole target becomes the frame's clear colour. Frame pictures and texts come from
// the caches it is given for the frame.
#pragma once

#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/core/frame_batch.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine::render {

class GeometryBatch : public FrameBatch {
public:
    // Starts gathering for a renderer of a target that size; anything still gathered for another
    // one is dropped. `clear` is the colour the frame starts from, none to draw over what the
    // target holds. The caches must outlive the frame.
    void begin(SDL_Renderer* target, int targetWidth, int targetHeight, std::optional<SDL_Color> clear,
               TextureCache& textures, TextCache& texts, unsigned long long frame);
    // Sends what was gathered (the clear first, when still owed).
    void flush();

    const Picture* picture(const SpriteFrame& frame) override;
    BackendTexture* text(const std::string& fontPath, int pixelSize, const std::string& text,
                         const Color3B& ink) override;
    bool takesInkInTexture() const override { return inkInTexture; }
    void addQuad(BackendTexture* texture, const Vertex (&corners)[4], bool opaque) override;
    void addClosedFan(const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;

    // Quads that became the clear colour since the start, for tests.
    unsigned long long coversTaken() const { return covers; }

private:
    void use(SDL_Texture* next, bool opaque);
    // Sets the renderer's clip to the innermost one in force, or none.
    void applyClip();
    // Whether the quad is upright and covers every pixel of the target.
    bool coversTarget(const Vertex (&corners)[4]) const;

    SDL_Renderer* renderer = nullptr;
    int width = 0;
    int height = 0;
    std::optional<SDL_Color> pendingClear;
    bool inkInTexture = false;
    bool opaqueTextures = false; // opaque textured quads may skip blending
    TextureCache* textureCache = nullptr;
    TextCache* textCache = nullptr;
    unsigned long long frameNumber = 0;
    Picture lastPicture;

    SDL_Texture* texture = nullptr;
    bool opaqueRun = false;
    // The clips in force, innermost last, each already within the one before.
    std::vector<SDL_Rect> clips;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    unsigned long long covers = 0;
    bool reportedFailure = false; // said once, not every frame
};

} // namespace engine::render
