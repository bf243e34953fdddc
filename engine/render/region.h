// Tidying a region of rectangles before it is drawn rectangle by rectangle: a rectangle inside
// another is drawn twice for nothing, and two that overlap much cost less as their bounding box.
#pragma once

#include <vector>

#include <SDL.h>

namespace engine::render {

// Replaces every two rectangles whose bounding box holds no more pixels than the two together by
// that box, until no two are left so (a rectangle inside another goes into it). The region covers
// at least the pixels it covered, and never more pixels are drawn for it than before.
void mergeRegion(std::vector<SDL_Rect>& region);

} // namespace engine::render
