// Tests of TrueType measurement against numbers from the reference rasteriser, plus the font
// cache's missing-font and fallback rules. Fonts come from the system; a test skips without them.
#include "engine/core/font.h"

#include "engine/core/log.h"
#include "tests/engine/crafted_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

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
    static engine::TextBitmap render(const std::string& path, const std::string& text, int size) {
        return FontCache::getInstance().render(path, text, size);
    }
};

// How many columns from the first inked one to the last, both included: the drawn width of a text
// whose outer glyphs have no side bearings to speak of.
int inkColumns(const engine::TextBitmap& bitmap) {
    int first = bitmap.width;
    int last = -1;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.coverage[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)] <
                32) {
                continue;
            }
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return last >= first ? last - first + 1 : 0;
}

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

// DejaVu Sans with line metrics in its horizontal header that make FreeType's line height, and so
// the line skip, negative. Written to a file of this process.
class NegativeLineHeightFont {
public:
    NegativeLineHeightFont() {
        std::ifstream input(kSans, std::ios::binary);
        std::ostringstream contents;
        contents << input.rdbuf();
        std::string bytes = contents.str();
        const auto u16 = [&](std::size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) << 8 |
                                         static_cast<unsigned char>(bytes[at + 1]));
        };
        const auto u32 = [&](std::size_t at) { return (static_cast<std::size_t>(u16(at)) << 16) | u16(at + 2); };
        // The table directory: a count at 4, then 16-byte records of tag, checksum, offset, length.
        const unsigned tables = bytes.size() >= 12 ? u16(4) : 0;
        for (unsigned table = 0; table < tables && 12 + 16 * (table + 1) <= bytes.size(); ++table) {
            const std::size_t record = 12 + 16 * table;
            if (bytes.compare(record, 4, "hhea") != 0) continue;
            // The ascender, descender and line gap follow the 4-byte version. 20000, -10000 and
            // 2768 font units each fit their 16 bits, but the line height, 32768, does not:
            // FreeType keeps it in 16 bits, where it wraps to -32768, which stays negative even
            // where FreeType turns a negative height positive.
            const std::size_t ascender = u32(record + 8) + 4;
            if (ascender + 6 > bytes.size()) break;
            const char metrics[] = {
                0x4E, 0x20, static_cast<char>(0xD8), static_cast<char>(0xF0), 0x0A, static_cast<char>(0xD0)};
            bytes.replace(ascender, sizeof metrics, metrics, sizeof metrics);
            patched = true;
        }
        path = (std::filesystem::temp_directory_path() /
                ("vantrel-negative-height-" + std::to_string(::getpid()) + ".ttf"))
                   .string();
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~NegativeLineHeightFont() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    NegativeLineHeightFont(const NegativeLineHeightFont&) = delete;
    NegativeLineHeightFont& operator=(const NegativeLineHeightFont&) = delete;

    std::string path;
    bool patched = false;
};

