// Which quads SDL's software renderer stretches whole, and the stretches kept for them.
#include "engine/render/stretched_copies.h"

#include "engine/core/log.h"
#include "engine/render/region.h"

#include <cmath>
#include <cstring>

namespace engine::render {

namespace {

// The renderer's reading of the triangles {0,1,2} and {0,2,3}: the corners it takes for the
// rectangle's top left and bottom right, or none when it draws them as triangles. It finds those
// corners among the second triangle's, takes the remaining corner of each triangle, and asks that
// both make a right angle along the axes with them; the colours must all be one.
struct Rectangle {
    int topLeft = 0;
    int bottomRight = 0;
};
std::optional<Rectangle> readAsRectangle(const SDL_Vertex (&corner)[4]) {
    const auto x = [&](int k) { return corner[k].position.x; };
    const auto y = [&](int k) { return corner[k].position.y; };
    const int second[3] = {0, 2, 3};
    const int first[3] = {0, 1, 2};
    const int k0 = second[0];
    const int k1 = second[1];
    const int k2 = second[2];
    int a = 0;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    int b = 0;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    const auto remaining = [&](const int(&triangle)[3]) {
        if (triangle[0] != a && triangle[0] != b) return triangle[0];
        if (triangle[1] != a && triangle[1] != b) return triangle[1];
        return triangle[2];
    };
    const auto square = [&](int c) { return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c)); };
    const int c = remaining(second);
    const int c2 = remaining(first);
    if (!square(c) || !square(c2)) return std::nullopt;
    const auto colour = [&](int k) {
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, &corner[k].color, sizeof(bytes));
        return bytes;
    };
    if (colour(a) != colour(b) || colour(a) != colour(c) || colour(a) != colour(c2)) return std::nullopt;
    return Rectangle{a, b};
}

// A float the renderer truncates to an int, within a range where that is defined.
bool truncatable(float value) { return std::fabs(value) < 1.0e7f; }

// Whether two float rectangles overlap, as the renderer asks before it queues a copy (an empty
// one overlaps nothing).
bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
    if (!(a.w > 0.0f && a.h > 0.0f && b.w > 0.0f && b.h > 0.0f)) return false;
    const auto along = [](float aMin, float aSize, float bMin, float bSize) {
        return std::fmin(aMin + aSize, bMin + bSize) > std::fmax(aMin, bMin);
    };
    return along(a.x, a.w, b.x, b.w) && along(a.y, a.h, b.y, b.h);
}

} // namespace

bool keptAsIs(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888 ||
           format == SDL_PIXELFORMAT_RGBA8888 || format == SDL_PIXELFORMAT_BGRA8888;
}

bool copiedAsRectangle(const SDL_Vertex (&corners)[4]) { return readAsRectangle(corners).has_value(); }

