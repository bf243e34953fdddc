// Label textures: each text is rendered once per font and size with SDL_ttf, in white, so that a
// label's colour, tint and opacity go into the vertex colours; a texture unused for a while is
// dropped, so a label counting up keeps only its recent texts. Owns the textures and open fonts.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine::render {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        unsigned long long lastUsedFrame = 0;
    };

    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // The texture for a text, made on first use and marked used in this frame. Null for empty
    // text, a font that cannot be opened (logged once per font and size) or a failed render.
    const Entry* get(SDL_Renderer* renderer, const std::string& fontPath, int pixelSize, const std::string& text,
                     unsigned long long frame);
    // Drops the textures not used in the last `idleFrames` frames.
    void evictIdle(unsigned long long frame, unsigned long long idleFrames);
    // Forgets every texture; destroys them too unless their renderer already took them with it.
    void clear(bool destroy);

    std::size_t size() const { return entries.size(); }
    // How many textures were made so far, for tests that check reuse.
    std::size_t texturesMade() const { return made; }

private:
    TTF_Font* font(const std::string& path, int pixelSize);

    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::pair<std::string, int>> failedFonts;
    std::unordered_map<std::string, Entry> entries;
    std::size_t made = 0;
};

} // namespace engine::render
