// Decoding a PNG's texels into memory the caller owns, so that a sheet's picture can be written
// straight into its texture's pixels and never held twice. Full-colour pictures go through libpng
// row by row into those pixels; other kinds (palette, grey, a transparent colour) through SDL_image
// and its conversion, then copied, so that every kind gives the texels it always gave.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/picture_header.h"

namespace engine::render {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Whether this build reads full-colour pictures with libpng into the rows given. The phone's has
// SDL_image's own reader only, which always decodes into a surface of its own.
#if defined(__ANDROID__)
inline constexpr bool kDecodesIntoRows = false;
#else
inline constexpr bool kDecodesIntoRows = true;
#endif

// How a picture was decoded, or that it was not.
enum class Decoded { kFailed, kByLibpng, kBySdlImage };

// Writes the PNG's texels as RGBA32 (red, green, blue, alpha bytes, straight alpha), `size` rows
// of `pitch` bytes from `texels`, `size` being what readPictureHeader found in the same bytes.
// A body that cannot be decoded (cut short, a damaged chunk, a size other than its header's) is
// kFailed with `problem` saying why; the texels are then partly written and mean nothing.
Decoded decodePicture(std::string_view bytes, PictureSize size, std::uint8_t* texels, int pitch, std::string& problem);

// The PNG's texels in a new RGBA32 surface, read by SDL_image and converted by SDL as decodePicture
// reads the kinds it leaves to them: for a caller that would only copy them into a surface of its
// own. Null, with `problem` saying why, when the body cannot be decoded.
SurfacePtr decodePictureSurface(std::string_view bytes, PictureSize size, std::string& problem);

} // namespace engine::render
