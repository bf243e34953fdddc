// Turning the node tree into triangles: the walk in drawing order, the view's mapping to pixels,
// and the geometry of each kind of node.
#include "engine/render/node_renderer.h"

#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/progress_bar.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::render {

namespace {

// Product of two 0-255 values, rounded, as displayed opacity is computed.
std::uint8_t multiply(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127u) / 255u); }

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// A texel edge as a texture coordinate. SDL's software renderer copies an upright quad as a
// rectangle whose source edges are the coordinates times the texture size, truncated; the nearest
// float to 2 / 328 gives 1.9999999 that way, one texel early. The coordinate is raised by the
// least steps that bring the product back to the edge, which moves a filtered sample by far
// less than a texel's thousandth.
float textureCoordinate(float texel, int size) {
    const float extent = static_cast<float>(size);
    float coordinate = texel / extent;
    for (int step = 0; step < 4 && coordinate * extent < texel; ++step)
        coordinate = std::nextafter(coordinate, 2.0f);
    return coordinate;
}

SDL_Vertex vertexAt(const Vec2& pixel, const SDL_Color& color, float u = 0.0f, float v = 0.0f) {
    SDL_Vertex vertex{};
    vertex.position = SDL_FPoint{pixel.x, pixel.y};
    vertex.color = color;
    vertex.tex_coord = SDL_FPoint{u, v};
    return vertex;
}

} // namespace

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

bool NodeRenderer::beginFrame() {
    if (target.rendererGeneration() != generation) {
        textures.clear(false);
        texts.clear(false);
        generation = target.rendererGeneration();
    }
    renderer = target.sdlRenderer();
    ++frame;
    // The last frame's commands were sent: textures of sheets prepared again can go.
    textures.releaseReplaced();
    if (frame % kTextSweepInterval == 0) texts.evictIdle(frame, kTextIdleFrames);
    if (renderer == nullptr) return false;
    // Untextured triangles take the renderer's blend mode; textures carry their own.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    batch.begin(renderer);
    return true;
}

void NodeRenderer::drawFrame() {
    if (!beginFrame()) return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const AffineTransform toPixels = designToPixels();
    Director& director = Director::getInstance();
    for (Node* root : {static_cast<Node*>(director.getRunningScene()), director.getOverlay()}) {
        if (root != nullptr) visit(root, root->getNodeToWorldTransform().then(toPixels), root->getDisplayedOpacity());
    }
    batch.flush();
    target.present();
}

void NodeRenderer::drawTree(Node* root) {
    if (root == nullptr || !beginFrame()) return;
    visit(root, root->getNodeToWorldTransform().then(designToPixels()), root->getDisplayedOpacity());
    batch.flush();
}

AffineTransform NodeRenderer::designToPixels() const {
    const float width = static_cast<float>(target.pixelWidth());
    const float height = static_cast<float>(target.pixelHeight());
    AffineTransform transform;
    transform.d = -1.0f;
    transform.ty = height;
    const View* view = Director::getInstance().getView();
    if (view == nullptr || view->getFrameSize().width <= 0.0f || view->getFrameSize().height <= 0.0f) return transform;
    // The view places the design space in its frame; a target of another size (a window the host
    // has not told the view about yet, or a high-density one) stretches that frame over itself.
    const float stretchX = width / view->getFrameSize().width;
    const float stretchY = height / view->getFrameSize().height;
    const Rect viewport = view->getViewport();
    transform.a = view->getScaleX() * stretchX;
    transform.d = -view->getScaleY() * stretchY;
    transform.tx = viewport.origin.x * stretchX;
    transform.ty = height - viewport.origin.y * stretchY;
    return transform;
}

// --- Section: the walk ---

