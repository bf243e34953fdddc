// Turning the node tree into triangles: the walk in drawing order, the view's mapping to pixels,
// and the test of whether a frame would show anything new.
#include "engine/render/node_renderer.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "engine/render/region.h"

namespace engine::render {

NodeRenderer::NodeRenderer(RenderTarget& drawTarget)
    : target(drawTarget), generation(drawTarget.rendererGeneration()) {}

NodeRenderer::~NodeRenderer() {
    // Textures of a renderer the target has replaced are already gone with it.
    const bool rendererKept = target.rendererGeneration() == generation;
    dropKeptPicture(rendererKept);
    batch.clearPrepared(rendererKept);
    if (!rendererKept) {
        textures.clear(false);
        texts.clear(false);
    }
}

void NodeRenderer::dropKeptPicture(bool destroy) {
    if (kept != nullptr && destroy) SDL_DestroyTexture(kept);
    kept = nullptr;
    keptHeld = false;
    keptCount = 0;
}

// --- Section: frames ---

bool NodeRenderer::beginFrame(std::optional<SDL_Color> clear) {
    if (target.rendererGeneration() != generation) {
        textures.clear(false);
        texts.clear(false);
        dropKeptPicture(false);
        batch.clearPrepared(false);
        generation = target.rendererGeneration();
        lastFrameHeld = false;
    }
    renderer = target.sdlRenderer();
    ++frame;
    // The last frame's commands were sent: textures of sheets prepared again can go. A new texture
    // may then come at the address of one the last frame used, which would make two different
    // pictures look alike to the comparison: the next frame is drawn whole. (Text textures go only
    // after many frames unused, never one the last frame drew.)
    // What was prepared from a sheet's old texture goes with it.
    if (textures.releaseReplaced() != 0) {
        lastFrameHeld = false;
        keptHeld = false;
        batch.clearPrepared(true);
    }
    batch.sweepPrepared(frame);
    if (frame % kTextSweepInterval == 0) texts.evictIdle(frame, kTextIdleFrames);
    if (renderer == nullptr) return false;
    batch.begin(renderer, target.pixelWidth(), target.pixelHeight(), clear, textures, texts, frame,
                target.softwareSurface());
    return true;
}

void NodeRenderer::drawFrame() {
    const Drawn drawn = current();
    if (!beginFrame(SDL_Color{0, 0, 0, 255})) return;
    Director& director = Director::getInstance();
    for (Node* root : {static_cast<Node*>(director.getRunningScene()), director.getOverlay()}) {
        if (root != nullptr)
            visit(root, root->getNodeToWorldTransform().then(drawn.toPixels), root->getDisplayedOpacity());
    }
    std::optional<PartPlan> plan = planPart();
    if (!plan) {
        batch.flush();
    } else if (!plan->damage.region.empty()) {
        if (plan->clipped) {
            mergeRegion(plan->damage.region);
            target.willDrawRegion(plan->damage.region);
            batch.flushClipped(plan->damage.region);
        } else if (plan->overKept) {
            batch.flushRegion(plan->damage.region, plan->first, kept);
            ++overKept;
        } else {
            batch.flushRegion(plan->damage.region);
        }
        ++partFrames;
        partPixels += plan->damage.area;
        partCommandPixels += plan->damage.drawnArea;
        partCommandPixelsAll += plan->recordedArea;
    }
    if (beforePresent) beforePresent();
    if (!presenting) {
        // Nothing shown: the target keeps the frame as drawn.
    } else if (plan) {
        target.presentRegion(plan->damage.region);
        if (!plan->damage.region.empty()) presentedChanges.presented(plan->damage.region);
    } else {
        target.present();
        presentedChanges.presentedWhole();
    }
    batch.swapRecording(lastFrame);
    lastFrameHeld = true;
    lastDrawn = drawn;
    redrawWanted = false;
}

// --- Section: drawing in part ---

namespace {

// What filling or copying a pixel costs beside drawing one of a command (blended, maybe scaled).
constexpr double kCopyShare = 0.25;
// Frames a lower part of the frame must have stayed for to be taken as one that stays, and how
// long the fewest commands a frame kept is remembered.
constexpr unsigned kSteadyFrames = 3;
constexpr unsigned kSteadyWindow = 30;

} // namespace

long long NodeRenderer::commandArea(std::size_t first, std::size_t last) const {
    const GeometryBatch::Recording& recorded = batch.recording();
    const SDL_Rect whole{0, 0, recorded.width, recorded.height};
    long long sum = 0;
    for (std::size_t i = first; i < last && i < recorded.commands.size(); ++i) {
        SDL_Rect inside{};
        if (SDL_IntersectRect(&recorded.commands[i].bounds, &whole, &inside) == SDL_TRUE) sum += areaOf(inside);
    }
    return sum;
}

std::optional<NodeRenderer::PartPlan> NodeRenderer::planPart() {
    const GeometryBatch::Recording& now = batch.recording();
    if (!partialRedraw || !lastFrameHeld || redrawWanted || !target.keepsPicture() || !damage.compare(lastFrame, now)) {
        keptHeld = false;
        steadyLow = kNoLow;
        framesAtLow = 0;
        return std::nullopt;
    }
    // A renderer that clips exactly draws the changed boxes alone, each command clipped to them.
    // A window that cycles through back buffers may hold an older frame than the last: what the
    // frames since changed is drawn again too.
    if (batch.clipsExactly()) {
        const std::optional<std::vector<SDL_Rect>> missed =
            presenting ? presentedChanges.behind(target.pictureAge(), {}) : std::vector<SDL_Rect>{};
        if (!missed) return std::nullopt;
        std::optional<Damage> boxes = damage.changedOnly(now, 0.7, *missed);
        if (!boxes) return std::nullopt;
        return PartPlan{std::move(*boxes), 0, false, true, commandArea(0, now.commands.size())};
    }
    const std::size_t same = damage.samePrefix();
    if (same < steadyLow || framesAtLow >= kSteadyWindow) {
        steadyLow = same;
        framesAtLow = 0;
    } else {
        ++framesAtLow;
    }
    // The kept picture holds this frame's lower commands only while they are the same as when it
    // was made.
    if (keptHeld && keptCount > same) keptHeld = false;

    const long long wholeArea = static_cast<long long>(now.width) * now.height;
    const std::size_t count = now.commands.size();
    const long long recordedArea = commandArea(0, count);
    double bestCost = kCopyShare * static_cast<double>(wholeArea) + static_cast<double>(recordedArea);
    std::optional<PartPlan> best;
    const auto consider = [&](std::optional<Damage> found, std::size_t first, bool overKeptPicture, double extra) {
        if (!found) return;
        const double cost = extra + (found->region.empty() ? 0.0
                                                           : kCopyShare * static_cast<double>(found->area) +
                                                                 static_cast<double>(found->drawnArea));
        if (cost >= bestCost) return;
        bestCost = cost;
        best = PartPlan{std::move(*found), first, overKeptPicture, false, recordedArea};
    };
    // From the clear colour, growing over every command.
    consider(damage.grow(now, 0), 0, false, 0.0);
    if (best && best->damage.region.empty()) return best;
    if (target.softwarePixelFormat() != SDL_PIXELFORMAT_UNKNOWN && !keptFailed) {
        // Over the kept picture as it is, growing over the commands above it only.
        if (keptHeld && keptCount > 0) consider(damage.grow(now, keptCount, 1.0), keptCount, true, 0.0);
        // Over the kept picture brought up to more of the commands that stayed. That is paid once
        // and saves again in each frame after it that keeps those commands: the fewest a frame
        // kept lately are taken to stay a while, and bringing it up to them is paid in part; all
        // of this frame's, paid in full, only where that is cheaper all the same.
        const auto bringUpTo = [&](std::size_t upTo, double share) {
            if (upTo == 0 || (keptHeld && upTo <= keptCount)) return;
            const double bringing =
                keptHeld ? static_cast<double>(commandArea(keptCount, upTo))
                         : kCopyShare * static_cast<double>(wholeArea) + static_cast<double>(commandArea(0, upTo));
            consider(damage.grow(now, upTo, 1.0), upTo, true, share * bringing);
        };
        bringUpTo(same, 1.0);
        if (framesAtLow >= kSteadyFrames) bringUpTo(std::min(steadyLow, same), 1.0 / kSteadyFrames);
    }
    if (best && best->overKept && !keepLowerPart(best->first)) return std::nullopt;
    return best;
}

bool NodeRenderer::keepLowerPart(std::size_t count) {
    if (keptHeld && keptCount == count) return true;
    const int width = target.pixelWidth();
    const int height = target.pixelHeight();
    int keptWidth = 0;
    int keptHeight = 0;
    Uint32 keptFormat = SDL_PIXELFORMAT_UNKNOWN;
    if (kept != nullptr && (SDL_QueryTexture(kept, &keptFormat, nullptr, &keptWidth, &keptHeight) != 0 ||
                            keptWidth != width || keptHeight != height || keptFormat != target.softwarePixelFormat()))
        dropKeptPicture(true);
    if (kept == nullptr) {
        keptHeld = false;
        kept = SDL_CreateTexture(renderer, target.softwarePixelFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
        if (kept == nullptr) {
            keptFailed = true;
            log("Render: no picture of the frame's lower part can be kept (%s): frames are drawn from their clear "
                "colour",
                SDL_GetError());
            return false;
        }
    }
    SDL_Texture* drawingInto = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, kept) != 0) {
        keptFailed = true;
        log("Render: cannot draw into the kept picture (%s): frames are drawn from their clear colour", SDL_GetError());
        dropKeptPicture(true);
        return false;
    }
    // Commands already in it stay; a picture of more commands than wanted starts again.
    batch.flushCommands(keptHeld && keptCount < count ? keptCount : 0, count);
    SDL_SetRenderTarget(renderer, drawingInto);
    keptCount = count;
    keptHeld = true;
    return true;
}

