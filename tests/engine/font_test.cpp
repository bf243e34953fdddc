// Tests of TrueType measurement against numbers from the reference rasteriser, plus the font
// cache's missing-font and fallback rules. Fonts come from the system; a test skips without them.
#include "engine/core/font.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::FontCache;
using engine::LogCapture;
using engine::TextSize;

const std::string kFontDir = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kFontDir + "DejaVuSans.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(false);
    }
    void TearDown() override {
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(true);
    }
    static TextSize measure(const std::string& path, const std::string& text, int size) {
        return FontCache::getInstance().measure(path, text, size);
    }
};

bool fontExists(const std::string& path) { return std::filesystem::is_regular_file(path); }

// --- Section: agreement with the reference rasteriser ---

// Every width and height below was measured with SDL2_ttf 2.20 (TTF_SizeUTF8, TTF_FontHeight,
// TTF_FontLineSkip, TTF_FontAscent, TTF_FontDescent) on fonts-dejavu 2.37, the renderer that later
// draws the labels; they are not derived from this code.
struct ReferenceText {
    const char* font;
    int size;
    const char* text;
    TextSize expected;
};

void PrintTo(const ReferenceText& value, std::ostream* out) {
    *out << value.font << " " << value.size << " '" << value.text << "'";
}

class FontReferenceTest : public FontTest, public ::testing::WithParamInterface<ReferenceText> {};

TEST_P(FontReferenceTest, MatchesTheReferenceRasteriser) {
    const ReferenceText& reference = GetParam();
    const std::string path = kFontDir + reference.font;
    if (!fontExists(path)) GTEST_SKIP() << path << " is not installed";
    EXPECT_EQ(measure(path, reference.text, reference.size), reference.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DejaVu, FontReferenceTest,
    ::testing::Values(
        // Empty text: no width, one line high.
        ReferenceText{"DejaVuSans.ttf", 12, "", {0, 14}}, ReferenceText{"DejaVuSans.ttf", 48, "", {0, 56}},
        ReferenceText{"DejaVuSans.ttf", 12, "Hello", {29, 14}}, ReferenceText{"DejaVuSans.ttf", 24, "Hello", {62, 28}},
        ReferenceText{"DejaVuSans.ttf", 24, "ii", {14, 28}}, ReferenceText{"DejaVuSans.ttf", 24, "WW", {48, 28}},
        // Descenders reach below the rounded line at this size, so the box grows.
        ReferenceText{"DejaVuSans.ttf", 12, "gjpqy", {34, 15}},
        // A lone space is as wide as its advance.
        ReferenceText{"DejaVuSans.ttf", 48, " ", {15, 56}},
        ReferenceText{"DejaVuSans.ttf", 48, "Quiz! Level 10/20", {423, 56}},
        ReferenceText{"DejaVuSans.ttf",
                      48,
                      "\xC3\x9Cn\xC3\xAF"
                      "c\xC3\xB6"
                      "d\xC3\xA9",
                      {193, 56}},
        // DejaVu Sans kerns only outside Latin for the default script: "To" is not tightened.
        ReferenceText{"DejaVuSans.ttf", 48, "To", {59, 56}}, ReferenceText{"DejaVuSans.ttf", 48, "AV", {66, 56}},
        // DejaVu Serif kerns Latin pairs from its positioning table (61 and 72 without kerning).
        ReferenceText{"DejaVuSerif.ttf", 48, "To", {57, 56}}, ReferenceText{"DejaVuSerif.ttf", 48, "AV", {69, 56}},
        ReferenceText{"DejaVuSerif.ttf", 12, "AV", {18, 14}},
        // ExtraLight has no Latin 'kern' feature for the default script, so its legacy kerning
        // table applies (58 and 66 without kerning).
        ReferenceText{"DejaVuSans-ExtraLight.ttf", 48, "To", {49, 56}},
        ReferenceText{"DejaVuSans-ExtraLight.ttf", 48, "AV", {62, 56}}));

TEST_F(FontTest, LineMetricsMatchTheReferenceRasteriser) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    engine::Font* font = FontCache::getInstance().getFont(kSans);
    ASSERT_NE(font, nullptr);
    const struct {
        int size;
        int ascent;
        int descent;
        int height;
        int lineSkip;
    } cases[] = {{12, 12, -2, 14, 14}, {24, 23, -5, 28, 28}, {48, 45, -11, 56, 56}};
    for (const auto& reference : cases) {
        SCOPED_TRACE(reference.size);
        const engine::FontMetrics metrics = font->metrics(reference.size);
        EXPECT_EQ(metrics.ascent, reference.ascent);
        EXPECT_EQ(metrics.descent, reference.descent);
        EXPECT_EQ(metrics.height, reference.height);
        EXPECT_EQ(metrics.lineSkip, reference.lineSkip);
        EXPECT_EQ(measure(kSans, "", reference.size).height, reference.height);
    }
}

