// Rendering texts into textures and dropping the ones no longer shown.
#include "engine/render/text_cache.h"

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"

namespace engine::render {

TextCache::~TextCache() {
    clear(true);
    // Fonts outlive nothing else here, but SDL_ttf may already be shut down at process exit.
    if (TTF_WasInit() != 0) {
        for (auto& [key, handle] : fonts)
            TTF_CloseFont(handle);
    }
}

TTF_Font* TextCache::font(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    const auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    if (failedFonts.count(key) != 0) return nullptr;
    // SDL_ttf sizes are points at 72 dpi, so a point is a pixel, as the label measured it.
    TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
    if (opened == nullptr) {
        log("Render: cannot open the font '%s' at %d px: %s", path.c_str(), pixelSize, TTF_GetError());
        failedFonts.insert(key);
        return nullptr;
    }
    fonts.emplace(key, opened);
    return opened;
}

const TextCache::Entry* TextCache::get(SDL_Renderer* renderer, const std::string& fontPath, int pixelSize,
                                       const std::string& text, unsigned long long frame) {
    if (text.empty() || fontPath.empty() || pixelSize < 1) return nullptr;
    std::string key = fontPath;
    key += '\0';
    key += std::to_string(pixelSize);
    key += '\0';
    key += text;
    const auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.lastUsedFrame = frame;
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    TTF_Font* face = font(fontPath, pixelSize);
    if (face == nullptr) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // Lines break only at the text's own newlines, as the label measured them.
    SDL_Surface* rendered = text.find('\n') == std::string::npos
                                ? TTF_RenderUTF8_Blended(face, text.c_str(), white)
                                : TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, 0);
    Entry entry;
    entry.lastUsedFrame = frame;
    if (rendered == nullptr) {
        log("Render: cannot render the text '%s': %s", text.c_str(), TTF_GetError());
    } else {
        entry.texture = SDL_CreateTextureFromSurface(renderer, rendered);
        entry.width = rendered->w;
        entry.height = rendered->h;
        SDL_FreeSurface(rendered);
        if (entry.texture != nullptr) {
            prepareTexture(entry.texture);
            ++made;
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
