// Draws the node tree onto a render target with SDL_RenderGeometry: walks it in drawing order and
// lets each node append its own quads or lines to the frame's batch, mapped from design coordinates
// to pixels through the director's view; knows no kind of node. Tells whether the tree changed
// since the frame it drew last, so that a still screen is not drawn again, and draws again only the
// part of the target that changed when the target keeps its picture between frames. Owns the
// textures it made for the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/types.h"
#include "engine/render/damage.h"
#include "engine/render/damage_history.h"
#include "engine/render/geometry_batch.h"
#include "engine/render/render_target.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {
class Node;
class Scene;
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

    // Draws the running scene then the director's overlay, from black, and presents; always. Where
    // the target still holds the last frame drawn, only the region that differs from it is drawn
    // again, which gives the same pixels as drawing the whole.
    void drawFrame();
    // Draws and presents the frame only when frameChanged(); says whether it did. The frame loop
    // calls this: a still screen then costs no drawing and no presenting.
    bool drawFrameIfChanged();
    // Whether the picture the tree would give now differs from the last one drawn: a property, a
    // text or a child list of any node changed (Node::drawnRevision), another scene or overlay
    // runs, the view or the target's size or renderer changed, a redraw was asked for, or the
    // skipping is off.
    bool frameChanged() const;
    // With skipping off every frame counts as changed (measurements, tests that want every frame).
    void setSkipUnchangedFrames(bool skip) { skipUnchanged = skip; }
    bool isSkippingUnchangedFrames() const { return skipUnchanged; }
    // The target lost its picture (a window exposed, resized or restored): the next frame is drawn,
    // whole.
    void redrawNextFrame() { redrawWanted = true; }
    // Off: every frame is drawn whole (measurements, and the tests that compare the two ways).
    void setPartialRedraw(bool partial) { partialRedraw = partial; }
    bool isRedrawingPartially() const { return partialRedraw; }
    // Called in each frame drawn by drawFrame once it is drawn, before it is presented (a check
    // that reads the target's pixels then); none by default.
    void setBeforePresent(std::function<void()> call) { beforePresent = std::move(call); }
    // Off: frames are drawn but never presented (a target read back and never shown).
    void setPresenting(bool on) { presenting = on; }
    // Frames drawn in part, and the pixels their regions held, since the start.
    unsigned long long partFramesDrawn() const { return partFrames; }
    long long partPixelsDrawn() const { return partPixels; }
    // The area of the commands those frames drew again, and of all their commands: how much of
    // the drawing a frame in part still costs.
    long long partCommandPixelsDrawn() const { return partCommandPixels; }
    long long partCommandPixelsRecorded() const { return partCommandPixelsAll; }
    // Of those, the frames whose region was restored from the kept picture of the frame's lower
    // commands rather than drawn from the clear colour.
    unsigned long long framesOverKeptPicture() const { return overKept; }
    // Off: scaled and turned quads are drawn every frame as SDL's software renderer draws them by
    // itself (the tests that compare the two ways), rather than from what was prepared for them.
    // On by default; only software targets use it.
    void setPreparedPictures(bool on) { batch.setPreparedPictures(on); }
    // Stretches and rasters made, and quads drawn with one, since the start.
    unsigned long long stretchesMade() const { return batch.stretchedCopies().made(); }
    unsigned long long stretchesUsed() const { return batch.stretchedCopies().used(); }
    unsigned long long rastersMade() const { return batch.turnedPictures().made(); }
    unsigned long long rastersUsed() const { return batch.turnedPictures().used(); }

    // Reads and prepares the picture of every sheet the sprite-frame cache knows, so that no frame
    // waits for one the first time it shows a picture of it: call before the first frame, once the
    // sheets are loaded. Returns how many sheets are ready.
    std::size_t preparePictures();
    // Sheet pictures read so far (those that could not be read included).
    std::size_t sheetsHeld() const { return textures.size(); }

    // Draws one tree, from its root's place in the world, over what the target holds; nothing is
    // presented (an offscreen target's pixels are final when read).
    void drawTree(Node* root);

    // Frames drawn since the start.
    unsigned long long framesDrawn() const { return frame; }
    // Opaque quads over the whole target that became the clear colour, since the start.
    unsigned long long coversCleared() const { return batch.coversTaken(); }
    // Text textures alive, and made since the start: a counting label must not grow the first
    // without bound, and a steady one must not raise the second every frame.
    std::size_t textTextureCount() const { return texts.size(); }
    std::size_t textTexturesMade() const { return texts.texturesMade(); }

