// Tests of decoding a PNG into the caller's rows: every kind of PNG gives the texels SDL_image and
// SDL's conversion always gave it, full-colour ones through libpng, into rows with padding it must
// leave alone, and so does SDL_image's own surface; a damaged body fails as it failed before, with
// a reason, and only then.
#include "engine/render/picture_decoder.h"

#include "engine/render/picture_header.h"
#include "engine/render/render_target.h"
#include "tests/render/png_kinds.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::render::Decoded;
using engine::render::decodePicture;
using engine::render::PictureSize;
using render_test::PngKind;

constexpr int kWidth = 13;
constexpr int kHeight = 7;
// Each row holds a few bytes past its texels, which decoding must not touch.
constexpr int kPitch = kWidth * 4 + 12;
constexpr std::uint8_t kUntouched = 0xA5;

const PngKind& kindNamed(const std::string& name) {
    for (const PngKind& kind : render_test::pngKinds())
        if (name == kind.name) return kind;
    throw std::out_of_range(name);
}

struct Decoding {
    Decoded how = Decoded::kFailed;
    std::string problem;
    std::vector<std::uint8_t> rows = std::vector<std::uint8_t>(static_cast<std::size_t>(kPitch) * kHeight, kUntouched);

    // The texels without the padding, and whether the padding is as it was.
    std::vector<std::uint8_t> texels() const {
        std::vector<std::uint8_t> packed;
        for (int y = 0; y < kHeight; ++y)
            packed.insert(packed.end(), rows.begin() + y * kPitch, rows.begin() + y * kPitch + kWidth * 4);
        return packed;
    }
    bool paddingUntouched() const {
        for (int y = 0; y < kHeight; ++y)
            for (int x = kWidth * 4; x < kPitch; ++x)
                if (rows[static_cast<std::size_t>(y * kPitch + x)] != kUntouched) return false;
        return true;
    }
};

Decoding decode(const std::string& png, PictureSize size = {kWidth, kHeight}) {
    Decoding done;
    done.how = decodePicture(png, size, done.rows.data(), kPitch, done.problem);
    return done;
}

// The texels of a surface of SDL_image's decoding, row after row without padding.
std::vector<std::uint8_t> texelsOf(const engine::render::SurfacePtr& surface) {
    std::vector<std::uint8_t> texels;
    for (int y = 0; surface && y < surface->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        texels.insert(texels.end(), row, row + static_cast<std::ptrdiff_t>(surface->w) * 4);
    }
    return texels;
}

bool sdlImageReads(const std::string& png) {
    SDL_RWops* file = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* read = IMG_LoadPNG_RW(file);
    SDL_RWclose(file);
    SDL_FreeSurface(read);
    return read != nullptr;
}

class PictureDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::render::initialise(false)); }
};

TEST_F(PictureDecoderTest, EveryKindGivesTheTexelsSdlImageGivesIt) {
    for (const PngKind& kind : render_test::pngKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string png = render_test::writePng(kind, kWidth, kHeight);
        std::string problem;
        const std::optional<PictureSize> size = engine::render::readPictureHeader(png, problem);
        ASSERT_TRUE(size.has_value()) << problem;
        const Decoding done = decode(png, *size);
        ASSERT_NE(done.how, Decoded::kFailed) << done.problem;
        EXPECT_EQ(done.how, kind.decodedByLibpng ? Decoded::kByLibpng : Decoded::kBySdlImage);
        const std::vector<std::uint8_t> expected = render_test::texelsBySdlImage(png);
        EXPECT_EQ(done.texels(), expected);
        EXPECT_TRUE(done.paddingUntouched());
        // Where only SDL_image reads pictures, its own surface is taken as it is, with those texels.
        const engine::render::SurfacePtr surface = engine::render::decodePictureSurface(png, *size, problem);
        ASSERT_NE(surface, nullptr) << problem;
        EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(texelsOf(surface), expected);
    }
}

// Each damage to a picture read by libpng and to one read by SDL_image: decoding fails exactly
// when SDL_image's reader fails, and what it gives otherwise is what SDL_image gives.
TEST_F(PictureDecoderTest, ADamagedBodyFailsWhereSdlImageFailsWithAReason) {
    const auto idat = [](const std::string& png) { return render_test::chunkAt(png, "IDAT"); };
    const struct {
        const char* name;
        bool decodes;
        std::string (*damage)(const std::string&);
    } damages[] = {
        {"nothing after the header", false, [](const std::string& png) { return png.substr(0, 33); }},
        {"cut inside the texels", false,
         [](const std::string& png) { return png.substr(0, render_test::chunkAt(png, "IDAT") + 20); }},
        {"a compressed byte changed", false,
         [](const std::string& png) {
             std::string damaged = png;
             damaged[render_test::chunkAt(png, "IDAT") + 12] ^= 0x5A;
             return damaged;
         }},
        {"a word of the text changed", true,
         [](const std::string& png) {
             std::string damaged = png;
             damaged[render_test::chunkAt(png, "tEXt") + 10] ^= 0x20;
             return damaged;
         }},
        {"no end chunk", true, [](const std::string& png) { return png.substr(0, render_test::chunkAt(png, "IEND")); }},
    };
    for (const char* kindName : {"rgba8", "palette_one_transparent"}) {
        const PngKind& kind = kindNamed(kindName);
        const std::string whole = render_test::writePng(kind, kWidth, kHeight);
        ASSERT_NE(idat(whole), std::string::npos);
        for (const auto& each : damages) {
            SCOPED_TRACE(::testing::Message() << kindName << ", " << each.name);
            const std::string damaged = each.damage(whole);
            ASSERT_EQ(sdlImageReads(damaged), each.decodes) << "the damage is not the one meant";
            const Decoding done = decode(damaged);
            std::string problem;
            EXPECT_EQ(engine::render::decodePictureSurface(damaged, {kWidth, kHeight}, problem) != nullptr,
                      each.decodes);
            if (!each.decodes) {
                EXPECT_EQ(done.how, Decoded::kFailed);
                EXPECT_FALSE(done.problem.empty());
                continue;
            }
            ASSERT_NE(done.how, Decoded::kFailed) << done.problem;
            EXPECT_EQ(done.texels(), render_test::texelsBySdlImage(damaged));
        }
        // The size its header gave is the size decoded, or nothing is.
        for (const PictureSize other : {PictureSize{kWidth - 1, kHeight}, PictureSize{kWidth, kHeight - 1}}) {
            const Decoding done = decode(whole, other);
            EXPECT_EQ(done.how, Decoded::kFailed) << kindName;
            EXPECT_NE(done.problem.find("header"), std::string::npos) << done.problem;
            std::string problem;
            EXPECT_EQ(engine::render::decodePictureSurface(whole, other, problem), nullptr);
            EXPECT_NE(problem.find("header"), std::string::npos) << problem;
        }
    }
}

} // namespace
