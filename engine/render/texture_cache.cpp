// Preparing sheet pictures for drawing: reading them once per path, the edge ring round each frame
// in the free space of its sheet, and the upright copies of the frames that cannot stay in place.
#include "engine/render/texture_cache.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/picture_decoder.h"
#include "engine/render/picture_header.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace engine::render {

namespace {

// Every surface prepared here holds four bytes a texel, so a texel moves as one 32-bit value.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;

std::uint32_t texelAt(const SDL_Surface* surface, int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                sizeof(value));
    return value;
}

void setTexel(SDL_Surface* surface, int x, int y, std::uint32_t value) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                &value, sizeof(value));
}

// Calls visit(x, y) for each texel of the one-texel ring round a width by height area at left, top.
template <typename Visit> void forEachRingTexel(int left, int top, int width, int height, Visit visit) {
    for (int x = left - 1; x <= left + width; ++x) {
        visit(x, top - 1);
        visit(x, top + height);
    }
    for (int y = top; y < top + height; ++y) {
        visit(left - 1, y);
        visit(left + width, y);
    }
}

// Repeats the edge texels of the width by height area at left, top into the ring round it (each
// corner texel into the corner outside it), leaving out ring texels beyond the surface: linear
// filtering that reaches past a frame's edge then finds that edge again.
void extrude(SDL_Surface* surface, int left, int top, int width, int height) {
    forEachRingTexel(left, top, width, height, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
        setTexel(surface, x, y,
                 texelAt(surface, std::clamp(x, left, left + width - 1), std::clamp(y, top, top + height - 1)));
    });
}

// The texels of one texture while it is prepared. The software renderer keeps a texture as a
// plain surface, which a streaming texture hands out when locked: there the picture is decoded and
// its frames ringed in the texture's own pixels, so it is never held twice. A texture that lives
// in a driver (GL) needs texels of its own to upload from; those are a surface, let go as soon as
// the texture is made of it.
class TexelCanvas {
public:
    TexelCanvas(SDL_Renderer* renderer, int width, int height, bool clear) : renderer(renderer) {
        if (inTexture(renderer)) {
            texture = SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
            void* texels = nullptr;
            int pitch = 0;
            if (texture == nullptr || SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return;
            locked = true;
            surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(texels, width, height, 32, pitch, kFormat));
            // A locked texture holds whatever it held: texels left free must be clear, as a new
            // surface's are.
            if (surface && clear)
                std::memset(texels, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
        } else {
            surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat));
        }
    }
    // Texels decoded into a surface of their own, for a texture that lives in a driver.
    TexelCanvas(SDL_Renderer* renderer, SurfacePtr decoded) : renderer(renderer), surface(std::move(decoded)) {}
    TexelCanvas(const TexelCanvas&) = delete;
    TexelCanvas& operator=(const TexelCanvas&) = delete;
    ~TexelCanvas() {
        surface.reset();
        if (locked) SDL_UnlockTexture(texture);
        if (texture != nullptr) SDL_DestroyTexture(texture);
    }

    // RGBA32 texels to prepare; null when there was no room for them (SDL_GetError says why).
    SDL_Surface* texels() const { return surface.get(); }
    // The texture of the texels, which the caller then owns; the texels are gone. Null when it
    // cannot be made.
    SDL_Texture* finish() {
        if (!surface) return nullptr;
        SDL_Texture* made = nullptr;
        if (locked) {
            surface.reset();
            SDL_UnlockTexture(texture);
            locked = false;
            std::swap(made, texture);
        } else {
            made = SDL_CreateTextureFromSurface(renderer, surface.get());
            surface.reset();
        }
        if (made != nullptr) prepareTexture(made);
        return made;
    }

    // Whether the renderer's textures are surfaces in memory, decoded into where they lie.
    static bool inTexture(SDL_Renderer* drawer) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(drawer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return false;
        // Only a format the renderer keeps as it is: any other would be converted from a copy.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == kFormat) return true;
        return false;
    }

private:
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool locked = false;
    SurfacePtr surface;
};

