// Sending the commands of a region one rectangle at a time, each clipped to its rectangle: for
// renderers whose clipping is exact, so that the region need not take in whole commands.
#include "engine/render/geometry_batch.h"

namespace engine::render {

void GeometryBatch::flushClipped(const std::vector<SDL_Rect>& region) {
    if (renderer == nullptr) return;
    for (const SDL_Rect& part : region) {
        if (recorded.clear) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, recorded.clear->r, recorded.clear->g, recorded.clear->b,
                                   recorded.clear->a);
            SDL_RenderFillRect(renderer, &part);
        }
        pickedCommands.clear();
        for (std::uint32_t i = 0; i < recorded.commands.size(); ++i)
            if (SDL_HasIntersection(&recorded.commands[i].bounds, &part) == SDL_TRUE) pickedCommands.push_back(i);
        scissor = &part;
        send(pickedCommands);
        scissor = nullptr;
    }
}

} // namespace engine::render
