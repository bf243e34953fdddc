// TrueType text measurement with FreeType, headless: a label's content size comes from here.
// Font owns one FreeType face and its per-size glyph metrics; FontCache owns the faces by path.
// The numbers match what SDL2_ttf draws for the same file and size, so a texture rendered there
// can be scaled to this content size without stretching.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// FreeType's handle types, declared here so that the header does not pull FreeType in.
struct FT_FaceRec_;
struct FT_LibraryRec_;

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

// One TrueType (or OpenType) face. Sizes are pixels at 72 dpi, so a point is a pixel.
// Kerning follows the rules SDL2_ttf's shaper applies: the font's positioning table when it has a
// kerning feature (for the default script), else its legacy kerning table. Ligatures and other
// substitutions are not applied.
class Font {
public:
    // Opens the file. Returns nullptr, after one log line saying why, when it cannot be read or
    // is not a scalable font.
    static std::unique_ptr<Font> open(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return filePath; }

    // Line metrics at a pixel size; all zero for a size below 1.
    FontMetrics metrics(int pixelSize);

    // Size of a UTF-8 text at a pixel size. One line measures as SDL2_ttf's TTF_SizeUTF8 does: the
    // width spans the pen advances and any ink past them, the height is the line height or more
    // when a glyph reaches further. Text with '\n' is several lines: the widest line's width by
    // lines * line skip. Empty text is 0 wide and one line high. A size below 1 gives {0, 0}.
    TextSize measure(const std::string& text, int pixelSize);

private:
    // Placement of one glyph at one size: pen advance in 1/64 pixel, bitmap box in pixels.
    struct GlyphBox {
        long advance = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
    };
    struct SizeData {
        FontMetrics metrics;
        long kerningScale = 0; // 16.16 factor from font units to 1/64 pixel, rounded as the shaper does
        std::unordered_map<unsigned, GlyphBox> glyphs;
    };
    // Pair kerning read from the face once; values in font units.
    struct Kerning;

    Font(std::shared_ptr<FT_LibraryRec_> library, FT_FaceRec_* face, std::string path);
    SizeData& useSize(int pixelSize);
    const GlyphBox& glyph(SizeData& size, unsigned index);
    TextSize measureLine(SizeData& size, const std::string& line);

    std::shared_ptr<FT_LibraryRec_> library;
    FT_FaceRec_* face = nullptr;
    std::string filePath;
    std::unique_ptr<Kerning> kerning;
    std::map<int, SizeData> sizes;
    int currentSize = 0; // the size the face is set to, 0 before the first
};

// Faces by path, each loaded on first use and kept until removeAll().
class FontCache {
public:
    static FontCache& getInstance();

    // The face for a path, or nullptr when it cannot be loaded (logged once per path).
    Font* getFont(const std::string& path);

    // Measures with the face at path; {0, 0} when the font is missing, so the label shows empty.
    TextSize measure(const std::string& path, const std::string& text, int pixelSize);

    // See engine::resolveFontPath.
    std::string resolveFontPath(const std::string& wanted, const std::string& assetsDir);

    // Closes every face and forgets which paths and names were already reported.
    void removeAll();

private:
    FontCache() = default;

    std::map<std::string, std::unique_ptr<Font>> fonts;
    std::set<std::string> failedPaths;
    std::set<std::string> reportedFallbacks;
};

// Free fonts tried, in order, when the font a label names is not among the assets.
const std::vector<std::string>& fallbackFontPaths();

// The file to open for a font name the game uses ("fonts/Marker Felt.ttf"): assetsDir/wanted when
// that file exists, else the first fallback font that exists, with exactly one log line per wanted
// name saying which font stands in for it. Returns "" (also logged once) when none exists.
std::string resolveFontPath(const std::string& wanted, const std::string& assetsDir);

} // namespace engine
