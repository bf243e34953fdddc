// Batching triangles per texture and blend mode, the clear colour, and the caches behind pictures
// and texts.
#include "engine/render/geometry_batch.h"

#include "engine/core/log.h"
#include "engine/render/software_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine::render {

namespace {

static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "vertices are compared and digested as bytes");

// FNV-1a over bytes: commands are compared by digest first, then byte for byte.
std::uint64_t digestBytes(std::uint64_t digest, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        digest ^= at[i];
        digest *= 1099511628211ull;
    }
    return digest;
}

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
                          TextureCache& textures, TextCache& texts, unsigned long long frame, SDL_Surface* surface) {
    renderer = target;
    width = targetWidth;
    height = targetHeight;
    recorded.reset();
    recorded.clear = clear;
    recorded.width = targetWidth;
    recorded.height = targetHeight;
    clips.clear();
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
    exactClips = !software;
    preparedHere = software && preparedWanted;
    softwareRenderer = software;
    drawSurface = software ? surface : nullptr;
}

void GeometryBatch::Recording::reset() {
    clear.reset();
    vertices.clear();
    indices.clear();
    commands.clear();
}

bool GeometryBatch::Recording::same(const Command& mine, const Recording& other, const Command& theirs) const {
    if (mine.digest != theirs.digest || mine.texture != theirs.texture || mine.opaque != theirs.opaque ||
        mine.vertexCount != theirs.vertexCount || mine.indexCount != theirs.indexCount ||
        mine.clipped != theirs.clipped)
        return false;
    if (mine.clipped && SDL_RectEquals(&mine.clip, &theirs.clip) == SDL_FALSE) return false;
    // SDL_Vertex is floats and bytes with no padding between them, so equal bytes are equal vertices.
    return std::memcmp(&vertices[mine.firstVertex], &other.vertices[theirs.firstVertex],
                       mine.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           std::memcmp(&indices[mine.firstIndex], &other.indices[theirs.firstIndex], mine.indexCount * sizeof(int)) ==
               0;
}

// --- Section: what nodes ask for ---

const FrameBatch::Picture* GeometryBatch::picture(const SpriteFrame& frame) {
    if (renderer == nullptr || textureCache == nullptr) return nullptr;
    const TextureCache::Placement* place = textureCache->place(renderer, frame);
    if (place == nullptr) return nullptr;
    lastPicture = Picture{backendTexture(place->texture),
                          place->textureWidth,
                          place->textureHeight,
                          place->x,
                          place->y,
                          place->opaque,
                          place->core.x,
                          place->core.y,
                          place->core.w,
                          place->core.h};
    return &lastPicture;
}

BackendTexture* GeometryBatch::text(const std::string& fontPath, int pixelSize, const std::string& shown,
                                    const Color3B& ink) {
    if (renderer == nullptr || textCache == nullptr) return nullptr;
    const TextCache::Entry* entry = textCache->get(renderer, fontPath, pixelSize, shown, frameNumber, ink);
    return entry != nullptr ? backendTexture(entry->texture) : nullptr;
}

// --- Section: recording ---

void GeometryBatch::finishCommand(Command& command) {
    command.vertexCount = static_cast<std::uint32_t>(recorded.vertices.size()) - command.firstVertex;
    command.indexCount = static_cast<std::uint32_t>(recorded.indices.size()) - command.firstIndex;
    float left = recorded.vertices[command.firstVertex].position.x;
    float right = left;
    float top = recorded.vertices[command.firstVertex].position.y;
    float bottom = top;
    for (std::uint32_t i = command.firstVertex; i < command.firstVertex + command.vertexCount; ++i) {
        const SDL_FPoint& at = recorded.vertices[i].position;
        left = std::fmin(left, at.x);
        right = std::fmax(right, at.x);
        top = std::fmin(top, at.y);
        bottom = std::fmax(bottom, at.y);
    }
    // A pixel more on every side than the triangles reach: whatever way a renderer rounds an edge
    // or a rectangle copy, nothing it touches lies outside the box. Far-off vertices are held to a
    // margin round the target so the box stays a sane int.
    const float margin = 2.0f;
    const auto clampToInt = [&](float value, float low, float high) {
        if (!(value >= low)) return low; // also NaN
        return value > high ? high : value;
    };
    const float lowX = -margin;
    const float lowY = -margin;
    const float highX = static_cast<float>(width) + margin;
    const float highY = static_cast<float>(height) + margin;
    const int x0 = static_cast<int>(std::floor(clampToInt(left, lowX, highX))) - 1;
    const int y0 = static_cast<int>(std::floor(clampToInt(top, lowY, highY))) - 1;
    const int x1 = static_cast<int>(std::ceil(clampToInt(right, lowX, highX))) + 1;
    const int y1 = static_cast<int>(std::ceil(clampToInt(bottom, lowY, highY))) + 1;
    command.bounds = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    if (command.clipped) {
        // It touches nothing outside its clip.
        SDL_Rect inside{};
        if (SDL_IntersectRect(&command.bounds, &command.clip, &inside) == SDL_FALSE) inside = SDL_Rect{x0, y0, 0, 0};
        command.bounds = inside;
    }
    std::uint64_t digest = 14695981039346656037ull;
    digest = digestBytes(digest, &command.clipped, sizeof(command.clipped));
    if (command.clipped) digest = digestBytes(digest, &command.clip, sizeof(command.clip));
    digest = digestBytes(digest, &command.texture, sizeof(command.texture));
    digest = digestBytes(digest, &command.opaque, sizeof(command.opaque));
    digest = digestBytes(digest, &recorded.vertices[command.firstVertex], command.vertexCount * sizeof(SDL_Vertex));
    digest = digestBytes(digest, &recorded.indices[command.firstIndex], command.indexCount * sizeof(int));
    command.digest = digest;
    recorded.commands.push_back(command);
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

bool GeometryBatch::startCommand(Command& command) const {
    command.firstVertex = static_cast<std::uint32_t>(recorded.vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(recorded.indices.size());
    if (clips.empty()) return true;
    command.clipped = true;
    command.clip = clips.back();
    return command.clip.w > 0 && command.clip.h > 0;
}

void GeometryBatch::addQuad(BackendTexture* quadTexture, const Vertex (&engineCorners)[4], bool opaque) {
    // Under a clip a quad over the whole target covers only the clip: it is no clear.
    if (clips.empty() && quadTexture == nullptr && opaque && coversTarget(engineCorners)) {
        // Nothing drawn before it can show: what is recorded is dropped and the frame starts from
        // its colour.
        const Color4B& fill = engineCorners[0].color;
        const std::optional<SDL_Color> keepClear = SDL_Color{fill.r, fill.g, fill.b, fill.a};
        recorded.reset();
        recorded.clear = keepClear;
        ++covers;
        return;
    }
    // Blended with no alpha at any corner, a quad leaves every pixel as it is.
    if (!opaque && std::all_of(std::begin(engineCorners), std::end(engineCorners),
                               [](const Vertex& corner) { return corner.color.a == 0; }))
        return;
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = sdlVertex(engineCorners[i]);
    Command command;
    if (!startCommand(command)) return;
    command.texture = sdlTexture(quadTexture);
    command.opaque = opaque && (quadTexture == nullptr || opaqueTextures);
    recorded.vertices.insert(recorded.vertices.end(), std::begin(corners), std::end(corners));
    // SDL's software renderer copies two triangles that make an upright rectangle as one
    // rectangle, and then ignores a picture turned a quarter within it (a sprite turned a quarter
    // on screen would come out mirrored). Such a quad goes as four triangles round its middle,
    // which no renderer takes for a rectangle. Sheet frames lie upright in their textures, so a
    // sprite that is not turned on screen is always the exact rectangle copy.
    const float alongU = std::fabs(corners[1].tex_coord.x - corners[0].tex_coord.x);
    const float alongV = std::fabs(corners[1].tex_coord.y - corners[0].tex_coord.y);
    if (alongV <= alongU) {
        for (const int corner : {0, 1, 2, 0, 2, 3})
            recorded.indices.push_back(corner);
        finishCommand(command);
        return;
    }
    // The middle of a diagonal is the middle of the quad, on screen and in the picture.
    SDL_Vertex middle = corners[0];
    middle.position.x = (corners[0].position.x + corners[2].position.x) / 2.0f;
    middle.position.y = (corners[0].position.y + corners[2].position.y) / 2.0f;
    middle.tex_coord.x = (corners[0].tex_coord.x + corners[2].tex_coord.x) / 2.0f;
    middle.tex_coord.y = (corners[0].tex_coord.y + corners[2].tex_coord.y) / 2.0f;
    recorded.vertices.push_back(middle);
    for (int corner = 0; corner < 4; ++corner) {
        recorded.indices.push_back(4);
        recorded.indices.push_back(corner);
        recorded.indices.push_back((corner + 1) % 4);
    }
    finishCommand(command);
}

void GeometryBatch::addCoveringQuad(BackendTexture* quadTexture, const Vertex (&corners)[4], bool opaque,
                                    const Rect& covers) {
    const std::size_t before = recorded.commands.size();
    addQuad(quadTexture, corners, opaque);
    if (recorded.commands.size() != before + 1) return;
    Command& command = recorded.commands.back();
    // Whole pixels inside, a pixel in from every side: however a renderer rounds the quad's edges
    // or its copy's place, it draws those.
    for (const float edge : {covers.getMinX(), covers.getMinY(), covers.getMaxX(), covers.getMaxY()})
        if (!std::isfinite(edge)) return;
    // Within the command's box, which is near the target, so that the edges fit an int.
    const SDL_Rect& box = command.bounds;
    const float left = std::fmax(std::ceil(covers.getMinX()) + 1.0f, static_cast<float>(box.x));
    const float top = std::fmax(std::ceil(covers.getMinY()) + 1.0f, static_cast<float>(box.y));
    const float right = std::fmin(std::floor(covers.getMaxX()) - 1.0f, static_cast<float>(box.x + box.w));
    const float bottom = std::fmin(std::floor(covers.getMaxY()) - 1.0f, static_cast<float>(box.y + box.h));
    if (!(left < right && top < bottom)) return;
    command.covers = SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                              static_cast<int>(bottom - top)};
    // Under a clip it sets only what it draws.
    if (command.clipped && SDL_IntersectRect(&command.covers, &command.clip, &command.covers) == SDL_FALSE)
        command.covers = SDL_Rect{0, 0, 0, 0};
}

void GeometryBatch::addClosedFan(const std::vector<Vertex>& fan) {
    if (fan.size() < 3) return;
    if (std::all_of(fan.begin(), fan.end(), [](const Vertex& vertex) { return vertex.color.a == 0; })) return;
    Command command;
    if (!startCommand(command)) return;
    const int rim = static_cast<int>(fan.size()) - 1;
    for (const Vertex& vertex : fan)
        recorded.vertices.push_back(sdlVertex(vertex));
    for (int i = 0; i < rim; ++i) {
        recorded.indices.push_back(0);
        recorded.indices.push_back(1 + i);
        recorded.indices.push_back(1 + (i + 1) % rim);
    }
    finishCommand(command);
}

// --- Section: clipping ---

void GeometryBatch::pushClip(const Rect& pixels) {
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
}

void GeometryBatch::popClip() {
    if (!clips.empty()) clips.pop_back();
}

// --- Section: sending ---

void GeometryBatch::flush() { flushCommands(0, recorded.commands.size()); }

void GeometryBatch::flushCommands(std::size_t first, std::size_t last) {
    if (renderer == nullptr) return;
    if (first == 0 && recorded.clear) {
        SDL_SetRenderDrawColor(renderer, recorded.clear->r, recorded.clear->g, recorded.clear->b, recorded.clear->a);
        SDL_RenderClear(renderer);
    }
    last = std::min(last, recorded.commands.size());
    pickedCommands.clear();
    for (std::size_t i = first; i < last; ++i)
        pickedCommands.push_back(static_cast<std::uint32_t>(i));
    send(pickedCommands);
}

void GeometryBatch::flushRegion(const std::vector<SDL_Rect>& region, std::size_t first, SDL_Texture* under) {
    if (renderer == nullptr || region.empty()) return;
    if (under != nullptr) {
        // Pixel for pixel: the same size, the same format, no blending.
        SDL_SetTextureBlendMode(under, SDL_BLENDMODE_NONE);
        for (const SDL_Rect& part : region)
            SDL_RenderCopy(renderer, under, &part, &part);
    } else {
        first = 0;
        if (recorded.clear) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, recorded.clear->r, recorded.clear->g, recorded.clear->b,
                                   recorded.clear->a);
            SDL_RenderFillRects(renderer, region.data(), static_cast<int>(region.size()));
        }
    }
    pickedCommands.clear();
    for (std::size_t i = first; i < recorded.commands.size(); ++i) {
        const SDL_Rect& box = recorded.commands[i].bounds;
        for (const SDL_Rect& part : region) {
            if (SDL_HasIntersection(&box, &part) == SDL_TRUE) {
                pickedCommands.push_back(static_cast<std::uint32_t>(i));
                break;
            }
        }
    }
    send(pickedCommands);
}