// --- Section: shape of the results ---

TEST_F(FontTest, WidthGrowsWithTextAndGlyphs) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    EXPECT_LT(measure(kSans, "W", 30).width, measure(kSans, "WW", 30).width);
    EXPECT_LT(measure(kSans, "WW", 30).width, measure(kSans, "WWW", 30).width);
    EXPECT_LT(measure(kSans, "ii", 30).width, measure(kSans, "WW", 30).width);
    EXPECT_LT(measure(kSans, "WW", 30).width, measure(kSans, "WW", 60).width);
    // Sizes below one pixel measure nothing.
    EXPECT_EQ(measure(kSans, "WW", 0), TextSize{});
}

TEST_F(FontTest, SeveralLinesTakeTheWidestLineAndTheLineSkip) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    // "BB CC" is 149 wide at 48 and the line skip is 56, both from the reference rasteriser.
    EXPECT_EQ(measure(kSans, "A\nBB CC", 48), (TextSize{149, 112}));
    EXPECT_EQ(measure(kSans, "BB CC\nA\n", 48), (TextSize{149, 168}));
    // A line of only descenders no longer stretches the box: lines times the skip.
    EXPECT_EQ(measure(kSans, "gjpqy\ngjpqy", 12), (TextSize{34, 28}));
}

// --- Section: missing fonts and the fallback ---

TEST_F(FontTest, MissingOrUnreadableFontMeasuresZeroAndIsLoggedOnce) {
    LogCapture capture;
    const std::string missing = "/nonexistent/fonts/Missing.ttf";
    EXPECT_EQ(measure(missing, "Hello", 24), TextSize{});
    EXPECT_EQ(measure(missing, "Again", 48), TextSize{});
    EXPECT_EQ(FontCache::getInstance().getFont(missing), nullptr);
    EXPECT_EQ(capture.count("Missing.ttf"), 1);

    const std::string notAFont = std::string(VANTREL_TEST_DATA_DIR) + "/sheets/format2.plist";
    EXPECT_EQ(measure(notAFont, "Hello", 24), TextSize{});
    EXPECT_EQ(measure(notAFont, "Hello", 24), TextSize{});
    EXPECT_EQ(capture.count("cannot read '" + notAFont + "' as a font"), 1);
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(FontTest, ResolvesToTheAssetFontOrOneFallbackWithOneLine) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    const std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / "font_assets";
    std::filesystem::create_directories(assets / "fonts");
    std::filesystem::copy_file(kSans, assets / "fonts" / "Present.ttf",
                               std::filesystem::copy_options::overwrite_existing);

    LogCapture capture;
    EXPECT_EQ(engine::resolveFontPath("fonts/Present.ttf", assets.string()), (assets / "fonts/Present.ttf").string());
    EXPECT_TRUE(capture.lines().empty());

    std::string fallback;
    for (const std::string& candidate : engine::fallbackFontPaths()) {
        if (fontExists(candidate)) {
            fallback = candidate;
            break;
        }
    }
    EXPECT_EQ(engine::resolveFontPath("fonts/Marker Felt.ttf", assets.string()), fallback);
    EXPECT_EQ(engine::resolveFontPath("fonts/Marker Felt.ttf", assets.string()), fallback);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("'fonts/Marker Felt.ttf'"));
    EXPECT_TRUE(capture.contains("'" + fallback + "' in its place"));
    // Another missing name gets its own line.
    engine::resolveFontPath("fonts/Other.ttf", assets.string());
    EXPECT_EQ(capture.lines().size(), 2u);
}

} // namespace
