// Tidying a region of rectangles before it is drawn rectangle by rectangle: a rectangle inside
// another is drawn twice for nothing, and two that overlap much cost less as their bounding box.
#pragma once

#include <vector>

#include <SDL.h>

namespace engine::render {

// The pixels a rectangle holds, as a sum that cannot overflow.
inline long long areaOf(const SDL_Rect& rect) { return static_cast<long long>(rect.w) * rect.h; }

// Whether every pixel of `inner` lies in `outer`.
inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Replaces every two rectangles whose bounding box holds no more pixels than the two together by
// that box, until no two are left so (a rectangle inside another goes into it). The region covers
// at least the pixels it covered, and never more pixels are drawn for it than before.
void mergeRegion(std::vector<SDL_Rect>& region);

} // namespace engine::render