void NodeRenderer::visit(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    if (!node->isVisible()) return;
    const RefVector<Node>& children = node->sortedChildren();
    const bool cascade = node->isCascadeOpacityEnabled();
    auto visitChild = [&](Node* child) {
        const std::uint8_t childOpacity =
            cascade ? multiply(child->getOpacity(), displayedOpacity) : child->getOpacity();
        visit(child, child->getNodeToParentTransform().then(toPixels), childOpacity);
    };
    std::size_t next = 0;
    // Children below zero go under their parent, the rest over it.
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next)
        visitChild(children[next]);
    drawSelf(node, toPixels, displayedOpacity);
    for (; next < children.size(); ++next)
        visitChild(children[next]);
}

void NodeRenderer::drawSelf(Node* node, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    if (displayedOpacity == 0) return;
    if (const auto* bar = dynamic_cast<const ProgressBar*>(node)) {
        // The bar's picture is not one of its children: it is drawn here, as the bar's own face.
        const Sprite* picture = bar->getSprite();
        const SpriteFrame* frame = picture != nullptr ? picture->getSpriteFrame() : nullptr;
        if (frame == nullptr) return;
        const Color3B& tint = bar->getColor();
        const Color3B& own = picture->getColor();
        const SDL_Color color{multiply(tint.r, own.r), multiply(tint.g, own.g), multiply(tint.b, own.b),
                              multiply(displayedOpacity, picture->getOpacity())};
        drawPicture(*frame, bar->getContentSize(), bar->filledRect(), toPixels, color);
    } else if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        const SpriteFrame* frame = sprite->getSpriteFrame();
        if (frame == nullptr) return;
        const Color3B& tint = sprite->getColor();
        drawPicture(*frame, sprite->getContentSize(), Rect(0.0f, 0.0f, 1.0f, 1.0f), toPixels,
                    SDL_Color{tint.r, tint.g, tint.b, displayedOpacity});
    } else if (const auto* label = dynamic_cast<const Label*>(node)) {
        drawLabel(*label, toPixels, displayedOpacity);
    } else if (const auto* lines = dynamic_cast<const DrawNode*>(node)) {
        drawLines(*lines, toPixels, displayedOpacity);
    } else if (const auto* layer = dynamic_cast<const ColorLayer*>(node)) {
        const Color3B& fill = layer->getColor();
        drawRectangle(layer->getContentSize(), toPixels, SDL_Color{fill.r, fill.g, fill.b, displayedOpacity});
    }
}

// --- Section: geometry of each kind ---

void NodeRenderer::drawRectangle(const Size& size, const AffineTransform& toPixels, const SDL_Color& color) {
    const SDL_Vertex corners[4] = {vertexAt(toPixels.apply(Vec2(0.0f, size.height)), color),
                                   vertexAt(toPixels.apply(Vec2(size.width, size.height)), color),
                                   vertexAt(toPixels.apply(Vec2(size.width, 0.0f)), color),
                                   vertexAt(toPixels.apply(Vec2(0.0f, 0.0f)), color)};
    batch.addQuad(nullptr, corners);
}

void NodeRenderer::drawPicture(const SpriteFrame& frame, const Size& content, const Rect& shown,
                               const AffineTransform& toPixels, const SDL_Color& color) {
    const FrameTexels texels = frame.texels();
    if (color.a == 0 || texels.originalWidth <= 0 || texels.originalHeight <= 0 || texels.width <= 0 ||
        texels.height <= 0) {
        return;
    }
    const TextureCache::Placement* place = textures.place(renderer, frame);
    if (place == nullptr) return;

    // Edges in texels of the original picture, x right and y down from its top-left: the trimmed
    // picture's box, cut to the part shown. Whole texels stay whole: nothing here goes through a
    // fraction of the picture and back.
    const float originalWidth = static_cast<float>(texels.originalWidth);
    const float originalHeight = static_cast<float>(texels.originalHeight);
    const float left = std::max(static_cast<float>(texels.left), shown.getMinX() * originalWidth);
    const float right = std::min(static_cast<float>(texels.left + texels.width), shown.getMaxX() * originalWidth);
    const float top = std::max(static_cast<float>(texels.top), (1.0f - shown.getMaxY()) * originalHeight);
    const float bottom =
        std::min(static_cast<float>(texels.top + texels.height), (1.0f - shown.getMinY()) * originalHeight);
    if (right <= left || bottom <= top) return;

    // The placement holds the picture upright, whatever way the sheet stored it.
    const float pictureX = static_cast<float>(place->x - texels.left);
    const float pictureY = static_cast<float>(place->y - texels.top);
    auto corner = [&](float x, float y) {
        // Products before quotients: a content box of the original's size maps whole texels to
        // themselves exactly.
        const Vec2 point(x * content.width / originalWidth, (originalHeight - y) * content.height / originalHeight);
        return vertexAt(toPixels.apply(point), color, textureCoordinate(pictureX + x, place->textureWidth),
                        textureCoordinate(pictureY + y, place->textureHeight));
    };
    const SDL_Vertex corners[4] = {corner(left, top), corner(right, top), corner(right, bottom), corner(left, bottom)};
    batch.addQuad(place->texture, corners);
}