// Sheet pictures are PNGs, read through the asset seam (on a phone they are inside the package,
// which has no file paths; a device or pipe is never opened). Only bytes whose header declares a PNG
// the renderer can draw reach a decoder, so other bytes under a picture's name never meet SDL_image's
// other readers (markup, old bitmap formats), and a huge picture is refused before its pixels take
// memory. The texels go straight into the canvas; the file's bytes are let go once decoded. Null,
// with one line logged, when the picture cannot be read.
std::unique_ptr<TexelCanvas> readPicture(SDL_Renderer* renderer, const std::string& path) {
    std::unique_ptr<TexelCanvas> canvas;
    std::string problem;
    {
        const AssetRead bytes = readAsset(path);
        std::optional<PictureSize> size;
        if (!bytes.bytes) {
            problem = bytes.problem;
        } else {
            size = readPictureHeader(*bytes.bytes, problem);
        }
        if (size && !kDecodesIntoRows && !TexelCanvas::inTexture(renderer)) {
            // SDL_image's reader alone, for a texture in a driver: the surface it decodes into is
            // the one uploaded, never copied into another first.
            if (SurfacePtr decoded = decodePictureSurface(*bytes.bytes, *size, problem))
                canvas = std::make_unique<TexelCanvas>(renderer, std::move(decoded));
        } else if (size) {
            canvas = std::make_unique<TexelCanvas>(renderer, size->width, size->height, false);
            const SDL_Surface* texels = canvas->texels();
            if (texels == nullptr) {
                log("Render: no room for the picture '%s': %s", path.c_str(), SDL_GetError());
                return nullptr;
            }
            if (decodePicture(*bytes.bytes, *size, static_cast<std::uint8_t*>(texels->pixels), texels->pitch,
                              problem) == Decoded::kFailed) {
                canvas.reset();
            }
        }
    }
    if (!canvas) log("Render: cannot read the picture '%s': %s", path.c_str(), problem.c_str());
    return canvas;
}

// Whether every texel of the area has full alpha (the fourth byte of an RGBA32 texel).
bool opaqueArea(const SDL_Surface* surface, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = left; x < left + width; ++x)
            if (row[static_cast<std::ptrdiff_t>(x) * 4 + 3] != 255) return false;
    }
    return true;
}

// A rectangle of the area every texel of which has full alpha, found cheaply: the opaque run of
// the middle row and of the middle column make its first guess, which is then trimmed on every
// side until it holds, or given up. Empty for small areas (they hide little) and for one whose
// middle is not opaque. Adds the texels looked at to `visited`.
SDL_Rect opaqueCore(const SDL_Surface* surface, int left, int top, int width, int height, std::size_t& visited) {
    constexpr int kSmallest = 24;
    const SDL_Rect none{0, 0, 0, 0};
    if (width < kSmallest || height < kSmallest) return none;
    const auto alpha = [&](int x, int y) {
        return static_cast<const std::uint8_t*>(
            surface->pixels)[static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(x) * 4 + 3];
    };
    const int middleX = left + width / 2;
    const int middleY = top + height / 2;
    if (alpha(middleX, middleY) != 255) return none;
    int x0 = middleX;
    int x1 = middleX + 1;
    int y0 = middleY;
    int y1 = middleY + 1;
    while (x0 > left && alpha(x0 - 1, middleY) == 255)
        --x0;
    while (x1 < left + width && alpha(x1, middleY) == 255)
        ++x1;
    while (y0 > top && alpha(middleX, y0 - 1) == 255)
        --y0;
    while (y1 < top + height && alpha(middleX, y1) == 255)
        ++y1;
    visited += static_cast<std::size_t>(width + height);
    // Each try trims a sixteenth, an eighth, then a quarter of the guess's size from every side.
    for (int trim = 0; trim <= 3; ++trim) {
        const int inX = trim == 0 ? 0 : (x1 - x0) >> (5 - trim);
        const int inY = trim == 0 ? 0 : (y1 - y0) >> (5 - trim);
        const SDL_Rect guess{x0 + inX, y0 + inY, x1 - x0 - 2 * inX, y1 - y0 - 2 * inY};
        if (guess.w < kSmallest / 2 || guess.h < kSmallest / 2) break;
        // The corners first: where a guess fails, it mostly fails there.
        const int right = guess.x + guess.w - 1;
        const int bottom = guess.y + guess.h - 1;
        if (alpha(guess.x, guess.y) != 255 || alpha(right, guess.y) != 255 || alpha(guess.x, bottom) != 255 ||
            alpha(right, bottom) != 255)
            continue;
        bool holds = true;
        for (int y = guess.y; holds && y <= bottom; ++y) {
            visited += static_cast<std::size_t>(guess.w);
            for (int x = guess.x; holds && x <= right; ++x)
                holds = alpha(x, y) == 255;
        }
        if (holds) return guess;
    }
    return none;
}

} // namespace

