// Sheet textures by file path: each picture is read once with SDL_image and kept as a texture of
// one renderer, linear filtered, with normal alpha blending. Owns those textures.
#pragma once

#include <string>
#include <unordered_map>

#include <SDL.h>

namespace engine::render {

class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr; // null when the file could not be read
        int width = 0;
        int height = 0;
    };

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache() { clear(true); }

    // The texture of a picture file, loaded on first use. A file that cannot be read is logged
    // once and gives a texture that is null from then on.
    const Texture& get(SDL_Renderer* renderer, const std::string& path);
    // Forgets every texture; destroys them too unless their renderer already took them with it.
    void clear(bool destroy);
    std::size_t size() const { return textures.size(); }

private:
    std::unordered_map<std::string, Texture> textures;
};

// Linear filtering and normal alpha blending, as every texture the renderer draws uses.
void prepareTexture(SDL_Texture* texture);

} // namespace engine::render
