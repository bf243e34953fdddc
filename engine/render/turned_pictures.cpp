// The software renderer's textured triangles, rasterised once and blended every frame.
#include "engine/render/turned_pictures.h"

#include "engine/render/region.h"
#include "engine/render/software_triangles.h"
#include "engine/render/stretched_copies.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>

namespace engine::render {

namespace {

// Corner x and y are fixed point: shifting right by this many bits gives the whole pixel, and one
// pixel is 1 << kFractionBits. The u and v beside them are plain whole texels, so they are never
// shifted.
constexpr int kFractionBits = kSoftwareFractionBits;
constexpr int kFarthest = kSoftwareFarthest;

using Corner = TurnedPictures::Corner;

// Twice the signed area of a, b and the point, zero when the three are in line. With y pointing
// down it is positive for clockwise corners: (0,0), (4,0), (0,4) give 4 * 4 - 0 = 16.
int cross(const Corner& a, const Corner& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: which edges own the pixels whose centres lie on them.
bool topLeft(const Corner& a, const Corner& b, bool clockwise) {
    // Clockwise with y down, a top edge runs right and a left edge runs up; the other winding
    // reverses both. The two triangles walk their shared diagonal in opposite directions, so when
    // they lie on either side of it just one of them owns a pixel centred on it.
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// The target formats blended into here: with alpha, and without (its byte left clear); and a
// size whose pixels the cross products can reach without overflowing.
bool targetFormat(const SDL_Surface* onto) {
    constexpr int kLargest = (kFarthest >> kFractionBits) - 1;
    return onto != nullptr && onto->pixels != nullptr && onto->format != nullptr && onto->w <= kLargest &&
           onto->h <= kLargest &&
           (onto->format->format == SDL_PIXELFORMAT_ARGB8888 || onto->format->format == SDL_PIXELFORMAT_RGB888);
}

// Where one triangle shows which texel, as the renderer finds it, written into the raster's texels
// over `box`; false when a texel lies outside the picture or a pixel would be drawn twice.
struct Picture {
    const std::uint8_t* texels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    const SDL_PixelFormat* format = nullptr;
};
// Takes positions (d) and texel coordinates (s) as separate copies, so that lowering u and v below
// leaves the caller's corners alone. After a false return, texels and covered may be partly
// filled, and make() throws the texels away.
bool rasterise(Corner d0, Corner d1, Corner d2, Corner s0, Corner s1, Corner s2, const Picture& picture,
               const SDL_Rect& box, std::vector<std::uint32_t>& texels, std::vector<bool>& covered) {
    int area = cross(d0, d1, d2.x, d2.y);
    // A triangle of no area covers no pixel, which counts as success: the quad's other triangle
    // may still show. It also keeps the divisions by area below from dividing by zero.
    if (area == 0) return true;
    const int minX = std::min({d0.x, d1.x, d2.x});
    const int maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y});
    const int maxY = std::max({d0.y, d1.y, d2.y});
    SDL_Rect bounds{minX >> kFractionBits, minY >> kFractionBits, (maxX - minX) >> kFractionBits,
                    (maxY - minY) >> kFractionBits};
    // The texel coordinates reach their largest values on the corners: one less keeps them inside.
    const int maxU = std::max({s0.u, s1.u, s2.u});
    const int maxV = std::max({s0.v, s1.v, s2.v});
    // With u running from 0 to 64 on a picture 64 wide, the corners become 0 and 63. When all
    // three are equal there is no span to shorten, and they stay as they are.
    if (maxU > std::min({s0.u, s1.u, s2.u})) {
        for (Corner* s : {&s0, &s1, &s2})
            if (s->u == maxU) --s->u;
    }
    if (maxV > std::min({s0.v, s1.v, s2.v})) {
        for (Corner* s : {&s0, &s1, &s2})
            if (s->v == maxV) --s->v;
    }
    SDL_Rect rect{};
    // The result can be ignored: without an overlap the width or height is not above zero, and the
    // loops below do nothing.
    SDL_IntersectRect(&bounds, &box, &rect);
    const bool clockwise = area > 0;
    area = std::abs(area);
    // How much each edge's cross product changes when the point moves one whole pixel right
    // (stepX) or down (stepY). The loops then need only additions to follow the three edges.
    int stepX0 = (d1.y - d2.y) * (1 << kFractionBits);
    int stepX1 = (d2.y - d0.y) * (1 << kFractionBits);
    int stepX2 = (d0.y - d1.y) * (1 << kFractionBits);
    int stepY0 = (d2.x - d1.x) * (1 << kFractionBits);
    int stepY1 = (d0.x - d2.x) * (1 << kFractionBits);
    int stepY2 = (d1.x - d0.x) * (1 << kFractionBits);
    // From the middle of the first pixel.
    const int px = rect.x * (1 << kFractionBits) + (1 << kFractionBits) / 2;
    const int py = rect.y * (1 << kFractionBits) + (1 << kFractionBits) / 2;
    // Each value belongs to the corner opposite its edge: row0 weighs d0, row1 d1 and row2 d2. At
    // any point the three add up to area, which is what makes them weights for the texel
    // coordinates.
    int row0 = cross(d1, d2, px, py);
    int row1 = cross(d2, d0, px, py);
    int row2 = cross(d0, d1, px, py);
    // Flipping every sign for the other winding, together with the absolute area above, lets one
    // test serve both: a point is inside when no weight is negative.
    if (!clockwise) {
        for (int* value : {&stepX0, &stepX1, &stepX2, &stepY0, &stepY1, &stepY2, &row0, &row1, &row2})
            *value = -*value;
    }
    // A bias of -1 turns a weight of exactly 0 into a miss, so a centre lying on an edge counts
    // only where the triangle owns that edge. The bias is used in the test alone and never enters
    // the texel sums.
    const int bias0 = topLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = topLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = topLeft(d0, d1, clockwise) ? 0 : -1;
    // As the weights add up to area, w2 can be replaced: u = (w0 * (u0 - u2) + w1 * (u1 - u2) + u2
    // * area) / area. With weights 50, 30, 20 and u of 0, 10, 20 that is (-1000 - 300 + 2000) /
    // 100 = 7. The differences are 64-bit so that their products with the weights are too.
    const long long uAcross0 = s0.u - s2.u;
    const long long uAcross1 = s1.u - s2.u;
    const long long vAcross0 = s0.v - s2.v;
    const long long vAcross1 = s1.v - s2.v;
    // The renderer keeps these in ints: make() took only triangles where they fit.
    const int uBase = static_cast<int>(static_cast<std::uint32_t>(s2.u) * static_cast<std::uint32_t>(area));
    const int vBase = static_cast<int>(static_cast<std::uint32_t>(s2.v) * static_cast<std::uint32_t>(area));
    for (int y = 0; y < rect.h; ++y) {
        int w0 = row0;
        int w1 = row1;
        int w2 = row2;
        for (int x = 0; x < rect.w; ++x) {
            if (w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
                const long long u = (w0 * uAcross0 + w1 * uAcross1 + uBase) / area;
                const long long v = (w0 * vAcross0 + w1 * vAcross1 + vBase) / area;
                if (u < 0 || v < 0 || u >= picture.width || v >= picture.height) return false;
                const std::size_t at = static_cast<std::size_t>(rect.y - box.y + y) * static_cast<std::size_t>(box.w) +
                                       static_cast<std::size_t>(rect.x - box.x + x);
                // The raster holds one texel a pixel and cannot express two blends over each
                // other, as a quad folded over itself would need. The pixel is marked even when
                // its texel turns out transparent, so such an overlap is refused as well.
                if (covered[at]) return false;
                covered[at] = true;
                std::uint32_t texel = 0;
                std::memcpy(&texel, picture.texels + v * picture.pitch + u * 4, sizeof(texel));
                Uint8 r = 0;
                Uint8 g = 0;
                Uint8 b = 0;
                Uint8 a = 0;
                SDL_GetRGBA(texel, picture.format, &r, &g, &b, &a);
                // A texel with no alpha leaves the target as it is, like a pixel left out.
                texels[at] = a == 0 ? 0u
                                    : (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) |
                                          std::uint32_t{b};
            }
            w0 += stepX0;
            w1 += stepX1;
            w2 += stepX2;
        }
        row0 += stepY0;
        row1 += stepY1;
        row2 += stepY2;
    }
    return true;
}

} // namespace

// Orders by exact corner values, so a quad that moves by the smallest fixed-point step gets an
// entry of its own. Textures go through std::less because a plain < between unrelated pointers has
// no guaranteed order.
bool TurnedPictures::KeyLess::operator()(const Key& a, const Key& b) const {
    if (a.first != b.first) return std::less<SDL_Texture*>()(a.first, b.first);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto left = std::tie(a.second[i].x, a.second[i].y, a.second[i].u, a.second[i].v);
        const auto right = std::tie(b.second[i].x, b.second[i].y, b.second[i].u, b.second[i].v);
        if (left != right) return left < right;
    }
    return false;
}