std::optional<StretchedCopies::Copy> StretchedCopies::find(SDL_Renderer* renderer, SDL_Texture* texture,
                                                           const SDL_Vertex (&corners)[4], const SDL_Rect* clip,
                                                           unsigned long long frame) {
    if (renderer == nullptr || texture == nullptr) return std::nullopt;
    const std::optional<Rectangle> rectangle = readAsRectangle(corners);
    if (!rectangle) return std::nullopt;
    Uint32 format = 0;
    int access = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (SDL_QueryTexture(texture, &format, &access, &textureWidth, &textureHeight) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || !keptAsIs(format) ||
        SDL_GetTextureScaleMode(texture, &scaleMode) != 0 || scaleMode == SDL_ScaleModeNearest)
        return std::nullopt;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w <= 0 || viewport.h <= 0 || scaleX != 1.0f || scaleY != 1.0f)
        return std::nullopt;

    // The part of the picture, as the renderer reads it from the corners' texture coordinates.
    const SDL_Vertex& topLeft = corners[rectangle->topLeft];
    const SDL_Vertex& bottomRight = corners[rectangle->bottomRight];
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    for (const float value : {topLeft.tex_coord.x * width, topLeft.tex_coord.y * height,
                              bottomRight.tex_coord.x * width, bottomRight.tex_coord.y * height, topLeft.position.x,
                              topLeft.position.y, bottomRight.position.x, bottomRight.position.y})
        if (!truncatable(value)) return std::nullopt;
    SDL_Rect part{};
    part.x = static_cast<int>(topLeft.tex_coord.x * width);
    part.y = static_cast<int>(topLeft.tex_coord.y * height);
    part.w = static_cast<int>(bottomRight.tex_coord.x * width - static_cast<float>(part.x));
    part.h = static_cast<int>(bottomRight.tex_coord.y * height - static_cast<float>(part.y));
    // None: an empty part fills with the colour, a mirrored one takes another way.
    if (part.w <= 0 || part.h <= 0) return std::nullopt;
    const SDL_Rect whole{0, 0, textureWidth, textureHeight};
    if (SDL_IntersectRect(&part, &whole, &part) == SDL_FALSE) return std::nullopt;

    // Where it goes, truncated as the renderer queues it; it draws nothing that misses the view.
    const SDL_FRect onScreen{topLeft.position.x, topLeft.position.y, bottomRight.position.x - topLeft.position.x,
                             bottomRight.position.y - topLeft.position.y};
    const SDL_FRect view{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    if (!overlap(onScreen, view)) return std::nullopt;
    const SDL_Rect to{static_cast<int>(onScreen.x), static_cast<int>(onScreen.y), static_cast<int>(onScreen.w),
                      static_cast<int>(onScreen.h)};
    if (to.w <= 0 || to.h <= 0 || to.w > SDL_MAX_UINT16 || to.h > SDL_MAX_UINT16) return std::nullopt;
    // One texel a pixel is copied as it is.
    if (to.w == part.w && to.h == part.h) return std::nullopt;
    // A copy reaching past the target's edge is stretched whole and its blend clipped; one inside
    // is stretched whole only where its clip does not cut it.
    const bool pastEdge = to.x < 0 || to.y < 0 || to.x + to.w > viewport.w || to.y + to.h > viewport.h;
    if (!pastEdge && clip != nullptr) {
        SDL_Rect shown{};
        if (SDL_IntersectRect(clip, &viewport, &shown) == SDL_FALSE || !contains(shown, to)) return std::nullopt;
    }

    const Key key{texture, part.x, part.y, part.w, part.h, to.w, to.h};
    auto [at, added] = ready.try_emplace(key);
    Stretch& stretch = at->second;
    const unsigned long long seen = stretch.lastUsed;
    stretch.lastUsed = frame;
    if (added) return std::nullopt;
    if (stretch.texture == nullptr) {
        // Made only for a quad that came back at this size, and within the target's texels.
        const long long texels = areaOf(to);
        if (seen + 1 != frame || texelsHeld + texels > static_cast<long long>(viewport.w) * viewport.h)
            return std::nullopt;
        stretch.texture = make(renderer, texture, format, part, to.w, to.h);
        if (stretch.texture == nullptr) return std::nullopt;
        stretch.texels = texels;
        texelsHeld += texels;
        ++madeCount;
    }
    ++usedCount;
    return Copy{stretch.texture, to};
}

SDL_Texture* StretchedCopies::make(SDL_Renderer* renderer, SDL_Texture* from, Uint32 format, const SDL_Rect& part,
                                   int width, int height) {
    SDL_Texture* made = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (made == nullptr) {
        if (!reportedFailure)
            log("Render: no room for a scaled picture (%s): it is scaled every frame", SDL_GetError());
        reportedFailure = true;
        return nullptr;
    }
    int fromWidth = 0;
    int fromHeight = 0;
    SDL_QueryTexture(from, nullptr, nullptr, &fromWidth, &fromHeight);
    void* fromTexels = nullptr;
    void* toTexels = nullptr;
    int fromPitch = 0;
    int toPitch = 0;
    bool stretched = false;
    if (SDL_LockTexture(from, nullptr, &fromTexels, &fromPitch) == 0) {
        if (SDL_LockTexture(made, nullptr, &toTexels, &toPitch) == 0) {
            SDL_Surface* source =
                SDL_CreateRGBSurfaceWithFormatFrom(fromTexels, fromWidth, fromHeight, 32, fromPitch, format);
            SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormatFrom(toTexels, width, height, 32, toPitch, format);
            stretched =
                source != nullptr && copy != nullptr && SDL_SoftStretchLinear(source, &part, copy, nullptr) == 0;
            SDL_FreeSurface(copy);
            SDL_FreeSurface(source);
            SDL_UnlockTexture(made);
        }
        SDL_UnlockTexture(from);
    }
    if (!stretched) {
        if (!reportedFailure)
            log("Render: a picture cannot be scaled ahead (%s): it is scaled every frame", SDL_GetError());
        reportedFailure = true;
        SDL_DestroyTexture(made);
        return nullptr;
    }
    return made;
}

void StretchedCopies::sweep(unsigned long long frame, unsigned long long idleFrames) {
    for (auto at = ready.begin(); at != ready.end();) {
        if (at->second.lastUsed + idleFrames < frame) {
            if (at->second.texture != nullptr) SDL_DestroyTexture(at->second.texture);
            texelsHeld -= at->second.texels;
            at = ready.erase(at);
        } else {
            ++at;
        }
    }
}

void StretchedCopies::clear(bool destroy) {
    if (destroy) {
        for (auto& [key, stretch] : ready)
            if (stretch.texture != nullptr) SDL_DestroyTexture(stretch.texture);
    }
    ready.clear();
    texelsHeld = 0;
}

} // namespace engine::render
