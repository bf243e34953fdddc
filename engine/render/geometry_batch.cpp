// Batching triangles per texture and blend mode, the clear colour, and the caches behind pictures
// and texts.
#include "engine/render/geometry_batch.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine::render {

namespace {

// The backend's textures are SDL's; nodes only pass them back.
SDL_Texture* sdlTexture(BackendTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }
BackendTexture* backendTexture(SDL_Texture* texture) { return reinterpret_cast<BackendTexture*>(texture); }

SDL_Vertex sdlVertex(const FrameBatch::Vertex& vertex) {
    SDL_Vertex made{};
    made.position = SDL_FPoint{vertex.position.x, vertex.position.y};
    made.color = SDL_Color{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a};
    made.tex_coord = SDL_FPoint{vertex.texCoord.x, vertex.texCoord.y};
    return made;
}

} // namespace

void GeometryBatch::begin(SDL_Renderer* target, int targetWidth, int targetHeight, std::optional<SDL_Color> clear,
                          TextureCache& textures, TextCache& texts, unsigned long long frame) {
    renderer = target;
    width = targetWidth;
    height = targetHeight;
    pendingClear = clear;
    textureCache = &textures;
    textCache = &texts;
    frameNumber = frame;
    // SDL's software blitter blends an untinted texture with a faster formula that rounds
    // differently (off by one, and short of opaque over an opaque target) from the tinted one, so
    // there a label keeps its white texture and its tint, and every label looks as it always did.
    // Its scaled copies without blending also skip the linear filter when the texture's format is
    // not the target's, so there only untextured quads go unblended.
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(target, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    inkInTexture = !software;
    opaqueTextures = !software;
    texture = nullptr;
    opaqueRun = false;
    vertices.clear();
    indices.clear();
    clips.clear();
    applyClip();
}

// --- Section: what nodes ask for ---

const FrameBatch::Picture* GeometryBatch::picture(const SpriteFrame& frame) {
    if (renderer == nullptr || textureCache == nullptr) return nullptr;
    const TextureCache::Placement* place = textureCache->place(renderer, frame);
    if (place == nullptr) return nullptr;
    lastPicture = Picture{
        backendTexture(place->texture), place->textureWidth, place->textureHeight, place->x, place->y, place->opaque};
    return &lastPicture;
}

BackendTexture* GeometryBatch::text(const std::string& fontPath, int pixelSize, const std::string& shown,
                                    const Color3B& ink) {
    if (renderer == nullptr || textCache == nullptr) return nullptr;
    const TextCache::Entry* entry = textCache->get(renderer, fontPath, pixelSize, shown, frameNumber, ink);
    return entry != nullptr ? backendTexture(entry->texture) : nullptr;
}

// --- Section: gathering ---

void GeometryBatch::use(SDL_Texture* next, bool opaque) {
    if (next != texture || opaque != opaqueRun) {
        flush();
        texture = next;
        opaqueRun = opaque;
    }
}

bool GeometryBatch::coversTarget(const Vertex (&corners)[4]) const {
    const Vec2& topLeft = corners[0].position;
    const Vec2& topRight = corners[1].position;
    const Vec2& bottomRight = corners[2].position;
    const Vec2& bottomLeft = corners[3].position;
    const bool upright = topLeft.y == topRight.y && bottomLeft.y == bottomRight.y && topLeft.x == bottomLeft.x &&
                         topRight.x == bottomRight.x;
    return upright && std::fmin(topLeft.x, topRight.x) <= 0.0f && std::fmin(topLeft.y, bottomLeft.y) <= 0.0f &&
           std::fmax(topLeft.x, topRight.x) >= static_cast<float>(width) &&
           std::fmax(topLeft.y, bottomLeft.y) >= static_cast<float>(height);
}

void GeometryBatch::addQuad(BackendTexture* quadTexture, const Vertex (&engineCorners)[4], bool opaque) {
    // Under a clip a quad over the whole target still covers only the clip.
    if (quadTexture == nullptr && opaque && clips.empty() && coversTarget(engineCorners)) {
        // Nothing drawn before it can show: what is gathered is dropped and the frame starts from
        // its colour. Anything already sent this frame is cleared away by that same clear.
        vertices.clear();
        indices.clear();
        const Color4B& fill = engineCorners[0].color;
        pendingClear = SDL_Color{fill.r, fill.g, fill.b, fill.a};
        ++covers;
        return;
    }
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = sdlVertex(engineCorners[i]);
    use(sdlTexture(quadTexture), opaque && (quadTexture == nullptr || opaqueTextures));
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
    // SDL's software renderer copies two triangles that make an upright rectangle as one
    // rectangle, and then ignores a picture turned a quarter within it (a sprite turned a quarter
    // on screen would come out mirrored). Such a quad goes as four triangles round its middle,
    // which no renderer takes for a rectangle. Sheet frames lie upright in their textures, so a
    // sprite that is not turned on screen is always the exact rectangle copy.
    const float alongU = std::fabs(corners[1].tex_coord.x - corners[0].tex_coord.x);
    const float alongV = std::fabs(corners[1].tex_coord.y - corners[0].tex_coord.y);
    if (alongV <= alongU) {
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(first + corner);
        return;
    }
    // The middle of a diagonal is the middle of the quad, on screen and in the picture.
    SDL_Vertex middle = corners[0];
    middle.position.x = (corners[0].position.x + corners[2].position.x) / 2.0f;
    middle.position.y = (corners[0].position.y + corners[2].position.y) / 2.0f;
    middle.tex_coord.x = (corners[0].tex_coord.x + corners[2].tex_coord.x) / 2.0f;
    middle.tex_coord.y = (corners[0].tex_coord.y + corners[2].tex_coord.y) / 2.0f;
    vertices.push_back(middle);
    const int centre = first + 4;
    for (int corner = 0; corner < 4; ++corner) {
        indices.push_back(centre);
        indices.push_back(first + corner);
        indices.push_back(first + (corner + 1) % 4);
    }
}

void GeometryBatch::addClosedFan(const std::vector<Vertex>& fan) {
    if (fan.size() < 3) return;
    use(nullptr, false);
    const int first = static_cast<int>(vertices.size());
    const int rim = static_cast<int>(fan.size()) - 1;
    for (const Vertex& vertex : fan)
        vertices.push_back(sdlVertex(vertex));
    for (int i = 0; i < rim; ++i) {
        indices.push_back(first);
        indices.push_back(first + 1 + i);
        indices.push_back(first + 1 + (i + 1) % rim);
    }
}

// --- Section: clipping ---

void GeometryBatch::pushClip(const Rect& pixels) {
    // What was gathered before goes out under the clip it was gathered under.
    flush();
    // Within the target, so that no far-off box overflows an int (a NaN edge ends up at 0).
    auto within = [](float value, int limit) {
        return static_cast<int>(std::fmax(0.0f, std::fmin(value, static_cast<float>(limit))));
    };
    const int left = within(std::floor(pixels.getMinX()), width);
    const int top = within(std::floor(pixels.getMinY()), height);
    const int right = within(std::ceil(pixels.getMaxX()), width);
    const int bottom = within(std::ceil(pixels.getMaxY()), height);
    SDL_Rect clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    if (!clips.empty()) {
        SDL_Rect inner{};
        if (SDL_IntersectRect(&clips.back(), &clip, &inner) == SDL_FALSE) inner = SDL_Rect{0, 0, 0, 0};
        clip = inner;
    }
    clips.push_back(clip);
    applyClip();
}

void GeometryBatch::popClip() {
    if (clips.empty()) return;
    flush();
    clips.pop_back();
    applyClip();
}

void GeometryBatch::applyClip() {
    if (renderer == nullptr) return;
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    // SDL takes an empty rectangle for no clip at all: where nothing may show, a one-pixel clip
    // outside the target stands in for it.
    const SDL_Rect& clip = clips.back();
    const SDL_Rect shown = clip.w > 0 && clip.h > 0 ? clip : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &shown);
}

// --- Section: sending ---

void GeometryBatch::flush() {
    if (renderer == nullptr) {
        vertices.clear();
        indices.clear();
        return;
    }
    if (pendingClear) {
        SDL_SetRenderDrawColor(renderer, pendingClear->r, pendingClear->g, pendingClear->b, pendingClear->a);
        SDL_RenderClear(renderer);
        pendingClear.reset();
    }
    if (!indices.empty()) {
        // SDL takes the blend mode when the command is queued, so setting it per call is enough.
        const SDL_BlendMode mode = opaqueRun ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (texture != nullptr)
            SDL_SetTextureBlendMode(texture, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer, mode);
        if (SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size())) != 0 &&
            !reportedFailure) {
            reportedFailure = true;
            log("Render: SDL_RenderGeometry failed: %s", SDL_GetError());
        }
    }
    vertices.clear();
    indices.clear();
}

} // namespace engine::render
