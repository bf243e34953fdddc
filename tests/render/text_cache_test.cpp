// Tests of label textures: each is exactly the box the label measured, and it shows the text as
// SDL2_ttf (which shapes with HarfBuzz here too) draws it, kerned pairs and ligatures included, in
// the game's font stand-in and two other free fonts. A font that cannot be opened gives no texture.
#include "engine/render/text_cache.h"

#include "engine/core/font.h"
#include "engine/core/log.h"
#include "engine/render/offscreen_target.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::FontCache;
using engine::render::OffscreenTarget;
using engine::render::TextCache;

constexpr int kCanvasWidth = 600;
constexpr int kCanvasHeight = 120;

class TextCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    void SetUp() override {
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(false);
        target = OffscreenTarget::create(kCanvasWidth, kCanvasHeight);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override {
        texts.reset();
        target.reset();
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(true);
    }

    // The texture's alpha, row by row, read back by drawing it white on black at the top-left.
    std::vector<int> drawnAlpha(const TextCache::Entry& entry) const {
        SDL_Renderer* renderer = target->sdlRenderer();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect place{0, 0, entry.width, entry.height};
        SDL_RenderCopy(renderer, entry.texture, nullptr, &place);
        target->present();
        std::vector<int> alpha;
        for (int y = 0; y < entry.height; ++y)
            for (int x = 0; x < entry.width; ++x)
                alpha.push_back(target->pixel(x, y).r);
        return alpha;
    }

    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<TextCache> texts = std::make_unique<TextCache>();
};

// SDL2_ttf's own drawing of a text in white: its alpha, row by row.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<int> alpha;
};

Reference sdlTtfDrawing(const std::string& font, int size, const std::string& text) {
    Reference reference;
    TTF_Font* opened = TTF_OpenFont(font.c_str(), size);
    if (opened == nullptr) return reference;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(opened, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(opened);
    if (drawn == nullptr) return reference;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (pixels == nullptr) return reference;
    reference.width = pixels->w;
    reference.height = pixels->h;
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
        for (int x = 0; x < pixels->w; ++x) {
            std::uint32_t value = 0;
            std::memcpy(&value, row + 4 * x, sizeof(value));
            reference.alpha.push_back(static_cast<int>(value >> 24));
        }
    }
    SDL_FreeSurface(pixels);
    return reference;
}

TEST_F(TextCacheTest, TexturesAreTheMeasuredBoxAndShowWhatSdlTtfDraws) {
    const std::string standIn = engine::resolveFontPath("fonts/Marker Felt.ttf", "/nonexistent");
    ASSERT_FALSE(standIn.empty()) << "no free font installed";
    const std::string fonts[] = {standIn, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                 "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};
    // Kerned pairs in each font that kerns them, "fi" and "office" as ligatures in DejaVu Serif.
    const char* const samples[] = {"AV", "To", "WA", "fi", "office", "Quiz! Level 10/20", "gjpqy"};
    unsigned long long frame = 0;
    for (const std::string& font : fonts) {
        if (!std::filesystem::is_regular_file(font)) {
            ADD_FAILURE() << font << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        for (const char* text : samples) {
            for (int size : {12, 20, 48}) {
                SCOPED_TRACE(font + " '" + text + "' at " + std::to_string(size));
                const engine::TextSize measured = FontCache::getInstance().measure(font, text, size);
                const TextCache::Entry* entry = texts->get(target->sdlRenderer(), font, size, text, ++frame);
                ASSERT_NE(entry, nullptr);
                EXPECT_NEAR(entry->width, measured.width, 1);
                EXPECT_NEAR(entry->height, measured.height, 1);

                const Reference reference = sdlTtfDrawing(font, size, text);
                ASSERT_FALSE(reference.alpha.empty()) << TTF_GetError();
                EXPECT_NEAR(reference.width, measured.width, 1);
                EXPECT_NEAR(reference.height, measured.height, 1);
                // Pixel by pixel the same glyphs at the same places: a kerning or a ligature that
                // one applied and the other did not would move whole glyphs.
                const std::vector<int> drawn = drawnAlpha(*entry);
                int differing = 0;
                for (int y = 0; y < std::min(entry->height, reference.height); ++y) {
                    for (int x = 0; x < std::min(entry->width, reference.width); ++x) {
                        const int ours = drawn[static_cast<size_t>(y * entry->width + x)];
                        const int theirs = reference.alpha[static_cast<size_t>(y * reference.width + x)];
                        if (std::abs(ours - theirs) > 24) ++differing;
                    }
                }
                // SDL2_ttf sums the ink where two glyphs overlap, which moves a few pixels of a join.
                EXPECT_LE(differing, std::max(4, entry->width * entry->height / 100));
            }
        }
    }
}

TEST_F(TextCacheTest, AFontThatCannotBeOpenedGivesNoTextureAndOneLine) {
    const std::filesystem::path broken = std::filesystem::temp_directory_path() / "vantrel-text-cache-broken.ttf";
    {
        std::FILE* file = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a font at all", file);
        ASSERT_EQ(std::fclose(file), 0);
    }
    engine::LogCapture capture;
    for (unsigned long long frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(texts->get(target->sdlRenderer(), broken.string(), 24, "Hello", frame), nullptr);
        EXPECT_EQ(texts->get(target->sdlRenderer(), broken.string(), 30, "Other", frame), nullptr);
    }
    EXPECT_EQ(texts->texturesMade(), 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(broken.string()));
    std::filesystem::remove(broken);
}

TEST_F(TextCacheTest, ATextTooLargeToDrawGivesNoTexture) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::is_regular_file(font)) GTEST_SKIP() << font << " is not installed";
    engine::LogCapture capture;
    const std::string wide(4000, 'W');
    EXPECT_EQ(texts->get(target->sdlRenderer(), font, 48, wide, 1), nullptr);
    EXPECT_EQ(texts->get(target->sdlRenderer(), font, 48, wide, 2), nullptr);
    EXPECT_EQ(capture.count("too large to draw"), 1);
    EXPECT_NE(texts->get(target->sdlRenderer(), font, 48, "W", 2), nullptr);
}

} // namespace
