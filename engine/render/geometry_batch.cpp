// Batching triangles per texture.
#include "engine/render/geometry_batch.h"

#include "engine/core/log.h"

#include <cmath>
#include <iterator>

namespace engine::render {

void GeometryBatch::begin(SDL_Renderer* target) {
    renderer = target;
    texture = nullptr;
    vertices.clear();
    indices.clear();
}

void GeometryBatch::use(SDL_Texture* next) {
    if (next != texture) {
        flush();
        texture = next;
    }
}

void GeometryBatch::addQuad(SDL_Texture* quadTexture, const SDL_Vertex (&corners)[4]) {
    use(quadTexture);
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
    // SDL's software renderer copies two triangles that make an upright rectangle as one
    // rectangle, and then ignores a picture turned a quarter within it (a sprite turned a quarter
    // on screen would come out mirrored). Such a quad goes as four triangles round its middle,
    // which no renderer takes for a rectangle. Sheet frames lie upright in their textures, so a
    // sprite that is not turned on screen is always the exact rectangle copy.
    const float alongU = std::fabs(corners[1].tex_coord.x - corners[0].tex_coord.x);
    const float alongV = std::fabs(corners[1].tex_coord.y - corners[0].tex_coord.y);
    if (alongV <= alongU) {
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(first + corner);
        return;
    }
    // The middle of a diagonal is the middle of the quad, on screen and in the picture.
    SDL_Vertex middle = corners[0];
    middle.position.x = (corners[0].position.x + corners[2].position.x) / 2.0f;
    middle.position.y = (corners[0].position.y + corners[2].position.y) / 2.0f;
    middle.tex_coord.x = (corners[0].tex_coord.x + corners[2].tex_coord.x) / 2.0f;
    middle.tex_coord.y = (corners[0].tex_coord.y + corners[2].tex_coord.y) / 2.0f;
    vertices.push_back(middle);
    const int centre = first + 4;
    for (int corner = 0; corner < 4; ++corner) {
        indices.push_back(centre);
        indices.push_back(first + corner);
        indices.push_back(first + (corner + 1) % 4);
    }
}

void GeometryBatch::addClosedFan(const std::vector<SDL_Vertex>& fan) {
    if (fan.size() < 3) return;
    use(nullptr);
    const int first = static_cast<int>(vertices.size());
    const int rim = static_cast<int>(fan.size()) - 1;
    vertices.insert(vertices.end(), fan.begin(), fan.end());
    for (int i = 0; i < rim; ++i) {
        indices.push_back(first);
        indices.push_back(first + 1 + i);
        indices.push_back(first + 1 + (i + 1) % rim);
    }
}

void GeometryBatch::flush() {
    if (renderer != nullptr && !indices.empty()) {
        if (SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size())) != 0 &&
            !reportedFailure) {
            reportedFailure = true;
            log("Render: SDL_RenderGeometry failed: %s", SDL_GetError());
        }
    }
    vertices.clear();
    indices.clear();
}

} // namespace engine::render
