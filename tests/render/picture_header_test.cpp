// Tests of what the renderer is told about a picture from its first bytes: a PNG written by SDL is
// read at its size; other formats, a PNG without its header chunk, and sizes of none or more than
// the renderer draws are refused, each with its reason, from the header alone.
#include "engine/render/picture_header.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using engine::render::kMaxPictureSide;
using engine::render::PictureSize;
using engine::render::readPictureHeader;

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The signature and a header chunk declaring that size, with nothing after it: whatever a decoder
// would make of the rest, only the header can answer here.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
}

// A real PNG of that size, as SDL_image writes one.
std::string savedPng(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return "";
    std::string bytes(4096, '\0');
    SDL_RWops* memory = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    const bool saved = memory != nullptr && IMG_SavePNG_RW(surface, memory, 0) == 0;
    bytes.resize(saved ? static_cast<std::size_t>(SDL_RWtell(memory)) : 0);
    if (memory != nullptr) SDL_RWclose(memory);
    SDL_FreeSurface(surface);
    return bytes;
}

TEST(PictureHeaderTest, APngOfADrawableSizeIsReadAndAnythingElseIsRefusedWithItsReason) {
    const std::string most = std::to_string(kMaxPictureSide);
    const std::string png = savedPng(5, 3);
    ASSERT_FALSE(png.empty()) << IMG_GetError();
    const struct {
        const char* what;
        std::string bytes;
        std::optional<PictureSize> size;
        std::string problem;
    } cases[] = {
        {"a PNG as SDL_image writes it", png, PictureSize{5, 3}, ""},
        {"the largest drawn", pngHeader(kMaxPictureSide, kMaxPictureSide), PictureSize{8192, 8192}, ""},
        {"one texel too wide", pngHeader(kMaxPictureSide + 1, 1), std::nullopt,
         std::to_string(kMaxPictureSide + 1) + "x1, more than " + most + " a side"},
        {"9000 wide", pngHeader(9000, 16), std::nullopt, "9000x16, more than " + most + " a side"},
        {"too tall", pngHeader(16, 9000), std::nullopt, "16x9000, more than " + most + " a side"},
        {"as wide as the format allows", pngHeader(0xffffffffu, 1), std::nullopt,
         "4294967295x1, more than " + most + " a side"},
        {"no width", pngHeader(0, 5), std::nullopt, "0x5, an empty picture"},
        // Markup SDL_image would render at any size it declares, 22000 a side here.
        {"drawing markup",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22000\" height=\"22000\"><rect width=\"9\"/></svg>",
         std::nullopt, "not a PNG picture"},
        {"a JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20),
         std::nullopt, "not a PNG picture"},
        {"a bitmap", "BM" + std::string(60, '\0'), std::nullopt, "not a PNG picture"},
        {"a PNG signature cut short", png.substr(0, 6), std::nullopt, "not a PNG picture"},
        {"nothing", "", std::nullopt, "not a PNG picture"},
        {"the signature alone", png.substr(0, 8), std::nullopt, "a PNG picture without its header"},
        {"the header cut inside its height", png.substr(0, 22), std::nullopt, "a PNG picture without its header"},
        {"another chunk first", png.substr(0, 12) + "IDAT" + png.substr(16), std::nullopt,
         "a PNG picture without its header"},
        {"a header of the wrong length", png.substr(0, 8) + bigEndian(12) + png.substr(12), std::nullopt,
         "a PNG picture without its header"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::string problem;
        const std::optional<PictureSize> size = readPictureHeader(each.bytes, problem);
        ASSERT_EQ(size.has_value(), each.size.has_value()) << problem;
        if (size) {
            EXPECT_EQ(size->width, each.size->width);
            EXPECT_EQ(size->height, each.size->height);
        } else {
            EXPECT_EQ(problem, each.problem);
        }
    }
}

} // namespace