std::size_t NodeRenderer::preparePictures() {
    SDL_Renderer* drawing = target.sdlRenderer();
    if (drawing == nullptr) return 0;
    if (target.rendererGeneration() != generation) return 0; // the next frame drops every texture
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // One frame of each picture: the sheet is prepared with every frame the cache knows of it.
    std::unordered_set<std::string> seen;
    std::size_t ready = 0;
    for (const std::string& name : cache.frameNames()) {
        const SpriteFrame* frame = cache.getSpriteFrameByName(name);
        if (frame == nullptr || !seen.insert(frame->texturePath).second) continue;
        if (textures.place(drawing, *frame) != nullptr) ++ready;
    }
    return ready;
}

bool NodeRenderer::drawFrameIfChanged() {
    if (!frameChanged()) return false;
    drawFrame();
    return true;
}

// --- Section: whether anything changed ---

NodeRenderer::Drawn NodeRenderer::current() const {
    Director& director = Director::getInstance();
    Drawn drawn;
    // Read first: asking for the overlay may make it, which is itself a change.
    drawn.overlay = director.getOverlay();
    drawn.scene = director.getRunningScene();
    drawn.revision = Node::drawnRevision();
    drawn.toPixels = designToPixels();
    drawn.width = target.pixelWidth();
    drawn.height = target.pixelHeight();
    drawn.generation = target.rendererGeneration();
    return drawn;
}

