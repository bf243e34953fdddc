// Merging the rectangles of a region pairwise into their bounding boxes.
#include "engine/render/region.h"

namespace engine::render {

void mergeRegion(std::vector<SDL_Rect>& region) {
    // Each merge leaves one rectangle fewer, so this ends after at most region.size() merges.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < region.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < region.size() && !merged; ++j) {
                SDL_Rect box{};
                SDL_UnionRect(&region[i], &region[j], &box);
                if (areaOf(box) > areaOf(region[i]) + areaOf(region[j])) continue;
                region[i] = box;
                region.erase(region.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

} // namespace engine::render