const TurnedPictures::Raster* TurnedPictures::find(SDL_Texture* texture, const SDL_Vertex (&corners)[4],
                                                   const SDL_Surface* onto, unsigned long long frame) {
    if (texture == nullptr || !targetFormat(onto)) return nullptr;
    Uint32 format = 0;
    int access = 0;
    int width = 0;
    int height = 0;
    // make() reads the texels through SDL_LockTexture, which works only on streaming textures, so
    // the others are turned away here before they get an entry.
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        !keptAsIs(format))
        return nullptr;
    // One colour: the renderer then modulates every pixel by it alone.
    for (const SDL_Vertex& corner : corners)
        if (std::memcmp(&corner.color, &corners[0].color, sizeof(SDL_Color)) != 0) return nullptr;
    Key key{texture, {}};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<Corner> corner = softwareCorner(corners[i], width, height);
        if (!corner) return nullptr;
        key.second[i] = *corner;
    }
    // The first sighting only records the quad. The returned pointer into the map stays valid
    // while other quads are added, until sweep() or clear() removes this entry.
    auto [at, added] = rasters.try_emplace(key);
    Raster& raster = at->second;
    const unsigned long long seen = raster.lastUsed;
    // Updated for refused entries too: while such a quad is still drawn, sweep() keeps its
    // refusal, and make() is not tried again every frame.
    raster.lastUsed = frame;
    if (added || raster.refused) return nullptr;
    // A quad first seen in frame 10 is made in frame 11. If it returns only in frame 13 it waits
    // for frame 14, and a second draw within one frame does not count as coming back.
    if (!raster.made) {
        // Made only for a quad that came back to the same place.
        if (seen + 1 != frame || !make(raster, texture, key.second, onto)) return nullptr;
        ++madeCount;
    }
    return &raster;
}

