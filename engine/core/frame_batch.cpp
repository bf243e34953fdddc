// The shapes nodes share: rectangles, sheet pictures cut at whole texels, whole textures.
#include "engine/core/frame_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/sprite_frame.h"

namespace engine {

namespace {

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

FrameBatch::Vertex vertexAt(const Vec2& pixel, const Color4B& color, float u = 0.0f, float v = 0.0f) {
    return FrameBatch::Vertex{pixel, color, Vec2(u, v)};
}

} // namespace

FrameBatch::~FrameBatch() = default;

void FrameBatch::addRectangle(const Size& size, const AffineTransform& toPixels, const Color4B& color) {
    const Vertex corners[4] = {vertexAt(toPixels.apply(Vec2(0.0f, size.height)), color),
                               vertexAt(toPixels.apply(Vec2(size.width, size.height)), color),
                               vertexAt(toPixels.apply(Vec2(size.width, 0.0f)), color),
                               vertexAt(toPixels.apply(Vec2(0.0f, 0.0f)), color)};
    addQuad(nullptr, corners, color.a == 255);
}

void FrameBatch::addPicture(const SpriteFrame& frame, const Size& content, const Rect& shown,
                            const AffineTransform& toPixels, const Color4B& color) {
    const FrameTexels texels = frame.texels();
    if (color.a == 0 || texels.originalWidth <= 0 || texels.originalHeight <= 0 || texels.width <= 0 ||
        texels.height <= 0) {
        return;
    }
    const Picture* place = picture(frame);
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
    const Vertex corners[4] = {corner(left, top), corner(right, top), corner(right, bottom), corner(left, bottom)};
    const bool opaque = place->opaque && color.a == 255;
    // The opaque core, less the two texels a filtered pixel may reach past it, where it is shown
    // upright and unmirrored at full alpha: the pixels there are the picture's alone.
    const float margin = 2.0f;
    const float coreLeft = std::max(left, static_cast<float>(place->coreX) - pictureX + margin);
    const float coreRight = std::min(right, static_cast<float>(place->coreX + place->coreWidth) - pictureX - margin);
    const float coreTop = std::max(top, static_cast<float>(place->coreY) - pictureY + margin);
    const float coreBottom = std::min(bottom, static_cast<float>(place->coreY + place->coreHeight) - pictureY - margin);
    const bool upright = corners[0].position.y == corners[1].position.y &&
                         corners[0].position.x == corners[3].position.x &&
                         corners[1].position.x > corners[0].position.x && corners[3].position.y > corners[0].position.y;
    if (color.a == 255 && place->coreWidth > 0 && place->coreHeight > 0 && coreLeft < coreRight &&
        coreTop < coreBottom && upright) {
        const Vec2 from = corner(coreLeft, coreTop).position;
        const Vec2 to = corner(coreRight, coreBottom).position;
        addCoveringQuad(place->texture, corners, opaque, Rect(from.x, from.y, to.x - from.x, to.y - from.y));
        return;
    }
    addQuad(place->texture, corners, opaque);
}

void FrameBatch::addTexture(BackendTexture* texture, const Size& size, const AffineTransform& toPixels,
                            const Color4B& color) {
    const Vertex corners[4] = {vertexAt(toPixels.apply(Vec2(0.0f, size.height)), color, 0.0f, 0.0f),
                               vertexAt(toPixels.apply(Vec2(size.width, size.height)), color, 1.0f, 0.0f),
                               vertexAt(toPixels.apply(Vec2(size.width, 0.0f)), color, 1.0f, 1.0f),
                               vertexAt(toPixels.apply(Vec2(0.0f, 0.0f)), color, 0.0f, 1.0f)};
    addQuad(texture, corners, false);
}

} // namespace engine
