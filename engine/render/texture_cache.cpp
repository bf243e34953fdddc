// Loading sheet pictures into textures, once per path.
#include "engine/render/texture_cache.h"

#include "engine/core/log.h"

#include <SDL_image.h>

namespace engine::render {

void prepareTexture(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

const TextureCache::Texture& TextureCache::get(SDL_Renderer* renderer, const std::string& path) {
    const auto found = textures.find(path);
    if (found != textures.end()) return found->second;
    Texture loaded;
    if (SDL_Surface* picture = IMG_Load(path.c_str())) {
        loaded.texture = SDL_CreateTextureFromSurface(renderer, picture);
        if (loaded.texture == nullptr) {
            log("Render: cannot make a texture of '%s': %s", path.c_str(), SDL_GetError());
        } else {
            loaded.width = picture->w;
            loaded.height = picture->h;
            prepareTexture(loaded.texture);
        }
        SDL_FreeSurface(picture);
    } else {
        log("Render: cannot read the picture '%s': %s", path.c_str(), IMG_GetError());
    }
    return textures.emplace(path, loaded).first->second;
}

void TextureCache::clear(bool destroy) {
    if (destroy) {
        for (auto& [path, entry] : textures)
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
    textures.clear();
}

} // namespace engine::render
