// Writing PNGs of every kind with libpng into memory, and reading them as SDL_image does.
#include "tests/render/png_kinds.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>

namespace render_test {

namespace {

// Builds small PNG pictures in memory with libpng, reads them back through SDL_image, and finds
// chunks in their bytes. writePng lets appendTexel fill every row from the formulas in channel,
// then hands the rows to libpng, whose output comes through appendBytes into the string that was
// registered as its io pointer. Texels depend on position and kind alone, so the same call gives
// the same picture each time. A failure in writing or reading is recorded with ADD_FAILURE and
// yields an empty result, so callers should expect one.
void appendBytes(png_structp png, png_bytep bytes, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), length);
}
void flushNothing(png_structp /*png*/) {}

// Colour samples wrap at 256: green at (0, 8) is 272, stored as 16. Alpha wraps at 300 instead and
// is then capped, so (5, 2) gives 291 and becomes 255, while (4, 3) gives 307 and becomes 7.
std::uint8_t channel(int x, int y, int which) {
    const int values[4] = {x * 19 + y * 7, x * 3 + y * 29 + 40, x * y * 11 + 5, (x * 37 + y * 53) % 300};
    // Alpha past 255 is full, and every sixth texel none, so both ends and the middle occur.
    if (which == 3) return (x + y) % 6 == 0 ? 0 : static_cast<std::uint8_t>(std::min(values[3], 255));
    return static_cast<std::uint8_t>(values[which] & 255);
}

// The samples of one texel in the kind's order, each one or two bytes (big-endian, as PNG stores
// them; the low byte differs from the high one, so that cutting and rounding to 8 bits differ).
void appendTexel(std::vector<png_byte>& row, const PngKind& kind, int x, int y) {
    const auto sample = [&](std::uint8_t value) {
        row.push_back(value);
        // A high byte of 37 followed by 0xFF is cut to 37 but rounds to 38; followed by 0x80 it
        // gives 37 both ways.
        if (kind.depth == 16) row.push_back((x + y) % 2 == 0 ? 0x80 : 0xFF);
    };
    switch (kind.colourType) {
    case PNG_COLOR_TYPE_RGB:
        for (int c = 0; c < 3; ++c)
            sample(channel(x, y, c));
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int c = 0; c < 4; ++c)
            sample(channel(x, y, c));
        break;
    case PNG_COLOR_TYPE_GRAY: sample(channel(x, y, 0)); break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        sample(channel(x, y, 0));
        sample(channel(x, y, 3));
        break;
    default: // a palette of 16 entries, eight bits an index
        // Texel (5, 7) gives 19 and so index 3, the entry that writePng makes fully transparent
        // when the kind asks for one.
        row.push_back(static_cast<png_byte>((x + 2 * y) % 16));
        break;
    }
}

} // namespace

const std::vector<PngKind>& pngKinds() {
    // Built at the first call and kept until the program ends, so references to the entries stay
    // good. Values follow the field order of PngKind: the last three are interlaced, transparency
    // and decodedByLibpng.
    static const std::vector<PngKind> kinds = {
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false, true},
        {"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, true},
        {"rgb8_transparent_colour", PNG_COLOR_TYPE_RGB, 8, false, true, false},
        {"palette_one_transparent", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
        {"palette_translucent", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
        {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
    };
    return kinds;
}

std::string writePng(const PngKind& kind, int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            appendTexel(rows[static_cast<std::size_t>(y)], kind, x, y);
    std::vector<png_bytep> pointers;
    // The addresses are taken only once all rows are full, because a later push_back could move a
    // row's bytes.
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] =
            png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9), static_cast<png_byte>(i * i)};
        // Without the single transparent entry, alpha climbs in steps of 17 from 0 at entry 0 to
        // 255 at entry 15.
        alphas[i] = kind.transparency ? (i == 3 ? 0 : 255) : static_cast<png_byte>(i * 17);
    }
    png_text text{};
    char key[] = "Comment";
    char words[] = "made for a decoding test";
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    text.text = words;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "no libpng writer";
        return {};
    }
    // With no error handler given, libpng reports an error by jumping back to here. The vectors
    // are built before this point, so the jump skips no destructor and they are released by the
    // ordinary return.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the " << kind.name << " picture";
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Everything set on info from here on has to be in place before png_write_info, which writes
    // the header chunks.
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alphas, 16, nullptr);
    } else if (kind.transparency) {
        // The formulas give red 0, green 40 and blue 5 at (0, 0); a reader turns every texel of
        // exactly that colour transparent.
        png_color_16 key16{};
        key16.red = static_cast<png_uint_16>(channel(0, 0, 0));
        key16.green = static_cast<png_uint_16>(channel(0, 0, 1));
        key16.blue = static_cast<png_uint_16>(channel(0, 0, 2));
        key16.gray = key16.red;
        png_set_tRNS(png, info, nullptr, 0, &key16);
    }
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    // Makes all the Adam7 passes itself when the picture is interlaced, which is why it needs
    // every row at once.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> texelsBySdlImage(const std::string& png) {
    // Reads the string's bytes in place, without a copy, so the stream must be closed before the
    // string goes.
    SDL_RWops* file = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* read = file != nullptr ? IMG_LoadPNG_RW(file) : nullptr;
    // IMG_LoadPNG_RW leaves the stream open, whether or not it could read the picture.
    if (file != nullptr) SDL_RWclose(file);
    if (read == nullptr) {
        ADD_FAILURE() << "SDL_image cannot read it: " << IMG_GetError();
        return {};
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (converted == nullptr) {
        ADD_FAILURE() << "SDL cannot convert it: " << SDL_GetError();
        return {};
    }
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < converted->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch;
        // Only width times 4 bytes are taken from each row, since pitch may include padding.
        texels.insert(texels.end(), row, row + static_cast<std::ptrdiff_t>(converted->w) * 4);
    }
    SDL_FreeSurface(converted);
    return texels;
}

// Steps from chunk to chunk, starting after the 8-byte signature. A chunk is a 4-byte length, a
// 4-byte type, the data and a 4-byte checksum, hence the step of 12 plus length: the header chunk
// at 8 holds 13 bytes, so the next begins at 33.
std::size_t chunkAt(const std::string& png, const char* type) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i]));
        };
        const std::uint32_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        if (png.compare(at + 4, 4, type) == 0) return at;
        at += 12u + length;
    }
    return std::string::npos;
}

} // namespace render_test