void prepareTexture(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

// --- Section: preparing a sheet ---

TextureCache::Sheet TextureCache::load(SDL_Renderer* renderer, const std::string& path, const SpriteFrame& wanted) {
    preparation = Preparation{};
    Sheet sheet;
    const std::unique_ptr<TexelCanvas> picture = readPicture(renderer, path);
    if (!picture) return sheet;
    SDL_Surface* pixels = picture->texels();
    const int width = pixels->w;
    const int height = pixels->h;
    const auto keyOf = [](const FrameTexels& texels) {
        return FrameKey{texels.x, texels.y, texels.storedWidth(), texels.storedHeight(), texels.rotated};
    };
    const auto inside = [&](const FrameTexels& texels) {
        return texels.width > 0 && texels.height > 0 && texels.x >= 0 && texels.y >= 0 &&
               texels.x + texels.storedWidth() <= width && texels.y + texels.storedHeight() <= height;
    };
    const auto area = [](const FrameTexels& texels) {
        return static_cast<std::size_t>(texels.width) * static_cast<std::size_t>(texels.height);
    };
    const auto ring = [](const FrameTexels& texels) {
        return 2u * (static_cast<std::size_t>(texels.width) + static_cast<std::size_t>(texels.height)) + 4u;
    };

    // The frames of this picture, each stored area once, and no more of them than the picture can
    // hold: a packer's frames do not overlap, so together they cover the picture at most once, and
    // everything below costs about their area. Frames past kFrameCover times the picture (a sheet
    // describing one area thousands of times over) are left out, so preparing a sheet never costs
    // more than a few passes over its picture.
    const std::size_t budget =
        static_cast<std::size_t>(kFrameCover) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t covered = 0;
    std::size_t outside = 0;
    std::size_t pastCover = 0;
    std::vector<FrameTexels> frames;
    std::vector<SpriteFrame> known = SpriteFrameCache::getInstance().framesOfPicture(path);
    known.push_back(wanted);
    for (const SpriteFrame& frame : known) {
        const FrameTexels texels = frame.texels();
        const FrameKey key = keyOf(texels);
        if (sheet.placements.count(key) != 0) continue;
        // A null texture stands for a frame left out, so that asking for it again reads nothing.
        sheet.placements[key] = Placement{};
        if (!inside(texels)) {
            if (outside++ == 0) {
                log("Render: the frame at {{%d,%d},{%d,%d}} does not lie inside the picture '%s' (%dx%d)", texels.x,
                    texels.y, texels.storedWidth(), texels.storedHeight(), path.c_str(), width, height);
            }
            continue;
        }
        if (area(texels) > budget - covered) {
            ++pastCover;
            continue;
        }
        covered += area(texels);
        frames.push_back(texels);
    }
    if (outside > 1) log("Render: %zu more frames do not lie inside the picture '%s'", outside - 1, path.c_str());
    if (pastCover > 0) {
        log("Render: the frames of '%s' cover its %dx%d texels more than %d times over; %zu frames are left out",
            path.c_str(), width, height, kFrameCover, pastCover);
    }
    preparation.framesPrepared = frames.size();
    preparation.framesLeftOut = outside + pastCover;

    // Which texels a frame or a ring already holds: one bit each, as the plan lives beside the
    // picture's texels while the sheet is prepared.
    std::vector<bool> taken(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    const auto at = [&](int x, int y) {
        return taken.begin() +
               static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x));
    };
    for (const FrameTexels& texels : frames) {
        for (int y = texels.y; y < texels.y + texels.storedHeight(); ++y)
            std::fill_n(at(texels.x, y), texels.storedWidth(), true);
        preparation.texelsVisited += area(texels);
    }

    // Upright frames whose ring is free keep their place; the ring is theirs from then on. The
    // others (turned, or packed with less than a texel to spare) are copied.
    std::vector<FrameTexels> copied;
    std::set<FrameKey> inPlace;
    for (const FrameTexels& texels : frames) {
        const FrameKey key = keyOf(texels);
        bool free = !texels.rotated;
        if (free) {
            forEachRingTexel(texels.x, texels.y, texels.width, texels.height, [&](int x, int y) {
                if (x >= 0 && y >= 0 && x < width && y < height && *at(x, y)) free = false;
            });
            preparation.texelsVisited += ring(texels);
        }
        if (!free) {
            copied.push_back(texels);
            continue;
        }
        forEachRingTexel(texels.x, texels.y, texels.width, texels.height, [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < width && y < height) *at(x, y) = true;
        });
        extrude(pixels, texels.x, texels.y, texels.width, texels.height);
        sheet.placements[key] =
            Placement{nullptr,
                      width,
                      height,
                      texels.x,
                      texels.y,
                      opaqueArea(pixels, texels.x, texels.y, texels.width, texels.height),
                      opaqueCore(pixels, texels.x, texels.y, texels.width, texels.height, preparation.texelsVisited)};
        inPlace.insert(key);
        preparation.texelsVisited += 2u * ring(texels) + area(texels);
    }

    // The plan of texel uses is done with: let go of it before any copy or texture is made.
    std::vector<bool>().swap(taken);

    // The copies go on shelves, tallest first, each picture with its ring, in a texture about as
    // wide as it is high.
    std::unique_ptr<TexelCanvas> upright;
    SDL_Surface* shelves = nullptr;
    std::vector<SDL_Point> places(copied.size());
    if (!copied.empty()) {
        std::vector<std::size_t> order(copied.size());
        double shelvedArea = 0.0;
        int widest = 0;
        for (std::size_t i = 0; i < copied.size(); ++i) {
            order[i] = i;
            shelvedArea += static_cast<double>(copied[i].width + 2) * static_cast<double>(copied[i].height + 2);
            widest = std::max(widest, copied[i].width + 2);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return copied[a].height > copied[b].height; });
        const int shelfWidth = std::max(widest, static_cast<int>(std::ceil(std::sqrt(shelvedArea))));
        int x = 0;
        int y = 0;
        int shelfHeight = 0;
        for (const std::size_t i : order) {
            if (x + copied[i].width + 2 > shelfWidth) {
                x = 0;
                y += shelfHeight;
                shelfHeight = 0;
            }
            places[i] = SDL_Point{x + 1, y + 1};
            x += copied[i].width + 2;
            shelfHeight = std::max(shelfHeight, copied[i].height + 2);
        }
        const int uprightHeight = y + shelfHeight;
        if (shelfWidth > kMaxSide || uprightHeight > kMaxSide) {
            log("Render: the turned frames of '%s' need %dx%d texels upright, more than %d a side", path.c_str(),
                shelfWidth, uprightHeight, kMaxSide);
        } else {
            upright = std::make_unique<TexelCanvas>(renderer, shelfWidth, uprightHeight, true);
            shelves = upright->texels();
            if (shelves == nullptr) {
                log("Render: no room for the upright frames of '%s': %s", path.c_str(), SDL_GetError());
                upright.reset();
            }
        }
        for (std::size_t i = 0; i < copied.size() && shelves != nullptr; ++i) {
            const FrameTexels& texels = copied[i];
            // A turned picture lies a quarter clockwise: its row v runs down the stored column
            // x + height - 1 - v, its column u along the stored row y + u.
            for (int v = 0; v < texels.height; ++v) {
                for (int u = 0; u < texels.width; ++u) {
                    const std::uint32_t texel = texels.rotated
                                                    ? texelAt(pixels, texels.x + texels.height - 1 - v, texels.y + u)
                                                    : texelAt(pixels, texels.x + u, texels.y + v);
                    setTexel(shelves, places[i].x + u, places[i].y + v, texel);
                }
            }
            extrude(shelves, places[i].x, places[i].y, texels.width, texels.height);
            sheet.placements[keyOf(texels)] = Placement{
                nullptr,
                shelves->w,
                shelves->h,
                places[i].x,
                places[i].y,
                opaqueArea(shelves, places[i].x, places[i].y, texels.width, texels.height),
                opaqueCore(shelves, places[i].x, places[i].y, texels.width, texels.height, preparation.texelsVisited)};
            preparation.texelsVisited += 2u * area(texels) + ring(texels);
        }
    }

    // Each picture is let go as soon as it is uploaded: the textures are the only copies kept.
    sheet.texture = picture->finish();
    if (sheet.texture == nullptr) {
        log("Render: cannot make a texture of '%s': %s", path.c_str(), SDL_GetError());
        sheet.placements.clear();
        return sheet;
    }
    sheet.readable = true;
    sheet.width = width;
    sheet.height = height;
    if (upright) {
        const int uprightWidth = shelves->w;
        const int uprightHeight = shelves->h;
        sheet.upright = upright->finish();
        if (sheet.upright == nullptr) {
            log("Render: cannot make a texture of the upright frames of '%s': %s", path.c_str(), SDL_GetError());
        } else {
            sheet.uprightWidth = uprightWidth;
            sheet.uprightHeight = uprightHeight;
        }
        upright.reset();
    }
    for (auto& [key, placement] : sheet.placements) {
        if (placement.textureWidth == 0) continue; // left out, or no room to copy it
        placement.texture = inPlace.count(key) != 0 ? sheet.texture : sheet.upright;
    }
    return sheet;
}

