// Textured triangles as SDL's software renderer rasterises them, and cutting those it cannot. It
// keeps a triangle's corners in fixed point in ints and multiplies a corner's texel by the
// triangle's doubled area in an int as well: a large turned picture on a large target wraps that
// product and reads texels far outside its picture. Such triangles are cut into smaller ones it
// can draw; every other triangle goes to it as it is.
#pragma once

#include <optional>
#include <vector>

#include <SDL.h>

namespace engine::render {

// One of the renderer's triangle corners as it queues it: the position truncated to whole pixels
// then shifted into its fixed point, the texel truncated to whole numbers.
struct SoftwareCorner {
    int x = 0;
    int y = 0;
    int u = 0;
    int v = 0;
};

// The renderer's fixed point has one bit of fraction.
inline constexpr int kSoftwareFractionBits = 1;
// Corners at or beyond this, in fixed point, would overflow its int cross products.
inline constexpr int kSoftwareFarthest = 1 << 14;

// The corner as the renderer reads it from a vertex of a picture that size; none when it lies
// beyond what its arithmetic takes (or is not a number).
std::optional<SoftwareCorner> softwareCorner(const SDL_Vertex& vertex, int textureWidth, int textureHeight);

// Whether the renderer computes every texel of the triangle without overflowing.
bool rasterisesSafely(const SoftwareCorner& a, const SoftwareCorner& b, const SoftwareCorner& c);

// Appends the triangles `indices` (which count from `vertices`, `vertexCount` of them) of one textured command to a run
// for the software renderer on a target that size: as they are when every one of them is drawn
// safely, else each cut evenly into as many smaller ones as that takes, every small one with
// corners of its own (so that the renderer never takes two of them for a rectangle). Parts that
// lie wholly off the target go. False when some part on the target could not be made safe and
// was left out.
bool appendSoftwareTriangles(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                             int textureWidth, int textureHeight, int targetWidth, int targetHeight,
                             std::vector<SDL_Vertex>& runVertices, std::vector<int>& runIndices);

} // namespace engine::render
