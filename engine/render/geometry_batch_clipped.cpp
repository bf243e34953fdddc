// Sending the commands of a region one rectangle at a time, each clipped to its rectangle: for
// renderers whose clipping is exact, so that the region need not take in whole commands.
#include "engine/render/geometry_batch.h"
#include "engine/render/region.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// The pixels an opaque upright quad sets whatever lies under it: those whose square lies inside
// it whole, so that their centres are inside whichever way an edge is rounded; or those its
// picture's opaque core sets. Empty for any other command.
SDL_Rect coveredWhole(const GeometryBatch::Recording& recording, const GeometryBatch::Command& command) {
    if (command.covers.w > 0 && command.covers.h > 0) return command.covers;
    if (!command.opaque || command.clipped || command.vertexCount != 4) return SDL_Rect{0, 0, 0, 0};
    const SDL_Vertex* corner = &recording.vertices[command.firstVertex];
    const bool upright = corner[0].position.y == corner[1].position.y && corner[2].position.y == corner[3].position.y &&
                         corner[0].position.x == corner[3].position.x && corner[1].position.x == corner[2].position.x;
    if (!upright) return SDL_Rect{0, 0, 0, 0};
    // The command's box bounds the quad, so these fit in an int.
    const float left = std::ceil(std::fmin(corner[0].position.x, corner[1].position.x));
    const float right = std::floor(std::fmax(corner[0].position.x, corner[1].position.x));
    const float top = std::ceil(std::fmin(corner[0].position.y, corner[2].position.y));
    const float bottom = std::floor(std::fmax(corner[0].position.y, corner[2].position.y));
    if (!(left < right && top < bottom)) return SDL_Rect{0, 0, 0, 0};
    SDL_Rect inside{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
    SDL_Rect within{};
    if (SDL_IntersectRect(&inside, &command.bounds, &within) == SDL_FALSE) return SDL_Rect{0, 0, 0, 0};
    return within;
}

} // namespace

void GeometryBatch::flushClipped(const std::vector<SDL_Rect>& region) {
    if (renderer == nullptr) return;
    for (const SDL_Rect& part : region) {
        // The commands that touch the rectangle, last first, leaving out those whose pixels in it
        // a later opaque quad sets again by itself; and the largest part of the rectangle such a
        // quad sets, which needs no clear colour under it.
        pickedCommands.clear();
        setWhole.clear();
        SDL_Rect covered{0, 0, 0, 0};
        for (std::uint32_t i = static_cast<std::uint32_t>(recorded.commands.size()); i-- > 0;) {
            const Command& command = recorded.commands[i];
            SDL_Rect touched{};
            if (SDL_IntersectRect(&command.bounds, &part, &touched) == SDL_FALSE) continue;
            const bool hidden = std::any_of(setWhole.begin(), setWhole.end(),
                                            [&](const SDL_Rect& cover) { return contains(cover, touched); });
            if (hidden) continue;
            pickedCommands.push_back(i);
            SDL_Rect inPart{};
            const SDL_Rect whole = coveredWhole(recorded, command);
            if (SDL_IntersectRect(&whole, &part, &inPart) == SDL_TRUE) {
                setWhole.push_back(inPart);
                if (areaOf(inPart) > areaOf(covered)) covered = inPart;
            }
        }
        std::reverse(pickedCommands.begin(), pickedCommands.end());
        if (recorded.clear) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, recorded.clear->r, recorded.clear->g, recorded.clear->b,
                                   recorded.clear->a);
            if (covered.w <= 0 || covered.h <= 0) {
                SDL_RenderFillRect(renderer, &part);
            } else {
                // The rectangle round the covered part: the bands above and below it, and beside it.
                const int partRight = part.x + part.w;
                const int partBottom = part.y + part.h;
                const int coveredRight = covered.x + covered.w;
                const int coveredBottom = covered.y + covered.h;
                const SDL_Rect bands[4] = {
                    {part.x, part.y, part.w, covered.y - part.y},
                    {part.x, coveredBottom, part.w, partBottom - coveredBottom},
                    {part.x, covered.y, covered.x - part.x, covered.h},
                    {coveredRight, covered.y, partRight - coveredRight, covered.h},
                };
                for (const SDL_Rect& band : bands)
                    if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer, &band);
            }
        }
        scissor = &part;
        send(pickedCommands);
        scissor = nullptr;
    }
}

} // namespace engine::render
