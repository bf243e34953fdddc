// Label textures: each text is drawn once per font, size and ink colour from the same shaping run
// that measured the label (engine::FontCache), exactly the label's size, its texels the ink with the
// coverage as alpha. A label in a steady colour gets its own ink and draws untinted; one whose
// colour is changing uses white and tints by vertex colour. A texture unused for a while is
// dropped, so a label counting up keeps only its recent texts. Owns the textures.
#pragma once

#include <string>
#include <unordered_map>

#include <SDL.h>

#include "engine/core/types.h"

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
    // text, a font that cannot be opened (logged once per font), or a text that cannot be drawn
    // (logged once while it stays in use).
    const Entry* get(SDL_Renderer* renderer, const std::string& fontPath, int pixelSize, const std::string& text,
                     unsigned long long frame, const engine::Color3B& ink = engine::Color3B{255, 255, 255});
    // Drops the textures not used in the last `idleFrames` frames.
    void evictIdle(unsigned long long frame, unsigned long long idleFrames);
    // Forgets every texture; destroys them too unless their renderer already took them with it.
    void clear(bool destroy);

    std::size_t size() const { return entries.size(); }
    // How many textures were made so far, for tests that check reuse.
    std::size_t texturesMade() const { return made; }

private:
    std::unordered_map<std::string, Entry> entries;
    std::size_t made = 0;
};

} // namespace engine::render
