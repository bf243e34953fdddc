// Merging a region's rectangles: what it covered stays covered, no more pixels are drawn than
// before, a rectangle inside another goes, and rectangles far apart stay apart.
#include "engine/render/region.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using engine::render::mergeRegion;

std::set<std::pair<int, int>> pixelsOf(const std::vector<SDL_Rect>& region) {
    std::set<std::pair<int, int>> pixels;
    for (const SDL_Rect& rect : region)
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x)
                pixels.emplace(x, y);
    return pixels;
}

long long drawnArea(const std::vector<SDL_Rect>& region) {
    long long area = 0;
    for (const SDL_Rect& rect : region)
        area += static_cast<long long>(rect.w) * rect.h;
    return area;
}

TEST(MergeRegion, CoversWhatItCoveredDrawsNoMoreAndDropsWhatLiesInside) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> region;
        std::size_t left;
    };
    const Case cases[] = {
        // A banner's old box inside its new one, as a slide that grows into view gives.
        {"inside", {{0, 0, 54, 5}, {0, 0, 54, 8}}, 1},
        {"far apart", {{0, 0, 10, 10}, {40, 40, 10, 10}}, 2},
        // Two halves of a square side by side: their box is exactly both.
        {"side by side", {{0, 0, 10, 20}, {10, 0, 10, 20}}, 1},
        // Crossing bars: their box holds far more than the two.
        {"crossing", {{0, 20, 50, 4}, {20, 0, 4, 50}}, 2},
        // A chain that merges step by step: the first two, then the third into their box.
        {"chain", {{0, 0, 10, 10}, {5, 0, 10, 10}, {0, 5, 15, 10}}, 1},
        {"empty", {}, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<SDL_Rect> merged = each.region;
        mergeRegion(merged);
        EXPECT_EQ(merged.size(), each.left);
        const std::set<std::pair<int, int>> before = pixelsOf(each.region);
        const std::set<std::pair<int, int>> after = pixelsOf(merged);
        for (const std::pair<int, int>& pixel : before)
            ASSERT_EQ(after.count(pixel), 1u) << "lost " << pixel.first << ", " << pixel.second;
        EXPECT_LE(drawnArea(merged), drawnArea(each.region));
    }
}

} // namespace