bool TurnedPictures::make(Raster& raster, SDL_Texture* texture, const std::array<Corner, 4>& corners,
                          const SDL_Surface* onto) {
    // Marks the entry as lasting until it is swept or cleared, and gives back its texels. Neither
    // made nor texelsHeld has been touched by then, so there is no count to undo.
    const auto refuse = [&] {
        raster.refused = true;
        raster.texels.clear();
        raster.texels.shrink_to_fit();
        return false;
    };
    int minX = corners[0].x;
    int maxX = corners[0].x;
    int minY = corners[0].y;
    int maxY = corners[0].y;
    for (const Corner& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    // The extra one makes up for rounding the start and the size down separately. From 0.75 to
    // 2.25 the start is 0 and the size 1, which would stop before pixel 1, although a triangle
    // from 1.0 to 2.25 draws there.
    const SDL_Rect bounds{minX >> kFractionBits, minY >> kFractionBits, ((maxX - minX) >> kFractionBits) + 1,
                          ((maxY - minY) >> kFractionBits) + 1};
    const SDL_Rect surface{0, 0, onto->w, onto->h};
    SDL_Rect box{};
    if (SDL_IntersectRect(&bounds, &surface, &box) == SDL_FALSE) return refuse();
    // Triangles the renderer cannot rasterise whole reach it cut into parts (software_triangles.h),
    // which this does not follow.
    if (!rasterisesSafely(corners[0], corners[1], corners[2]) || !rasterisesSafely(corners[0], corners[2], corners[3]))
        return refuse();
    // Too little room is a plain false, not a refusal: find() tries again next frame, when sweep()
    // may have freed some. On an 800 by 600 target, 480000 texels in all, a 300 by 300 box has to
    // wait while 400000 are held.
    if (texelsHeld + areaOf(box) > static_cast<long long>(onto->w) * onto->h) return false;
    Uint32 format = 0;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, &format, nullptr, &width, &height);
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(format);
    void* texels = nullptr;
    int pitch = 0;
    // The format is tested first, so a failed allocation never leaves the texture locked. A failed
    // lock has nothing to unlock, only the format to free.
    if (pixelFormat == nullptr || SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) {
        if (pixelFormat != nullptr) SDL_FreeFormat(pixelFormat);
        return refuse();
    }
    const Picture picture{static_cast<const std::uint8_t*>(texels), pitch, width, height, pixelFormat};
    raster.box = box;
    raster.texels.assign(static_cast<std::size_t>(areaOf(box)), 0u);
    // Shared by both triangles, so that a pixel drawn by each of them is noticed, not only one
    // drawn twice within a triangle.
    std::vector<bool> covered(raster.texels.size(), false);
    // The quad's two triangles as the renderer draws them, one after the other.
    const bool drawn = rasterise(corners[0], corners[1], corners[2], corners[0], corners[1], corners[2], picture, box,
                                 raster.texels, covered) &&
                       rasterise(corners[0], corners[2], corners[3], corners[0], corners[2], corners[3], picture, box,
                                 raster.texels, covered);
    // Unlocked and freed before the outcome is looked at, so both ways out leave the texture
    // usable by the renderer.
    SDL_UnlockTexture(texture);
    SDL_FreeFormat(pixelFormat);
    if (!drawn) return refuse();
    raster.made = true;
    // Counted only together with made; sweep() takes the same area off again for made entries
    // alone, so box must not change in between.
    texelsHeld += areaOf(box);
    return true;
}

