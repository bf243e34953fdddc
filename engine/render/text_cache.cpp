// Rendering texts into textures and dropping the ones no longer shown.
#include "engine/render/text_cache.h"

#include "engine/core/font.h"
#include "engine/core/log.h"
#include "engine/render/texture_cache.h"

#include <cstdint>

namespace engine::render {

namespace {

// The coverage as pixels of the ink colour whose alpha is the coverage; null when SDL cannot hold
// it. Uncovered texels carry the ink too, so filtering between texels never mixes in another colour.
SDL_Surface* inkSurface(const TextBitmap& bitmap, const engine::Color3B& ink) {
    const std::uint32_t colour = (std::uint32_t{ink.r} << 16) | (std::uint32_t{ink.g} << 8) | std::uint32_t{ink.b};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bitmap.width, bitmap.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
        const std::uint8_t* coverage =
            bitmap.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x)
            row[x] = (static_cast<std::uint32_t>(coverage[x]) << 24) | colour;
    }
    return surface;
}

} // namespace

TextCache::~TextCache() { clear(true); }

const TextCache::Entry* TextCache::get(SDL_Renderer* renderer, const std::string& fontPath, int pixelSize,
                                       const std::string& text, unsigned long long frame, const engine::Color3B& ink) {
    if (text.empty() || fontPath.empty() || pixelSize < 1) return nullptr;
    std::string key = fontPath;
    key += '\0';
    key += std::to_string(pixelSize);
    key += '\0';
    key += static_cast<char>(ink.r);
    key += static_cast<char>(ink.g);
    key += static_cast<char>(ink.b);
    key += text;
    const auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.lastUsedFrame = frame;
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    Entry entry;
    entry.lastUsedFrame = frame;
    // The font cache logs a font that cannot be opened, once.
    if (engine::FontCache::getInstance().getFont(fontPath) != nullptr) {
        const TextBitmap bitmap = engine::FontCache::getInstance().render(fontPath, text, pixelSize);
        SDL_Surface* surface = bitmap.coverage.empty() ? nullptr : inkSurface(bitmap, ink);
        if (bitmap.coverage.empty()) {
            log("Render: the text '%.80s' at %d px is too large to draw (%d x %d px)", text.c_str(), pixelSize,
                bitmap.width, bitmap.height);
        } else if (surface == nullptr) {
            log("Render: cannot hold the text '%.80s' in a picture: %s", text.c_str(), SDL_GetError());
        } else {
            entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture != nullptr) {
                prepareTexture(entry.texture);
                ++made;
            } else {
                log("Render: cannot make a texture of the text '%.80s': %s", text.c_str(), SDL_GetError());
            }
        }
    }
    // A failed text is remembered too, so it is not tried again every frame until it goes idle.
    const Entry& stored = entries.emplace(std::move(key), entry).first->second;
    return stored.texture != nullptr ? &stored : nullptr;
}

void TextCache::evictIdle(unsigned long long frame, unsigned long long idleFrames) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsedFrame > idleFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::clear(bool destroy) {
    if (destroy) {
        for (auto& [key, entry] : entries)
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
    entries.clear();
}

} // namespace engine::render
