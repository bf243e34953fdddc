// What SDL's software renderer can rasterise without overflowing, and the cutting of what it cannot.
#include "engine/render/software_triangles.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine::render {

namespace {

// Texels beyond this are no picture's (they reach the renderer's products only through the check
// below, in 64 bits).
constexpr float kTexelLimit = 65536.0f;
// Cuts a triangle into at most this many a side (its square in all).
constexpr int kMostCuts = 64;

// A point of the triangle by its weights, each corner's weight a whole number of n-ths. Summed
// corner by corner in one order, so that an edge two triangles share gets the same points from
// both (a weight of 0 adds exactly nothing).
SDL_Vertex within(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int ofA, int ofB, int ofC, int n) {
    const float wa = static_cast<float>(ofA) / static_cast<float>(n);
    const float wb = static_cast<float>(ofB) / static_cast<float>(n);
    const float wc = static_cast<float>(ofC) / static_cast<float>(n);
    const auto mix = [&](float x, float y, float z) {
        const float first = wa * x;
        const float second = wb * y;
        const float third = wc * z;
        return first + second + third;
    };
    const auto mixByte = [&](Uint8 x, Uint8 y, Uint8 z) {
        const float mixed = mix(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        return static_cast<Uint8>(std::clamp(std::lround(mixed), 0L, 255L));
    };
    SDL_Vertex made{};
    made.position =
        SDL_FPoint{mix(a.position.x, b.position.x, c.position.x), mix(a.position.y, b.position.y, c.position.y)};
    made.tex_coord =
        SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y)};
    made.color = SDL_Color{mixByte(a.color.r, b.color.r, c.color.r), mixByte(a.color.g, b.color.g, c.color.g),
                           mixByte(a.color.b, b.color.b, c.color.b), mixByte(a.color.a, b.color.a, c.color.a)};
    return made;
}

// The vertex a fraction `t` of the way from `from` to `to`.
SDL_Vertex between(const SDL_Vertex& from, const SDL_Vertex& to, float t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    const auto mixByte = [&](Uint8 a, Uint8 b) {
        return static_cast<Uint8>(std::clamp(std::lround(mix(static_cast<float>(a), static_cast<float>(b))), 0L, 255L));
    };
    SDL_Vertex made{};
    made.position = SDL_FPoint{mix(from.position.x, to.position.x), mix(from.position.y, to.position.y)};
    made.tex_coord = SDL_FPoint{mix(from.tex_coord.x, to.tex_coord.x), mix(from.tex_coord.y, to.tex_coord.y)};
    made.color = SDL_Color{mixByte(from.color.r, to.color.r), mixByte(from.color.g, to.color.g),
                           mixByte(from.color.b, to.color.b), mixByte(from.color.a, to.color.a)};
    return made;
}

// The polygon's part on one side of a line x = limit (or y = limit): `below` keeps what lies at
// or below it. An edge is cut at the same point whichever way round it is walked, so that two
// triangles sharing it are cut alike.
std::vector<SDL_Vertex> clipSide(const std::vector<SDL_Vertex>& polygon, bool alongX, float limit, bool below) {
    const auto coordinate = [alongX](const SDL_Vertex& v) { return alongX ? v.position.x : v.position.y; };
    const auto inside = [&](const SDL_Vertex& v) { return below ? coordinate(v) <= limit : coordinate(v) >= limit; };
    std::vector<SDL_Vertex> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const SDL_Vertex& from = polygon[i];
        const SDL_Vertex& to = polygon[(i + 1) % polygon.size()];
        if (inside(from)) kept.push_back(from);
        if (inside(from) == inside(to)) continue;
        const bool forward = std::memcmp(&from, &to, sizeof(SDL_Vertex)) < 0;
        const SDL_Vertex& first = forward ? from : to;
        const SDL_Vertex& second = forward ? to : from;
        SDL_Vertex cut = between(first, second, (limit - coordinate(first)) / (coordinate(second) - coordinate(first)));
        (alongX ? cut.position.x : cut.position.y) = limit;
        kept.push_back(cut);
    }
    return kept;
}

// Whether no pixel centre of the target can lie inside the triangle: all of it beyond one edge.
bool offTarget(const SDL_Vertex* corner, int targetWidth, int targetHeight) {
    const auto all = [&](auto beyond) { return beyond(corner[0]) && beyond(corner[1]) && beyond(corner[2]); };
    const float width = static_cast<float>(targetWidth);
    const float height = static_cast<float>(targetHeight);
    return all([](const SDL_Vertex& v) { return v.position.x < 0.0f; }) ||
           all([](const SDL_Vertex& v) { return v.position.y < 0.0f; }) ||
           all([&](const SDL_Vertex& v) { return v.position.x > width; }) ||
           all([&](const SDL_Vertex& v) { return v.position.y > height; });
}

bool safe(const SDL_Vertex* corner, int textureWidth, int textureHeight) {
    const std::optional<SoftwareCorner> a = softwareCorner(corner[0], textureWidth, textureHeight);
    const std::optional<SoftwareCorner> b = softwareCorner(corner[1], textureWidth, textureHeight);
    const std::optional<SoftwareCorner> c = softwareCorner(corner[2], textureWidth, textureHeight);
    return a && b && c && rasterisesSafely(*a, *b, *c);
}

