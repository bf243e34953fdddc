// The frame's batch on SDL: records what nodes append, one command per quad or fan with its box in
// pixels, then sends the commands that share a texture (or none) and a blend mode to
// SDL_RenderGeometry in one call, keeping drawing order: a change of either starts another call.
// Opaque triangles go without blending where the backend draws them the same that way; an opaque
// untextured quad over the whole target becomes the frame's clear colour. The recording outlives
// the frame, so that the next one can be compared with it and only what changed be drawn again.
// Frame pictures and texts come from the caches it is given for the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/core/frame_batch.h"
#include "engine/render/stretched_copies.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/render/turned_pictures.h"

namespace engine::render {

class GeometryBatch : public FrameBatch {
public:
    // One quad or fan as it will be sent: its texture and blend, its vertices and triangles (the
    // indices count from its own first vertex) in the recording's arrays, the box of pixels it may
    // touch, and a digest of all of that to find it again in another frame.
    struct Command {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        SDL_Rect bounds{};
        std::uint64_t digest = 0;
        // Drawn only inside `clip` (a scroll view's box), which `bounds` then lies within.
        bool clipped = false;
        SDL_Rect clip{};
        // Pixels it sets whatever lay under them (an opaque picture's core), within `bounds`;
        // empty for most. Follows from the rest, so it takes no part in comparing commands.
        SDL_Rect covers{0, 0, 0, 0};
    };
    // A frame as recorded: the colour it starts from (none: over what the target holds) and its
    // commands in drawing order.
    struct Recording {
        std::optional<SDL_Color> clear;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<Command> commands;
        int width = 0;
        int height = 0;

        void reset();
        // Whether two commands, of this recording and another, draw exactly the same.
        bool same(const Command& mine, const Recording& other, const Command& theirs) const;
    };

    // Starts recording for a renderer of a target that size; anything still recorded is dropped.
    // `clear` is the colour the frame starts from, none to draw over what the target holds. The
    // caches must outlive the frame. `surface` is what a software renderer draws into when it
    // draws into the target (none otherwise): quads may be blended straight into it.
    void begin(SDL_Renderer* target, int targetWidth, int targetHeight, std::optional<SDL_Color> clear,
               TextureCache& textures, TextCache& texts, unsigned long long frame, SDL_Surface* surface);
    // Sends the whole recording (the clear first, when there is one).
    void flush();
    // Sends only what lies in `region`: each rectangle is filled with the clear colour, then every
    // command that touches the region is drawn. Every such command must lie inside the region
    // whole (damage.h makes regions so), or it would draw over pixels kept from the last frame.
    // With `under`, a picture of the frame as its commands before `first` leave it (in the
    // target's size and pixel format), the rectangles are copied from it instead and only the
    // commands from `first` on are drawn.
    void flushRegion(const std::vector<SDL_Rect>& region, std::size_t first = 0, SDL_Texture* under = nullptr);
    // Sends the commands from `first` up to `last` to whatever the renderer draws into now, after
    // the clear when `first` is 0: with the commands before `first` already there, the target then
    // holds the frame as its first `last` commands leave it.
    void flushCommands(std::size_t first, std::size_t last);
    // Whether the renderer draws a command clipped to a rectangle exactly as it draws the part of
    // it inside that rectangle unclipped: GL's scissor leaves rasterising as it is; the software
    // renderer's clipped copies round otherwise.
    bool clipsExactly() const { return exactClips; }
    // Sends only what lies in `region`, on a renderer that clipsExactly(): each rectangle is filled
    // with the clear colour, then every command that touches it is drawn clipped to it. The region
    // needs to hold only the changed boxes.
    void flushClipped(const std::vector<SDL_Rect>& region);
    // What was recorded since begin().
    const Recording& recording() const { return recorded; }
    // Swaps the recording out (to keep it as the last frame) for another to record into next.
    void swapRecording(Recording& other) { std::swap(recorded, other); }

    const Picture* picture(const SpriteFrame& frame) override;
    BackendTexture* text(const std::string& fontPath, int pixelSize, const std::string& text,
                         const Color3B& ink) override;
    bool takesInkInTexture() const override { return inkInTexture; }
    void addQuad(BackendTexture* texture, const Vertex (&corners)[4], bool opaque) override;
    void addCoveringQuad(BackendTexture* texture, const Vertex (&corners)[4], bool opaque, const Rect& covers) override;
    void addClosedFan(const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& pixels) override;
    void popClip() override;