bool NodeRenderer::frameChanged() const {
    if (!skipUnchanged || redrawWanted || !lastDrawn) return true;
    const Drawn now = current();
    return now.revision != lastDrawn->revision || now.scene != lastDrawn->scene || now.overlay != lastDrawn->overlay ||
           !(now.toPixels == lastDrawn->toPixels) || now.width != lastDrawn->width || now.height != lastDrawn->height ||
           now.generation != lastDrawn->generation;
}

void NodeRenderer::drawTree(Node* root) {
    if (root == nullptr || !beginFrame(std::nullopt)) return;
    visit(root, root->getNodeToWorldTransform().then(designToPixels()), root->getDisplayedOpacity());
    batch.flush();
    // The target now holds another picture than the last frame drawn.
    redrawWanted = true;
    lastFrameHeld = false;
    keptHeld = false;
}

AffineTransform NodeRenderer::designToPixels() const {
    const float width = static_cast<float>(target.pixelWidth());
    const float height = static_cast<float>(target.pixelHeight());
    AffineTransform transform;
    transform.d = -1.0f;
    transform.ty = height;
    const View* view = Director::getInstance().getView();
    if (view == nullptr || view->getFrameSize().width <= 0.0f || view->getFrameSize().height <= 0.0f) return transform;
    // The view places the design space in its frame; a target of another size (a window the
    // player resized or maximised, or a high-density one) shows that frame as large as fits with
    // its aspect kept, centred between black bars: never stretched more one way than the other.
    const Rect shown = letterbox(view->getFrameSize(), Size(width, height));
    const float stretch = shown.size.width / view->getFrameSize().width;
    const Rect viewport = view->getViewport();
    transform.a = view->getScaleX() * stretch;
    transform.d = -view->getScaleY() * stretch;
    transform.tx = shown.origin.x + viewport.origin.x * stretch;
    transform.ty = height - shown.origin.y - viewport.origin.y * stretch;
    return transform;
}

// --- Section: the walk ---

void NodeRenderer::visit(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    if (!node->isVisible()) return;
    const RefVector<Node>& children = node->sortedChildren();
    const bool cascade = node->isCascadeOpacityEnabled();
    auto visitChild = [&](Node* child) {
        const std::uint8_t childOpacity =
            cascade ? multiplyBytes(child->getOpacity(), displayedOpacity) : child->getOpacity();
        visit(child, child->getNodeToParentTransform().then(toPixels), childOpacity);
    };
    std::size_t next = 0;
    // Children below zero go under their parent, the rest over it.
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next)
        visitChild(children[next]);
    if (displayedOpacity != 0) node->draw(batch, toPixels, displayedOpacity);
    const bool clips = node->clipsChildren();
    if (clips)
        batch.pushClip(toPixels.apply(Rect(0.0f, 0.0f, node->getContentSize().width, node->getContentSize().height)));
    for (; next < children.size(); ++next)
        visitChild(children[next]);
    if (clips) batch.popClip();
}

} // namespace engine::render
