// Turning the node tree into triangles: the walk in drawing order, the view's mapping to pixels,
// and the test of whether a frame would show anything new.
#include "engine/render/node_renderer.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"
#include "engine/render/region.h"

namespace engine::render {

NodeRenderer::NodeRenderer(RenderTarget& drawTarget)
    : target(drawTarget), generation(drawTarget.rendererGeneration()) {}

NodeRenderer::~NodeRenderer() {
    // Textures of a renderer the target has replaced are already gone with it.
    if (target.rendererGeneration() != generation) {
        textures.clear(false);
        texts.clear(false);
    }
}

// --- Section: frames ---

bool NodeRenderer::beginFrame(std::optional<SDL_Color> clear) {
    if (target.rendererGeneration() != generation) {
        textures.clear(false);
        texts.clear(false);
        generation = target.rendererGeneration();
        lastFrameHeld = false;
    }
    renderer = target.sdlRenderer();
    ++frame;
    // The last frame's commands were sent: textures of sheets prepared again can go. A new texture
    // may then come at the address of one the last frame used, which would make two different
    // pictures look alike to the comparison: the next frame is drawn whole. (Text textures go only
    // after many frames unused, never one the last frame drew.)
    if (textures.releaseReplaced() != 0) lastFrameHeld = false;
    if (frame % kTextSweepInterval == 0) texts.evictIdle(frame, kTextIdleFrames);
    if (renderer == nullptr) return false;
    batch.begin(renderer, target.pixelWidth(), target.pixelHeight(), clear, textures, texts, frame);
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
    std::optional<Damage> changed;
    if (partialRedraw && lastFrameHeld && !redrawWanted && target.keepsPicture())
        changed = damage.find(lastFrame, batch.recording(), 0.7, !batch.clipsExactly());
    if (!changed) {
        batch.flush();
        target.present();
    } else {
        if (!changed->region.empty()) {
            if (batch.clipsExactly()) {
                mergeRegion(changed->region);
                batch.flushClipped(changed->region);
            } else {
                batch.flushRegion(changed->region);
            }
            ++partFrames;
            partPixels += changed->area;
        }
        target.presentRegion(changed->region);
    }
    batch.swapRecording(lastFrame);
    lastFrameHeld = true;
    lastDrawn = drawn;
    redrawWanted = false;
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