// --- Section: the cache ---

const TextureCache::Placement* TextureCache::place(SDL_Renderer* renderer, const SpriteFrame& frame) {
    const FrameTexels texels = frame.texels();
    const FrameKey key{texels.x, texels.y, texels.storedWidth(), texels.storedHeight(), texels.rotated};
    if (auto found = sheets.find(frame.texturePath); found != sheets.end()) {
        const Sheet& sheet = found->second;
        if (!sheet.readable) return nullptr;
        if (auto placed = sheet.placements.find(key); placed != sheet.placements.end())
            return placed->second.texture != nullptr ? &placed->second : nullptr;
        // A frame the sheet was not prepared for (its description came later): prepare it again,
        // with that frame too. What was drawn with the old textures may still wait to be sent.
        for (SDL_Texture* texture : {sheet.texture, sheet.upright})
            if (texture != nullptr) replaced.push_back(texture);
        sheets.erase(found);
    }
    const Sheet& sheet = sheets.emplace(frame.texturePath, load(renderer, frame.texturePath, frame)).first->second;
    const auto placed = sheet.placements.find(key);
    if (placed == sheet.placements.end() || placed->second.texture == nullptr) return nullptr;
    return &placed->second;
}

std::size_t TextureCache::releaseReplaced() {
    const std::size_t count = replaced.size();
    for (SDL_Texture* texture : replaced)
        SDL_DestroyTexture(texture);
    replaced.clear();
    return count;
}

void TextureCache::clear(bool destroy) {
    if (destroy) {
        releaseReplaced();
        for (auto& [path, sheet] : sheets) {
            for (SDL_Texture* texture : {sheet.texture, sheet.upright})
                if (texture != nullptr) SDL_DestroyTexture(texture);
        }
    }
    replaced.clear();
    sheets.clear();
}

std::size_t TextureCache::texelBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, sheet] : sheets) {
        bytes += static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4u;
        bytes += static_cast<std::size_t>(sheet.uprightWidth) * static_cast<std::size_t>(sheet.uprightHeight) * 4u;
    }
    return bytes;
}

} // namespace engine::render