private:
    // What a drawn frame showed, to tell whether the next one would differ.
    struct Drawn {
        std::uint64_t revision = 0;
        const Scene* scene = nullptr;
        const Node* overlay = nullptr;
        AffineTransform toPixels;
        int width = 0;
        int height = 0;
        unsigned generation = 0;
    };

    // How a frame that changed in part is drawn: the region, and the commands below `first`
    // restored from the kept picture (brought up to `first` first) when `overKept`.
    struct PartPlan {
        Damage damage;
        std::size_t first = 0;
        bool overKept = false;
        bool clipped = false;       // the changed boxes alone, drawn clipped to them (flushClipped)
        long long recordedArea = 0; // of all the frame's commands, as commandArea() counts it
    };

    // Notices a replaced SDL renderer, counts the frame and drops idle text textures.
    bool beginFrame(std::optional<SDL_Color> clear);
    // The cheapest way to turn the last frame into the one recorded, none for a whole frame.
    std::optional<PartPlan> planPart();
    // Makes the kept picture hold the frame as its first `count` commands leave it; false when
    // there can be no such picture here.
    bool keepLowerPart(std::size_t count);
    // The sum of the areas, inside the target, of the recorded commands from `first` to `last`.
    long long commandArea(std::size_t first, std::size_t last) const;
    // Forgets the kept picture; destroys it unless its renderer already went.
    void dropKeptPicture(bool destroy);
    AffineTransform designToPixels() const;
    Drawn current() const;
    void visit(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity);

    RenderTarget& target;
    SDL_Renderer* renderer = nullptr; // the target's, as of the frame being drawn
    unsigned generation = 0;          // the target's renderer generation the textures belong to
    unsigned long long frame = 0;
    TextureCache textures;
    TextCache texts;
    GeometryBatch batch;
    std::optional<Drawn> lastDrawn;
    bool skipUnchanged = true;
    bool redrawWanted = false;
    // The last frame drawn by drawFrame, while the target holds it: nothing else was drawn over
    // it, and no texture it used went away.
    GeometryBatch::Recording lastFrame;
    bool lastFrameHeld = false;
    bool partialRedraw = true;
    bool presenting = true;
    std::function<void()> beforePresent;
    DamageFinder damage;
    // What the frames presented lately changed, for a target whose picture may be older than the
    // last frame.
    DamageHistory presentedChanges;
    unsigned long long partFrames = 0;
    long long partPixels = 0;
    long long partCommandPixels = 0;
    long long partCommandPixelsAll = 0;
    // A picture of the last frame as its first `keptCount` commands left it, while `keptHeld`; a
    // texture of the target's renderer, in its size and pixel format. A region restored from it
    // needs only the commands above those drawn again, and grows over those alone.
    SDL_Texture* kept = nullptr;
    std::size_t keptCount = 0;
    bool keptHeld = false;
    bool keptFailed = false; // said once
    unsigned long long overKept = 0;
    // The fewest first commands a frame lately kept the same as the one before, and for how many
    // frames since that none kept fewer.
    static constexpr std::size_t kNoLow = static_cast<std::size_t>(-1);
    std::size_t steadyLow = kNoLow;
    unsigned framesAtLow = 0;
};

} // namespace engine::render