    // Quads that became the clear colour since the start, for tests.
    unsigned long long coversTaken() const { return covers; }

    // On SDL's software renderer, quads drawn the same way frame after frame use what was worked
    // out for them once, to the same pixels: scaled ones blend a stretch of their picture made
    // once (stretched_copies.h), turned ones blend the texels they were found to show
    // (turned_pictures.h). On by default.
    void setPreparedPictures(bool on) { preparedWanted = on; }
    const StretchedCopies& stretchedCopies() const { return stretched; }
    const TurnedPictures& turnedPictures() const { return turned; }
    // Between frames: what was not used for a while goes.
    void sweepPrepared(unsigned long long frame) {
        stretched.sweep(frame, kPreparedIdleFrames);
        turned.sweep(frame, kPreparedIdleFrames);
    }
    // Forgets all of it: a texture it came from went, or its renderer did (then `destroy` is false,
    // the renderer having taken the stretches' textures with it).
    void clearPrepared(bool destroy) {
        stretched.clear(destroy);
        turned.clear();
    }

private:
    // Ends the command being recorded: its box and digest.
    void finishCommand(Command& command);
    // Sends the commands picked, in order, in as few calls as their textures and blends allow.
    void send(const std::vector<std::uint32_t>& picked);
    void sendRun(SDL_Texture* runTexture, bool runOpaque, const SDL_Rect* runClip);
    // Adds a command's triangles to the run being batched.
    void appendToRun(const Command& command);
    // Sends a quad as one texel a pixel of a ready stretch, after the run batched so far, when
    // there is a stretch for it; false when it is to be batched as it is.
    bool sendStretched(const Command& command, const SDL_Vertex (&corners)[4], SDL_Texture* runTexture, bool runOpaque,
                       const SDL_Rect* runClip);
    // Blends a turned quad from its raster straight into the surface, after the run batched so
    // far, when there is a raster for it; false when it is to be batched as it is.
    bool drawTurned(const Command& command, const SDL_Vertex (&corners)[4], SDL_Texture* runTexture, bool runOpaque,
                    const SDL_Rect* runClip);
    // Narrows `clip` (none: the whole target) to the scissor in force, into `both` when it takes
    // both; false when nothing inside it shows.
    bool underScissor(const SDL_Rect*& clip, SDL_Rect& both) const;
    // Starts a command under the clip in force; false when that clip shows nothing, and the
    // command is then not recorded at all.
    bool startCommand(Command& command) const;
    // Whether the quad is upright and covers every pixel of the target.
    bool coversTarget(const Vertex (&corners)[4]) const;

    SDL_Renderer* renderer = nullptr;
    int width = 0;
    int height = 0;
    bool inkInTexture = false;
    bool opaqueTextures = false; // opaque textured quads may skip blending
    bool exactClips = false;
    bool preparedWanted = true;
    bool softwareRenderer = false;
    bool preparedHere = false; // wanted, and the renderer is SDL's software one
    SDL_Surface* drawSurface = nullptr;
    static constexpr unsigned long long kPreparedIdleFrames = 30;
    StretchedCopies stretched;
    TurnedPictures turned;
    // While flushClipped() sends a rectangle: every call is clipped to it too.
    const SDL_Rect* scissor = nullptr;
    TextureCache* textureCache = nullptr;
    TextCache* textCache = nullptr;
    unsigned long long frameNumber = 0;
    Picture lastPicture;

    Recording recorded;
    // The clips in force, innermost last, each already within the one before.
    std::vector<SDL_Rect> clips;
    // What one SDL_RenderGeometry call sends, reused from call to call.
    std::vector<SDL_Vertex> runVertices;
    std::vector<int> runIndices;
    std::vector<std::uint32_t> pickedCommands;
    std::vector<SDL_Rect> setWhole; // what opaque quads set by themselves, for flushClipped()
    unsigned long long covers = 0;
    bool reportedFailure = false; // said once, not every frame
    bool reportedCut = false;
};

} // namespace engine::render
