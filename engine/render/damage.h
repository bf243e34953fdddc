// What changed between two recorded frames, as a region of the target to draw again: the boxes of
// the commands one frame has and the other has not, and of those drawn in another order (less
// those hidden in both frames under what an unchanged command above them sets by itself), grown
// until every command that touches the region lies inside it whole. Drawing that region from the
// clear colour with every command that touches it then gives, pixel for pixel, what drawing the
// whole frame would, and the pixels outside it are already right. Where a picture of the frame's
// first commands is kept, the region need only take in the commands above those: it is restored
// from that picture and the rest drawn over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/render/geometry_batch.h"

namespace engine::render {

struct Damage {
    // The rectangles to draw again, inside the target; empty when nothing changed.
    std::vector<SDL_Rect> region;
    // The sum of their areas: overlaps count twice, so the share that makes a whole frame cheaper
    // is reached early rather than late.
    long long area = 0;
    // The sum of the areas (inside the target) of the commands that touch the region, all of
    // which are drawn again: with `area`, what drawing the region costs.
    long long drawnArea = 0;
};

class DamageFinder {
public:
    // More rectangles than this and the whole frame is drawn: the region has stopped saving work.
    static constexpr std::size_t kMaxRectangles = 64;

    // The region to draw again to turn `before` into `after` on a target that still holds
    // `before`, found in two steps. First the boxes that changed; false when the whole frame must
    // be drawn (other colours or none to start from, another size).
    bool compare(const GeometryBatch::Recording& before, const GeometryBatch::Recording& after);
    // How many of the first commands the two frames compared have the same, in the same places.
    std::size_t samePrefix() const { return prefix; }
    // Then the region those boxes make once grown over the commands of `after` from `first` on
    // (the ones below come from elsewhere); none when it would cover more than `wholeShare` of the
    // target or hold too many rectangles. Call after compare() with the same `after`.
    std::optional<Damage> grow(const GeometryBatch::Recording& after, std::size_t first, double wholeShare = 0.7);
    // Or, for a renderer that draws each command clipped to the region's rectangles, the boxes
    // alone, `drawnArea` counting each command's part inside each rectangle it touches; none when
    // they cover more than `wholeShare` of the target or are too many. Call after compare().
    // `missed` adds the changes of frames the target's picture is behind (a window's older back
    // buffer), drawn again the same way.
    std::optional<Damage> changedOnly(const GeometryBatch::Recording& after, double wholeShare = 0.7,
                                      const std::vector<SDL_Rect>& missed = {}) const;

private:
    // Adds the part of `box` inside the target to the region, unless a rectangle there holds it;
    // says whether it did.
    bool addBox(const SDL_Rect& box);

    Damage damage;
    std::vector<SDL_Rect> changedBoxes; // what compare() found, before growing
    std::size_t prefix = 0;
    int width = 0;
    int height = 0;
    // Reused from frame to frame.
    std::vector<std::int64_t> matchedBefore; // for each command after: the one before it equals, or -1
    std::vector<char> usedBefore;
    std::vector<char> inRegion;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> digestsBefore;
    std::vector<std::uint32_t> tails;        // longest increasing run: the last of each length
    std::vector<std::int64_t> previousInRun; // the one before each in its run, -1 for none
    std::vector<char> keptInOrder;
    // Commands kept in order whose `covers` is not empty, with their places in both frames.
    struct Coverer {
        std::uint32_t after = 0;
        std::uint32_t before = 0;
        SDL_Rect covers{};
    };
    std::vector<Coverer> coverers;
};

} // namespace engine::render
