// Decoding PNG texels into the caller's rows: libpng for full-colour pictures where the build has
// it (the phone's build has SDL_image's own reader only), SDL_image with a copy for the rest.
#include "engine/render/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if !defined(__ANDROID__)
#include <png.h>
#endif

namespace engine::render {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Any kind of PNG, read the way the renderer has always read pictures: SDL_image's reader, then
// SDL's conversion to RGBA32 (a palette's transparent colour becomes transparent texels).
SurfacePtr readWithSdlImage(std::string_view bytes, PictureSize size, std::string& problem) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "too large a file";
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (file == nullptr) {
        problem = SDL_GetError();
        return nullptr;
    }
    SurfacePtr picture(IMG_LoadPNG_RW(file));
    SDL_RWclose(file);
    if (!picture) {
        problem = IMG_GetError();
        return nullptr;
    }
    if (picture->w != size.width || picture->h != size.height) {
        problem = "decoded as " + sizeText(picture->w, picture->h) + ", not the " + sizeText(size.width, size.height) +
                  " of its header";
        return nullptr;
    }
    if (picture->format->format != SDL_PIXELFORMAT_RGBA32) {
        SurfacePtr converted(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) {
            problem = std::string("cannot convert it: ") + SDL_GetError();
            return nullptr;
        }
        picture = std::move(converted);
    }
    return picture;
}

#if !defined(__ANDROID__)

// What libpng reads from, and the first problem it reported, kept without allocating in its
// error handler.
struct PngRead {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char problem[160] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (length > read->size - read->at) png_error(png, "the picture ends early");
    std::memcpy(out, read->bytes + read->at, length);
    read->at += length;
}

// Unwinds to the setjmp in readWithLibpng; nothing with a destructor lives between the two.
[[noreturn]] void stopOnError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->problem, sizeof read->problem, "%s", message);
    png_longjmp(png, 1);
}

// A damaged ancillary chunk is skipped, as SDL_image's reader skips it; nothing to tell.
void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

enum class LibpngRead { kDone, kOtherKind, kFailed };

// libpng reports through longjmp, so this function holds nothing that needs destroying; the row
// pointers are the caller's. Only the kinds whose RGBA32 texels are theirs alone are read: 8 or 16
// bits a channel of red, green, blue and maybe alpha, with no transparent colour. SDL_image gives
// those the same texels (16 bits cut to their high 8, opaque alpha added); the other kinds it
// reads through palettes and colour keys, which are left to it.
LibpngRead readWithLibpng(PngRead& read, PictureSize size, png_bytep* rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, stopOnError, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::snprintf(read.problem, sizeof read.problem, "no memory for the PNG decoder");
        return LibpngRead::kFailed;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return LibpngRead::kFailed;
    }
    png_set_read_fn(png, &read, readBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxPictureSide), static_cast<png_uint_32>(kMaxPictureSide));
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width != static_cast<png_uint_32>(size.width) || height != static_cast<png_uint_32>(size.height))
        png_error(png, "its size is not its header's");
    const bool fullColour = (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
                            (depth == 8 || depth == 16) && png_get_valid(png, info, PNG_INFO_tRNS) == 0;
    if (!fullColour) {
        png_destroy_read_struct(&png, &info, nullptr);
        return LibpngRead::kOtherKind;
    }
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4u) png_error(png, "rows of another size");
    png_read_image(png, rows);
    // What follows the texels is not read, as SDL_image does not: a picture whose end is missing
    // or damaged after whole texels still draws.
    png_destroy_read_struct(&png, &info, nullptr);
    return LibpngRead::kDone;
}

#endif

} // namespace

Decoded decodePicture(std::string_view bytes, PictureSize size, std::uint8_t* texels, int pitch, std::string& problem) {
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide || size.height > kMaxPictureSide ||
        texels == nullptr || pitch < size.width * 4) {
        problem = "no room for " + sizeText(size.width, size.height) + " texels";
        return Decoded::kFailed;
    }
#if !defined(__ANDROID__)
    std::vector<png_bytep> rows(static_cast<std::size_t>(size.height));
    for (int y = 0; y < size.height; ++y)
        rows[static_cast<std::size_t>(y)] = texels + static_cast<std::ptrdiff_t>(y) * pitch;
    PngRead read;
    read.bytes = reinterpret_cast<const std::uint8_t*>(bytes.data());
    read.size = bytes.size();
    switch (readWithLibpng(read, size, rows.data())) {
    case LibpngRead::kDone: return Decoded::kByLibpng;
    case LibpngRead::kFailed: problem = read.problem; return Decoded::kFailed;
    case LibpngRead::kOtherKind: break;
    }
#endif
    const SurfacePtr picture = readWithSdlImage(bytes, size, problem);
    if (!picture) return Decoded::kFailed;
    const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4u;
    for (int y = 0; y < size.height; ++y) {
        std::memcpy(texels + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<const std::uint8_t*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch,
                    rowBytes);
    }
    return Decoded::kBySdlImage;
}

SurfacePtr decodePictureSurface(std::string_view bytes, PictureSize size, std::string& problem) {
    return readWithSdlImage(bytes, size, problem);
}

} // namespace engine::render
