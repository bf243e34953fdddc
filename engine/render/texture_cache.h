// Sheet textures by file path, ready for drawing frames texel for texel: each picture is read once
// (a PNG, nothing else, checked from its header first), straight into its texture's own texels
// where the renderer keeps them in memory; every upright frame gets a ring of its own edge texels
// in the free space round it, and the frames that cannot (turned ones, or ones packed too tightly)
// are copied upright, each with such a ring, into one more texture of the sheet. Linear filtering
// then never reaches a texel of another frame, and every frame is drawn as an upright rectangle of
// whole texels. Owns those textures.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/core/sprite_frame.h"
#include "engine/render/picture_header.h"

namespace engine::render {

class TextureCache {
public:
    // The largest picture side read; larger ones are refused from their header, before decoding.
    static constexpr int kMaxSide = kMaxPictureSide;
    // How many times over the frames prepared for one picture may cover it, counting overlaps:
    // packed frames cover it at most once (twice with a frame for the whole picture besides); the
    // rest of a sheet that claims more is left out. This also bounds the copies of frames that
    // cannot stay in place to twice the picture.
    static constexpr int kFrameCover = 2;

    // What preparing the last sheet did: the distinct frames it made ready, those it left out
    // (outside the picture, or past kFrameCover), and the texels its passes over frames visited,
    // which stays within a small multiple of the picture's own.
    struct Preparation {
        std::size_t framesPrepared = 0;
        std::size_t framesLeftOut = 0;
        std::size_t texelsVisited = 0;
    };

    // Where a frame's upright picture lies: its top-left texel in a texture of that size. Opaque
    // when every texel of the frame is, so that it can be drawn without blending. `core`, in the
    // texture's texels, is a rectangle of the frame every texel of which is opaque (empty when it
    // found none worth knowing): what lies under it never shows (a panel with rounded corners).
    struct Placement {
        SDL_Texture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        int x = 0;
        int y = 0;
        bool opaque = false;
        SDL_Rect core{0, 0, 0, 0};
    };

    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache() { clear(true); }

    // The frame's picture, its sheet loaded on first use with every frame the sprite-frame cache
    // knows of it. A frame that came later is made room for by loading the sheet again. Null when
    // the picture cannot be read or is not a regular file holding a PNG (logged once), or the frame
    // does not lie inside it or is past what it can hold (logged once per sheet).
    const Placement* place(SDL_Renderer* renderer, const SpriteFrame& frame);
    // Forgets every texture; destroys them too unless their renderer already took them with it.
    void clear(bool destroy);
    // Destroys the textures of sheets loaded again since the last call; call when nothing drawn
    // with them is still waiting to be sent. Returns how many went.
    std::size_t releaseReplaced();
    // Sheets held, and the bytes of texels their textures hold.
    std::size_t size() const { return sheets.size(); }
    std::size_t texelBytes() const;
    const Preparation& lastPreparation() const { return preparation; }

private:
    // A frame as the sheet's preparation sees it: its stored area and whether it is turned.
    using FrameKey = std::tuple<int, int, int, int, bool>;
    struct Sheet {
        bool readable = false;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        SDL_Texture* upright = nullptr; // the copied frames; null when none needed copying
        int uprightWidth = 0;
        int uprightHeight = 0;
        std::map<FrameKey, Placement> placements; // null texture: left out (reported)
    };

    Sheet load(SDL_Renderer* renderer, const std::string& path, const SpriteFrame& wanted);

    std::unordered_map<std::string, Sheet> sheets;
    std::vector<SDL_Texture*> replaced;
    Preparation preparation;
};

// Linear filtering and normal alpha blending, as every texture the renderer draws uses.
void prepareTexture(SDL_Texture* texture);

} // namespace engine::render
