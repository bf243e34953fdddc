// TrueType text shaping with HarfBuzz over FreeType, headless: a label's content size comes from
// here, and so does the bitmap the renderer draws it from, by the same layout. Font owns one
// FreeType face, its HarfBuzz font and its per-size glyph boxes; FontCache owns the faces by path.
// The numbers match what SDL2_ttf with its shaper gives for the same file and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// FreeType's and HarfBuzz's handle types, declared here so that the header pulls neither in.
struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_SizeRec_;
struct hb_font_t;
struct hb_buffer_t;

namespace engine {

// Size of a measured text in whole pixels (design units).
struct TextSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const TextSize& other) const = default;
};

// Vertical metrics of a face at one pixel size, rounded the way SDL2_ttf rounds them.
struct FontMetrics {
    int ascent = 0;   // from the baseline up to the top of the tallest glyphs
    int descent = 0;  // from the baseline down, as a negative number
    int height = 0;   // height of one line of text
    int lineSkip = 0; // distance from one baseline to the next
};

// A text drawn in one colour: one coverage byte per pixel (0 none, 255 full ink), rows from the
// top, exactly as wide and high as Font::measure says for the same text and size.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// One TrueType (or OpenType) face, shaped with HarfBuzz over FreeType. Sizes are pixels at 72 dpi,
// so a point is a pixel. Shaping applies the font's own rules for the default script, left to
// right: kerning from its positioning table (or its legacy kerning table), ligatures and other
// substitutions. Measuring and drawing run the same layout, so they cannot disagree.
class Font {
public:
    // Sizes above this measure and draw nothing: no label needs them and a glyph there would
    // take megabytes.
    static constexpr int kMaxPixelSize = 2048;
    // A drawn text larger than this on either side (or in area) is not drawn.
    static constexpr int kMaxBitmapSide = 16384;
    static constexpr std::size_t kMaxBitmapArea = std::size_t{1} << 26;

    // Opens the file. Returns nullptr, after one log line saying why, when it cannot be read, is
    // not a scalable font, maps no characters or its glyphs cannot be loaded.
    static std::unique_ptr<Font> open(const std::string& path);
    // The same, silent: says why in `whyNot` ("not found" for a path that names nothing).
    static std::unique_ptr<Font> open(const std::string& path, std::string& whyNot);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return filePath; }

    // Line metrics at a pixel size; all zero for a size below 1 or above kMaxPixelSize.
    FontMetrics metrics(int pixelSize);

    // Size of a UTF-8 text at a pixel size (bytes that are not UTF-8 read as U+FFFD). One line
    // measures as SDL2_ttf's TTF_SizeUTF8 does with its shaper: the width spans the pen advances
    // and any ink past them, the height is the line height or more when a glyph reaches further.
    // Text with '\n' is several lines: the widest line's width by lines * line skip (a negative
    // skip counts as 0). Empty text is 0 wide and one line high. A size out of range gives {0, 0}.
    TextSize measure(const std::string& text, int pixelSize);

    // The text drawn at a pixel size into a bitmap of the measured size, each line at its line
    // skip, left aligned; ink outside the measured box is cut. The coverage is empty when the
    // size is out of range, the text measures empty, or the bitmap would pass the limits above.
    TextBitmap render(const std::string& text, int pixelSize);

private:
    // Placement of one glyph at one size: bitmap box in pixels from the pen and the baseline.
    struct GlyphBox {
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
    };
    struct SizeData {
        FT_SizeRec_* handle = nullptr; // owned by the face
        FontMetrics metrics;
        std::unordered_map<unsigned, GlyphBox> glyphs;
    };
    // Where one shaped glyph's bitmap goes, in pixels from the top-left of the text's box.
    struct PlacedGlyph {
        unsigned index = 0;
        long x = 0;
        long y = 0;
    };
    struct Layout {
        TextSize size;
        std::vector<PlacedGlyph> glyphs;
    };

    Font(std::shared_ptr<FT_LibraryRec_> library, std::unique_ptr<std::string> bytes, FT_FaceRec_* face,
         hb_font_t* shaper, hb_buffer_t* buffer, std::string path);
    SizeData* useSize(int pixelSize);
    const GlyphBox& glyph(SizeData& size, unsigned index);
    // Shapes one line; glyph positions are relative to the line's own box.
    TextSize layoutLine(SizeData& size, const std::string& line, std::vector<PlacedGlyph>* placed);
    Layout layout(SizeData& size, const std::string& text, bool placeGlyphs);

    std::shared_ptr<FT_LibraryRec_> library;
    // The file's bytes, which the face reads from; they go after it (members die in reverse order).
    std::unique_ptr<std::string> bytes;
    FT_FaceRec_* face = nullptr;
    hb_font_t* shaper = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::string filePath;
    std::map<int, SizeData> sizes;
    int currentSize = 0; // the size the face and the shaper are set to, 0 before the first
};

// Faces by path, each loaded on first use and kept until removeAll().
class FontCache {
public:
    static FontCache& getInstance();

    // The face for a path, or nullptr when it cannot be loaded (logged once per path).
    Font* getFont(const std::string& path);

    // Measures with the face at path; {0, 0} when the font is missing, so the label shows empty.
    TextSize measure(const std::string& path, const std::string& text, int pixelSize);
    // Draws with the face at path; empty when the font is missing (see Font::render).
    TextBitmap render(const std::string& path, const std::string& text, int pixelSize);

    // See engine::resolveFontPath.
    std::string resolveFontPath(const std::string& wanted, const std::string& assetsDir);

    // Closes every face and forgets which paths and names were already reported.
    void removeAll();

private:
    FontCache() = default;
    // Whether the file opens as a font, opening it silently into the cache; says why not.
    bool usable(const std::string& path, std::string& whyNot);

    std::map<std::string, std::unique_ptr<Font>> fonts;
    std::map<std::string, std::string> failedPaths; // path to why it did not open
    std::set<std::string> reportedFallbacks;
};

// Free fonts tried, in order, when the font a label names is not among the assets.
const std::vector<std::string>& fallbackFontPaths();

// The file to open for a font name the game uses ("fonts/Marker Felt.ttf"): assetsDir/wanted when
// that file opens as a font, else the first fallback font that does, with exactly one log line
// per wanted name saying which font stands in for it and why. A file that is there but damaged
// is treated as missing. Returns "" (also logged once) when no font can be used.
std::string resolveFontPath(const std::string& wanted, const std::string& assetsDir);

} // namespace engine
