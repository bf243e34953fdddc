// Owning handles for SDL surfaces in the generator's one pixel layout: 8-bit red, green, blue and
// alpha in that byte order, not premultiplied. Owns nothing beyond the surface it holds.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace placeholder {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

// A fully transparent surface, or null when SDL cannot allocate it (SDL_GetError says why).
inline SurfacePtr makeSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat));
    if (surface)
        SDL_memset(surface->pixels, 0, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height));
    return surface;
}

// The four bytes of the pixel at x, y (red first); no bounds check.
inline std::uint8_t* pixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch + x * 4;
}
inline const std::uint8_t* pixelAt(const SDL_Surface* surface, int x, int y) {
    return static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch + x * 4;
}

} // namespace placeholder