// Calls `take` with each of the n * n equal triangles the triangle a b c is cut into, row by row
// from a: those pointing as the whole one does, and between them those pointing the other way.
// Stops when `take` returns false.
template <typename Take>
void forEachPart(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int n, Take take) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; i + j < n; ++j) {
            const int k = n - i - j;
            const SDL_Vertex up[3] = {within(a, b, c, k, i, j, n), within(a, b, c, k - 1, i + 1, j, n),
                                      within(a, b, c, k - 1, i, j + 1, n)};
            if (!take(up)) return;
            if (i + j + 1 < n) {
                const SDL_Vertex down[3] = {up[1], within(a, b, c, k - 2, i + 1, j + 1, n), up[2]};
                if (!take(down)) return;
            }
        }
    }
}

} // namespace

std::optional<SoftwareCorner> softwareCorner(const SDL_Vertex& vertex, int textureWidth, int textureHeight) {
    const float u = vertex.tex_coord.x * static_cast<float>(textureWidth);
    const float v = vertex.tex_coord.y * static_cast<float>(textureHeight);
    const float farthest = static_cast<float>(kSoftwareFarthest >> kSoftwareFractionBits);
    // Written so that a NaN fails each test.
    if (!(std::fabs(vertex.position.x) < farthest && std::fabs(vertex.position.y) < farthest)) return std::nullopt;
    if (!(std::fabs(u) < kTexelLimit && std::fabs(v) < kTexelLimit)) return std::nullopt;
    return SoftwareCorner{static_cast<int>(vertex.position.x) * (1 << kSoftwareFractionBits),
                          static_cast<int>(vertex.position.y) * (1 << kSoftwareFractionBits), static_cast<int>(u),
                          static_cast<int>(v)};
}

bool rasterisesSafely(const SoftwareCorner& a, const SoftwareCorner& b, const SoftwareCorner& c) {
    // The renderer multiplies a corner's texel by the doubled area of the triangle in fixed point,
    // in an int. Corners within kSoftwareFarthest keep its cross products within an int.
    const long long area =
        std::llabs(static_cast<long long>(b.x - a.x) * (c.y - a.y) - static_cast<long long>(b.y - a.y) * (c.x - a.x));
    long long texel = 0;
    for (const SoftwareCorner* corner : {&a, &b, &c})
        texel = std::max({texel, std::llabs(corner->u), std::llabs(corner->v)});
    return area * texel <= INT_MAX;
}

bool appendSoftwareTriangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                             int textureWidth, int textureHeight, int targetWidth, int targetHeight,
                             std::vector<SDL_Vertex>& runVertices, std::vector<int>& runIndices) {
    const auto triangle = [&](int first) {
        return std::array<SDL_Vertex, 3>{vertices[indices[first]], vertices[indices[first + 1]],
                                         vertices[indices[first + 2]]};
    };
    bool allSafe = true;
    for (int first = 0; first + 2 < indexCount && allSafe; first += 3) {
        const std::array<SDL_Vertex, 3> corners = triangle(first);
        allSafe = safe(corners.data(), textureWidth, textureHeight);
    }
    const int base = static_cast<int>(runVertices.size());
    if (allSafe) {
        runVertices.insert(runVertices.end(), vertices, vertices + vertexCount);
        for (int i = 0; i < indexCount; ++i)
            runIndices.push_back(base + indices[i]);
        return true;
    }
    // Every triangle of the command is clipped to the target (a pixel round it) and cut alike, so
    // that the edges they share are cut at the same points and no pixel along them is lost or
    // drawn twice. Finer until every part is safe.
    const float farthest = static_cast<float>((kSoftwareFarthest >> kSoftwareFractionBits) - 2);
    const float right = std::min(static_cast<float>(targetWidth) + 1.0f, farthest);
    const float bottom = std::min(static_cast<float>(targetHeight) + 1.0f, farthest);
    std::vector<std::array<SDL_Vertex, 3>> pieces;
    for (int first = 0; first + 2 < indexCount; first += 3) {
        const std::array<SDL_Vertex, 3> corners = triangle(first);
        std::vector<SDL_Vertex> polygon(corners.begin(), corners.end());
        polygon = clipSide(polygon, true, -1.0f, false);
        polygon = clipSide(polygon, true, right, true);
        polygon = clipSide(polygon, false, -1.0f, false);
        polygon = clipSide(polygon, false, bottom, true);
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
            pieces.push_back({polygon[0], polygon[i], polygon[i + 1]});
    }
    const std::size_t indicesBefore = runIndices.size();
    for (int n = 1;; n *= 2) {
        const bool last = n >= kMostCuts;
        bool whole = true;
        for (std::size_t piece = 0; piece < pieces.size() && (whole || last); ++piece) {
            const std::array<SDL_Vertex, 3>& corners = pieces[piece];
            forEachPart(corners[0], corners[1], corners[2], n, [&](const SDL_Vertex(&part)[3]) {
                if (offTarget(part, targetWidth, targetHeight)) return true;
                if (!safe(part, textureWidth, textureHeight)) {
                    whole = false;
                    return last; // at the finest, the part is left out and the rest goes on
                }
                const int at = static_cast<int>(runVertices.size());
                runVertices.insert(runVertices.end(), std::begin(part), std::end(part));
                for (int corner = 0; corner < 3; ++corner)
                    runIndices.push_back(at + corner);
                return true;
            });
        }
        if (whole || last) return whole;
        runVertices.resize(static_cast<std::size_t>(base));
        runIndices.resize(indicesBefore);
    }
}

} // namespace engine::render