void GeometryBatch::send(const std::vector<std::uint32_t>& picked) {
    if (renderer == nullptr) return;
    runVertices.clear();
    runIndices.clear();
    SDL_Texture* runTexture = nullptr;
    bool runOpaque = false;
    const SDL_Rect* runClip = nullptr;
    auto sameClip = [](const SDL_Rect* a, const Command& command) {
        if (!command.clipped) return a == nullptr;
        return a != nullptr && SDL_RectEquals(a, &command.clip) == SDL_TRUE;
    };
    for (const std::uint32_t index : picked) {
        const Command& command = recorded.commands[index];
        static constexpr int kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};
        if (preparedHere && command.texture != nullptr && command.vertexCount == 4 && command.indexCount == 6 &&
            std::equal(std::begin(kTwoTriangles), std::end(kTwoTriangles),
                       recorded.indices.begin() + command.firstIndex)) {
            SDL_Vertex corners[4];
            std::copy_n(recorded.vertices.begin() + command.firstVertex, 4, corners);
            const bool rectangle = copiedAsRectangle(corners);
            if (rectangle ? sendStretched(command, corners, runTexture, runOpaque, runClip)
                          : drawTurned(command, corners, runTexture, runOpaque, runClip)) {
                runTexture = nullptr;
                runOpaque = false;
                runClip = nullptr;
                continue;
            }
        }
        if (command.texture != runTexture || command.opaque != runOpaque || !sameClip(runClip, command)) {
            sendRun(runTexture, runOpaque, runClip);
            runTexture = command.texture;
            runOpaque = command.opaque;
            runClip = command.clipped ? &command.clip : nullptr;
        }
        appendToRun(command);
    }
    sendRun(runTexture, runOpaque, runClip);
    // What is drawn next (a clear, a region's fill) is not clipped.
    SDL_RenderSetClipRect(renderer, nullptr);
}