void NodeRenderer::drawLabel(const Label& label, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color4B& text = label.getTextColor();
    const Color3B& tint = label.getColor();
    const SDL_Color color{multiply(text.r, tint.r), multiply(text.g, tint.g), multiply(text.b, tint.b),
                          multiply(text.a, displayedOpacity)};
    const Size& size = label.getContentSize();
    if (color.a == 0 || size.width <= 0.0f || size.height <= 0.0f) return;
    const int pixelSize = static_cast<int>(std::lround(label.getFontSize()));
    const TextCache::Entry* entry =
        texts.get(renderer, label.getResolvedFontPath(), pixelSize, label.getString(), frame);
    if (entry == nullptr) return;
    const SDL_Vertex corners[4] = {vertexAt(toPixels.apply(Vec2(0.0f, size.height)), color, 0.0f, 0.0f),
                                   vertexAt(toPixels.apply(Vec2(size.width, size.height)), color, 1.0f, 0.0f),
                                   vertexAt(toPixels.apply(Vec2(size.width, 0.0f)), color, 1.0f, 1.0f),
                                   vertexAt(toPixels.apply(Vec2(0.0f, 0.0f)), color, 0.0f, 1.0f)};
    batch.addQuad(entry->texture, corners);
}

void NodeRenderer::drawLines(const DrawNode& lines, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color3B& tint = lines.getColor();
    // How much the transform enlarges lengths, to pick how finely to round the ends.
    const float pixelsPerUnit = std::sqrt(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
    std::vector<SDL_Vertex> fan;
    for (const DrawNode::Segment& segment : lines.getSegments()) {
        const SDL_Color color{multiply(toByte(segment.color.r), tint.r), multiply(toByte(segment.color.g), tint.g),
                              multiply(toByte(segment.color.b), tint.b),
                              multiply(toByte(segment.color.a), displayedOpacity)};
        if (color.a == 0 || segment.radius <= 0.0f) continue;
        const Vec2 along = segment.to - segment.from;
        const float length = along.length();
        const Vec2 direction = length > 0.0f ? along * (1.0f / length) : Vec2(1.0f, 0.0f);
        const Vec2 normal(-direction.y, direction.x);
        const int steps = std::clamp(static_cast<int>(std::ceil(segment.radius * pixelsPerUnit * 2.0f)), 4, 32);
        // One convex outline (a half circle round each end joined by the sides), filled as a fan
        // from its middle, so no pixel is covered twice and a translucent line blends evenly.
        fan.clear();
        fan.push_back(vertexAt(toPixels.apply((segment.from + segment.to) * 0.5f), color));
        for (const auto& [end, start] : {std::pair{segment.to, -0.5f}, std::pair{segment.from, 0.5f}}) {
            for (int step = 0; step <= steps; ++step) {
                const float angle =
                    std::numbers::pi_v<float> * (start + static_cast<float>(step) / static_cast<float>(steps));
                const Vec2 rim = end + (direction * std::cos(angle) + normal * std::sin(angle)) * segment.radius;
                fan.push_back(vertexAt(toPixels.apply(rim), color));
            }
        }
        batch.addClosedFan(fan);
    }
}

} // namespace engine::render
