// Gathers triangles that share a texture (or none) and hands them to SDL_RenderGeometry in one
// call, keeping drawing order: a change of texture sends what was gathered first.
#pragma once

#include <vector>

#include <SDL.h>

namespace engine::render {

class GeometryBatch {
public:
    // Starts gathering for a renderer; anything still gathered for another one is dropped.
    void begin(SDL_Renderer* target);
    // Corners in order around a parallelogram (top-left, top-right, bottom-right, bottom-left of
    // the picture), all of one colour.
    void addQuad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
    // A fan around vertices[0]: triangles (0, i, i + 1), closed back to vertex 1.
    void addClosedFan(const std::vector<SDL_Vertex>& vertices);
    // Sends what was gathered.
    void flush();

private:
    void use(SDL_Texture* next);

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool reportedFailure = false; // said once, not every frame
};

} // namespace engine::render
