// The offscreen surface and its software renderer.
#include "engine/render/offscreen_target.h"

#include "engine/core/log.h"

#include <SDL_image.h>

#include <cstring>

namespace engine::render {

namespace {
// The format the software renderer draws fastest into: its first texture format.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;
} // namespace

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Render: offscreen size %dx%d is not positive", width, height);
        return nullptr;
    }
    if (!initialise(false)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kNativeFormat);
    if (surface == nullptr) {
        log("Render: offscreen surface %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log("Render: software renderer for the offscreen surface: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
}

void OffscreenTarget::present() { SDL_RenderPresent(renderer); }

bool OffscreenTarget::writePng(const std::string& path) const {
    SDL_RenderFlush(renderer);
    if (IMG_SavePNG(canvas, path.c_str()) != 0) {
        log("Render: cannot write '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Color4B OffscreenTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= canvas->w || y >= canvas->h) return Color4B{0, 0, 0, 0};
    SDL_RenderFlush(renderer);
    const auto* row = static_cast<const Uint8*>(canvas->pixels) + static_cast<std::ptrdiff_t>(y) * canvas->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * canvas->format->BytesPerPixel, sizeof(value));
    Color4B color{0, 0, 0, 0};
    SDL_GetRGBA(value, canvas->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

} // namespace engine::render