TEST_F(FontTest, ANegativeLineSkipNeverMeasuresANegativeHeight) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    const NegativeLineHeightFont crafted;
    ASSERT_TRUE(crafted.patched);
    std::unique_ptr<engine::Font> font = engine::Font::open(crafted.path);
    ASSERT_NE(font, nullptr);
    const engine::FontMetrics metrics = font->metrics(48);
    ASSERT_LT(metrics.lineSkip, 0) << "the crafted font must have a negative line skip";
    ASSERT_GT(metrics.height, 0);

    const struct {
        const char* text;
        TextSize expected;
    } cases[] = {
        // One line is as high as the font's (huge) line height.
        {"BB CC", {149, metrics.height}},
        // Several lines stack on one another: as wide as the widest, no height of their own.
        {"A\nBB CC", {149, 0}},
        {"BB CC\nA\n", {149, 0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(font->measure(each.text, 48), each.expected);
    }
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

// --- Section: drawing what was measured ---

// The game's font stand-in (what a missing "fonts/Marker Felt.ttf" falls back to) and two other
// free fonts, on texts with kerned pairs, a ligature, descenders and several lines.
TEST_F(FontTest, DrawsEveryTextInTheBoxItMeasures) {
    const std::string standIn = engine::resolveFontPath("fonts/Marker Felt.ttf", "/nonexistent");
    ASSERT_FALSE(standIn.empty()) << "no free font installed";
    const std::string fonts[] = {standIn, kFontDir + "DejaVuSerif.ttf",
                                 "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};
    const char* const texts[] = {"AV", "To", "WA", "office", "gjpqy", "Quiz! Level 10/20", "A\nBB CC", " "};
    for (const std::string& font : fonts) {
        if (!fontExists(font)) {
            ADD_FAILURE() << font << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        for (const char* text : texts) {
            for (int size : {12, 20, 48}) {
                SCOPED_TRACE(font + " '" + text + "' at " + std::to_string(size));
                const TextSize measured = measure(font, text, size);
                const engine::TextBitmap drawn = render(font, text, size);
                EXPECT_EQ(drawn.width, measured.width);
                EXPECT_EQ(drawn.height, measured.height);
                ASSERT_EQ(drawn.coverage.size(),
                          static_cast<size_t>(measured.width) * static_cast<size_t>(measured.height));
                // Ink where there are glyphs, none for a space.
                EXPECT_EQ(inkColumns(drawn) > 0, std::string(text) != " ");
            }
        }
        // Texts whose first and last glyphs are drawn up to their edges: the ink spans the
        // measured width to within a pixel, kerning included.
        for (const char* text : {"AV", "WA", "VAT", "AVA"}) {
            for (int size : {20, 48}) {
                SCOPED_TRACE(font + " '" + text + "' at " + std::to_string(size));
                EXPECT_NEAR(inkColumns(render(font, text, size)), measure(font, text, size).width, 1);
            }
        }
    }
}

TEST_F(FontTest, KernedPairsAndLigaturesAreDrawnAsShaped) {
    const std::string serif = kFontDir + "DejaVuSerif.ttf";
    if (!fontExists(serif)) GTEST_SKIP() << serif << " is not installed";
    // DejaVu Serif kerns "AV" and "To": drawn closer than the two letters side by side.
    for (const char* pair : {"AV", "To"}) {
        SCOPED_TRACE(pair);
        const std::string first(pair, 1);
        const std::string second(pair + 1, 1);
        EXPECT_LT(render(serif, pair, 48).width, render(serif, first, 48).width + render(serif, second, 48).width - 2);
    }
    // It also joins "fi" and "fl" into their ligatures, which is what is drawn; a zero-width
    // non-joiner keeps the letters apart.
    for (const auto& [letters, ligature] : {std::pair{"fi", "\xEF\xAC\x81"}, std::pair{"fl", "\xEF\xAC\x82"}}) {
        SCOPED_TRACE(letters);
        const engine::TextBitmap joined = render(serif, letters, 48);
        EXPECT_EQ(measure(serif, letters, 48), measure(serif, ligature, 48));
        EXPECT_EQ(joined.coverage, render(serif, ligature, 48).coverage);
        const std::string apart = std::string(letters, 1) + "\xE2\x80\x8C" + std::string(letters + 1, 1);
        EXPECT_NE(joined.coverage, render(serif, apart, 48).coverage);
    }
}

TEST_F(FontTest, SizesOutOfRangeAndBytesThatAreNotUtf8) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    for (int size : {0, -5, engine::Font::kMaxPixelSize + 1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(measure(kSans, "Hello", size), TextSize{});
        EXPECT_TRUE(render(kSans, "Hello", size).coverage.empty());
    }
    EXPECT_GT(measure(kSans, "Hello", engine::Font::kMaxPixelSize).width, 0);
    // Each byte that does not begin a whole sequence reads as one replacement character: a stray
    // byte, a cut sequence (two bytes), an encoded surrogate (three bytes).
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* text;
        int replacements;
    } damaged[] = {{"a\xFF"
                    "b",
                    1},
                   {"a\xE2\x82"
                    "b",
                    2},
                   {"a\xED\xA0\x80"
                    "b",
                    3}};
    for (const auto& each : damaged) {
        SCOPED_TRACE(each.text);
        std::string replaced = "a";
        for (int k = 0; k < each.replacements; ++k)
            replaced += replacement;
        replaced += "b";
        EXPECT_EQ(measure(kSans, each.text, 24), measure(kSans, replaced, 24));
        EXPECT_EQ(render(kSans, each.text, 24).coverage, render(kSans, replaced, 24).coverage);
    }
    // A text too large to draw still measures; it draws nothing rather than allocating gigabytes.
    const std::string wide(4000, 'W');
    EXPECT_GT(measure(kSans, wide, 48).width, engine::Font::kMaxBitmapSide);
    EXPECT_TRUE(render(kSans, wide, 48).coverage.empty());
}

// --- Section: crafted positioning tables ---

// Copies of DejaVu Sans with a positioning table of the tests' own in place of its own, and
// without its legacy kerning table, written to a directory of their own.
class CraftedFontTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fonts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        sans = font_test::readFile(kSans);
        glyphA = glyphIndex('A');
        glyphV = glyphIndex('V');
        ASSERT_NE(glyphA, 0u);
        ASSERT_NE(glyphV, 0u);
    }
    void TearDown() override {
        FontCache::getInstance().removeAll();
        if (!directory.empty()) std::filesystem::remove_all(directory);
        FontTest::TearDown();
    }

    unsigned glyphIndex(unsigned long codepoint) const {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        unsigned index = 0;
        if (FT_Init_FreeType(&library) != 0) return 0;
        if (FT_New_Face(library, kSans.c_str(), 0, &face) == 0) {
            index = FT_Get_Char_Index(face, codepoint);
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        return index;
    }

    // The copy of DejaVu Sans with the given positioning table, written as `name`.
    std::string craft(const std::string& name, const std::string& positioning) const {
        const std::string path = (directory / name).string();
        font_test::writeFile(path, font_test::withPositioning(sans, positioning));
        return path;
    }

    std::filesystem::path directory;
    std::string sans;
    unsigned glyphA = 0;
    unsigned glyphV = 0;
};

TEST_F(CraftedFontTest, LookupsListedOverAndOverKernTheirPairOnce) {
    const std::string table = font_test::repeatedKerningTable({glyphA, glyphV, -300}, 65535);
    // About 131 KB naming 65535 x 65535 lookups.
    EXPECT_GT(table.size(), 131000u);
    EXPECT_LT(table.size(), 132000u);
    const std::string crafted = craft("repeated.ttf", table);
    const std::string once = craft("once.ttf", font_test::repeatedKerningTable({glyphA, glyphV, -300}, 1));
    const std::string plain = craft("plain.ttf", "");

    // 300 of 2048 units at 48 px is 7 px of kerning, applied once (one more with rounding).
    const int kerned = measure(plain, "AV", 48).width - measure(once, "AV", 48).width;
    EXPECT_GE(kerned, 7);
    EXPECT_LE(kerned, 8);
    EXPECT_EQ(measure(plain, "VA", 48), measure(once, "VA", 48));
    for (const char* text : {"AV", "VA", "AVAVAV", "A V", "WAVE AVAST"}) {
        for (int size : {12, 48}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            EXPECT_EQ(measure(crafted, text, size), measure(once, text, size));
            // Drawn, it is the same picture as the honest table's.
            EXPECT_EQ(render(crafted, text, size).coverage, render(once, text, size).coverage);
        }
    }
}

TEST_F(CraftedFontTest, ThousandsOfSharedLookupsFinishAndMoveNothing) {
    // Every lookup and subtable covers "A" then "V" and moves it by nothing.
    const std::string table = font_test::manyLookupsTable({glyphA, glyphV, 0}, 16000, 2000);
    EXPECT_GT(table.size(), 67000u);
    EXPECT_LT(table.size(), 69000u);
    const std::string crafted = craft("many.ttf", table);
    const std::string plain = craft("plain.ttf", "");
    // Five frames of a small scene whose labels change every frame, as a counter does.
    const char* const labels[] = {"Question 12 of 20", "AVALANCHE", "A VAST AVENUE", "Score: 1200", "WAVE AVAST"};
    for (int frame = 0; frame < 5; ++frame) {
        for (const char* label : labels) {
            const std::string text = std::string(label) + " " + std::to_string(frame);
            for (int size : {24, 48}) {
                SCOPED_TRACE(text + " at " + std::to_string(size));
                const TextSize measured = measure(crafted, text, size);
                EXPECT_EQ(measured, measure(plain, text, size));
                EXPECT_GT(measured.width, 0);
            }
        }
    }
    const engine::TextBitmap drawn = render(crafted, "AVALANCHE", 48);
    EXPECT_EQ(drawn.coverage, render(plain, "AVALANCHE", 48).coverage);
}

// --- Section: damaged font files ---

TEST_F(FontTest, DamagedAssetFontFallsBackLikeAMissingOne) {
    if (!fontExists(kSans)) GTEST_SKIP() << kSans << " is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path assets = pattern;
    std::filesystem::create_directories(assets / "fonts");
    const std::string wanted = "fonts/Marker Felt.ttf";

    // What a missing font resolves to, and the one line it logs.
    std::string fallback;
    {
        LogCapture capture;
        fallback = engine::resolveFontPath(wanted, assets.string());
        ASSERT_FALSE(fallback.empty());
        ASSERT_EQ(capture.lines().size(), 1u);
    }
    const TextSize fallbackSize = measure(fallback, "Hello", 24);
    ASSERT_GT(fallbackSize.width, 0);

    std::mt19937 random(20240601u);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random() & 0xFFu);
    const std::string sans = font_test::readFile(kSans);
    const unsigned tableCount = (static_cast<unsigned char>(sans[4]) << 8) | static_cast<unsigned char>(sans[5]);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"random bytes", noise},
        {"plain text", "This is not a font.\n"},
        {"a sprite sheet", font_test::readFile(std::string(VANTREL_TEST_DATA_DIR) + "/sheets/format2.plist")},
        {"only the sfnt header", sans.substr(0, 12)},
        {"only the table directory", sans.substr(0, 12 + 16 * tableCount)},
        {"cut to a tenth", sans.substr(0, sans.size() / 10)},
        {"cut in half", sans.substr(0, sans.size() / 2)},
        {"random bytes after a TrueType header", sans.substr(0, 4) + noise},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        FontCache::getInstance().removeAll();
        font_test::writeFile((assets / wanted).string(), each.bytes);
        LogCapture capture;
        EXPECT_EQ(engine::resolveFontPath(wanted, assets.string()), fallback);
        EXPECT_EQ(engine::resolveFontPath(wanted, assets.string()), fallback);
        EXPECT_EQ(measure(fallback, "Hello", 24), fallbackSize);
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains("'" + wanted + "'"));
        EXPECT_TRUE(capture.contains("'" + fallback + "' in its place"));
    }
    std::filesystem::remove_all(assets);
}

} // namespace