void TurnedPictures::draw(const Raster& raster, const SDL_Rect* clip, SDL_Color colour, SDL_Surface* onto) {
    // Within the surface as it is now too, whatever it was when the raster was made.
    const SDL_Rect surface{0, 0, onto->w, onto->h};
    SDL_Rect within{};
    if (SDL_IntersectRect(&raster.box, &surface, &within) == SDL_FALSE ||
        (clip != nullptr && SDL_IntersectRect(&within, clip, &within) == SDL_FALSE))
        return;
    // Counts only quads with some part of their box inside the target and the clip; the early
    // return above leaves it alone.
    ++usedCount;
    const bool tinted = colour.r != 255 || colour.g != 255 || colour.b != 255;
    const bool faded = colour.a != 255;
    const bool keepsAlpha = onto->format->format == SDL_PIXELFORMAT_ARGB8888;
    for (int y = within.y; y < within.y + within.h; ++y) {
        const std::uint32_t* from =
            raster.texels.data() + static_cast<std::size_t>(y - raster.box.y) * static_cast<std::size_t>(raster.box.w) +
            static_cast<std::size_t>(within.x - raster.box.x);
        // The pitch is in bytes and may exceed the row's pixels, so the row is found on a byte
        // pointer before counting in whole pixels.
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(onto->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * onto->pitch) +
                   within.x;
        for (int x = 0; x < within.w; ++x) {
            const std::uint32_t texel = from[x];
            // Zero stands for a pixel outside the quad and for a fully transparent texel alike.
            // Opaque black is 0xff000000 and is still drawn.
            if (texel == 0) continue;
            std::uint32_t r = (texel >> 16) & 0xffu;
            std::uint32_t g = (texel >> 8) & 0xffu;
            std::uint32_t b = texel & 0xffu;
            std::uint32_t a = texel >> 24;
            if (tinted) {
                r = r * colour.r / 255u;
                g = g * colour.g / 255u;
                b = b * colour.b / 255u;
            }
            // The fade comes before the colours are multiplied by alpha, so they take the faded
            // value. Red 200, opaque, with a colour alpha of 128 gives a = 128 and r = 200 * 128 /
            // 255 = 100, rounded down.
            if (faded) a = a * colour.a / 255u;
            if (a < 255u) {
                r = r * a / 255u;
                g = g * a / 255u;
                b = b * a / 255u;
            }
            const std::uint32_t pixel = to[x];
            // Over a red of 50 that example adds 127 * 50 / 255 = 24, giving 124. Each colour is
            // at most a and each share of the target at most 255 - a, so a sum never passes 255 or
            // spills into the next channel, and no clamping is needed.
            const std::uint32_t under = 255u - a;
            const std::uint32_t outR = r + under * ((pixel >> 16) & 0xffu) / 255u;
            const std::uint32_t outG = g + under * ((pixel >> 8) & 0xffu) / 255u;
            const std::uint32_t outB = b + under * (pixel & 0xffu) / 255u;
            std::uint32_t out = (outR << 16) | (outG << 8) | outB;
            // A target without alpha reads as opaque and keeps that byte clear.
            if (keepsAlpha) out |= (a + under * (pixel >> 24) / 255u) << 24;
            to[x] = out;
        }
    }
}

void TurnedPictures::sweep(unsigned long long frame, unsigned long long idleFrames) {
    for (auto at = rasters.begin(); at != rasters.end();) {
        // Adding instead of subtracting keeps the unsigned numbers from wrapping in the first
        // frames. With idleFrames of 60, an entry last used in frame 100 stays through frame 160
        // and goes in 161.
        if (at->second.lastUsed + idleFrames < frame) {
            // Entries still waiting or refused hold no counted texels, so only made ones give any
            // back.
            if (at->second.made) texelsHeld -= areaOf(at->second.box);
            at = rasters.erase(at);
        } else {
            ++at;
        }
    }
}

// Entries are keyed by texture address, which a later texture may be given again; a raster left
// behind could then show the old picture. The made and used counts carry on, as they run from the
// start.
void TurnedPictures::clear() {
    rasters.clear();
    texelsHeld = 0;
}

} // namespace engine::render