void GeometryBatch::appendToRun(const Command& command) {
    const SDL_Vertex* vertices = recorded.vertices.data() + command.firstVertex;
    const int* indices = recorded.indices.data() + command.firstIndex;
    const auto vertexCount = static_cast<int>(command.vertexCount);
    const auto indexCount = static_cast<int>(command.indexCount);
    // The software renderer rasterises a textured quad it does not copy as a rectangle, in
    // arithmetic a large one overflows: those are handed to it cut where they must be.
    static constexpr int kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};
    int textureWidth = 0;
    int textureHeight = 0;
    if (softwareRenderer && command.texture != nullptr &&
        SDL_QueryTexture(command.texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0) {
        bool rectangle = false;
        if (vertexCount == 4 && indexCount == 6 &&
            std::equal(std::begin(kTwoTriangles), std::end(kTwoTriangles), indices)) {
            SDL_Vertex corners[4];
            std::copy_n(vertices, 4, corners);
            rectangle = copiedAsRectangle(corners);
        }
        if (!rectangle) {
            if (!appendSoftwareTriangles(vertices, vertexCount, indices, indexCount, textureWidth, textureHeight, width,
                                         height, runVertices, runIndices) &&
                !reportedCut) {
                reportedCut = true;
                log("Render: part of a picture lies where the software renderer cannot draw it (too far off, or "
                    "no number): left out");
            }
            return;
        }
    }
    const int base = static_cast<int>(runVertices.size());
    runVertices.insert(runVertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        runIndices.push_back(base + indices[i]);
}

bool GeometryBatch::underScissor(const SDL_Rect*& clip, SDL_Rect& both) const {
    if (scissor == nullptr) return true;
    if (clip != nullptr && SDL_IntersectRect(clip, scissor, &both) == SDL_FALSE) return false;
    clip = clip != nullptr ? &both : scissor;
    return true;
}

bool GeometryBatch::drawTurned(const Command& command, const SDL_Vertex (&corners)[4], SDL_Texture* runTexture,
                               bool runOpaque, const SDL_Rect* runClip) {
    // Only a blended quad, and only into the target's own surface (not into a texture).
    if (drawSurface == nullptr || command.opaque || SDL_GetRenderTarget(renderer) != nullptr) return false;
    SDL_Rect both{};
    const SDL_Rect* clip = command.clipped ? &command.clip : nullptr;
    if (!underScissor(clip, both)) return false;
    const TurnedPictures::Raster* raster = turned.find(command.texture, corners, drawSurface, frameNumber);
    if (raster == nullptr) return false;
    // Everything before it is carried out first, so that it blends over it.
    sendRun(runTexture, runOpaque, runClip);
    SDL_RenderFlush(renderer);
    turned.draw(*raster, clip, corners[0].color, drawSurface);
    return true;
}

bool GeometryBatch::sendStretched(const Command& command, const SDL_Vertex (&corners)[4], SDL_Texture* runTexture,
                                  bool runOpaque, const SDL_Rect* runClip) {
    // The clip the renderer will draw it under, as sendRun() sets it.
    SDL_Rect both{};
    const SDL_Rect* clip = command.clipped ? &command.clip : nullptr;
    if (!underScissor(clip, both)) return false;
    const std::optional<StretchedCopies::Copy> copy =
        stretched.find(renderer, command.texture, corners, clip, frameNumber);
    if (!copy) return false;
    // The batch so far first, then the stretch as its own rectangle copy, in the quad's colour.
    sendRun(runTexture, runOpaque, runClip);
    const SDL_Rect& to = copy->to;
    const float left = static_cast<float>(to.x);
    const float top = static_cast<float>(to.y);
    const float right = static_cast<float>(to.x + to.w);
    const float bottom = static_cast<float>(to.y + to.h);
    const SDL_Color colour = corners[0].color;
    runVertices = {SDL_Vertex{{left, top}, colour, {0.0f, 0.0f}}, SDL_Vertex{{right, top}, colour, {1.0f, 0.0f}},
                   SDL_Vertex{{right, bottom}, colour, {1.0f, 1.0f}}, SDL_Vertex{{left, bottom}, colour, {0.0f, 1.0f}}};
    runIndices = {0, 1, 2, 0, 2, 3};
    sendRun(copy->texture, command.opaque, command.clipped ? &command.clip : nullptr);
    return true;
}

void GeometryBatch::sendRun(SDL_Texture* runTexture, bool runOpaque, const SDL_Rect* runClip) {
    if (runIndices.empty()) return;
    SDL_Rect both{};
    if (!underScissor(runClip, both)) {
        runVertices.clear();
        runIndices.clear();
        return;
    }
    SDL_RenderSetClipRect(renderer, runClip);
    // SDL takes the blend mode when the command is queued, so setting it per call is enough.
    const SDL_BlendMode mode = runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (runTexture != nullptr)
        SDL_SetTextureBlendMode(runTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer, mode);
    if (SDL_RenderGeometry(renderer, runTexture, runVertices.data(), static_cast<int>(runVertices.size()),
                           runIndices.data(), static_cast<int>(runIndices.size())) != 0 &&
        !reportedFailure) {
        reportedFailure = true;
        log("Render: SDL_RenderGeometry failed: %s", SDL_GetError());
    }
    runVertices.clear();
    runIndices.clear();
}

} // namespace engine::render
