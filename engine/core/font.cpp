// TrueType layout: FreeType faces with their HarfBuzz fonts, per-size glyph boxes, one shaping
// run that both measures and draws a text, and the fallback to a free system font.
// The rounding mirrors SDL2_ttf 2.20 with its shaper, so labels keep the sizes they had there.
#include "engine/core/font.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// --- Section: fixed-point helpers ---

// FreeType and the shaper position in 26.6 fixed point; these round to whole pixels as SDL2_ttf
// does.
long floorPixels(long value) { return (value & -64) / 64; }
long ceilPixels(long value) { return ((value + 63) & -64) / 64; }

std::shared_ptr<FT_LibraryRec_> sharedLibrary() {
    static std::weak_ptr<FT_LibraryRec_> current;
    std::shared_ptr<FT_LibraryRec_> library = current.lock();
    if (library != nullptr) return library;
    FT_Library handle = nullptr;
    if (FT_Init_FreeType(&handle) != 0) return nullptr;
    library = std::shared_ptr<FT_LibraryRec_>(handle, [](FT_Library done) { FT_Done_FreeType(done); });
    current = library;
    return library;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string freetypeError(FT_Error error) { return "FreeType error " + std::to_string(error); }

// A face that opens can still be unusable: a cut file keeps its directory but loses its glyphs.
// Loading one glyph of a character the font maps finds that out before any label relies on it.
std::string probeFace(FT_Face face) {
    if (face->charmap == nullptr) return "no Unicode character map";
    FT_UInt index = 0;
    for (FT_ULong probe : {FT_ULong{'A'}, FT_ULong{'a'}, FT_ULong{'0'}, FT_ULong{'?'}}) {
        index = FT_Get_Char_Index(face, probe);
        if (index != 0) break;
    }
    if (index == 0) FT_Get_First_Char(face, &index);
    if (index == 0) return "no characters mapped to glyphs";
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, 16); error != 0) return freetypeError(error);
    if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT); error != 0) {
        return "glyph " + std::to_string(index) + " cannot be loaded, " + freetypeError(error);
    }
    if (const FT_Error error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL); error != 0) {
        return "glyph " + std::to_string(index) + " cannot be drawn, " + freetypeError(error);
    }
    return std::string();
}

// Coverage of one pixel of a rendered glyph bitmap, whatever its pixel mode.
std::uint8_t coverageAt(const FT_Bitmap& bitmap, const unsigned char* row, unsigned column) {
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        if (bitmap.num_grays == 256 || bitmap.num_grays < 2) return row[column];
        return static_cast<std::uint8_t>(row[column] * 255u / (bitmap.num_grays - 1u));
    case FT_PIXEL_MODE_MONO: return (row[column / 8] & (0x80u >> (column % 8))) != 0 ? 255 : 0;
    case FT_PIXEL_MODE_BGRA: return row[4 * column + 3];
    default: return 0;
    }
}

} // namespace

// --- Section: Font ---

Font::Font(std::shared_ptr<FT_LibraryRec_> libraryHandle, std::unique_ptr<std::string> fileBytes,
           FT_FaceRec_* faceHandle, hb_font_t* shaperFont, hb_buffer_t* shapingBuffer, std::string path)
    : library(std::move(libraryHandle)), bytes(std::move(fileBytes)), face(faceHandle), shaper(shaperFont),
      buffer(shapingBuffer), filePath(std::move(path)) {}

Font::~Font() {
    hb_buffer_destroy(buffer);
    // The shaper holds a reference to the face of its own.
    hb_font_destroy(shaper);
    FT_Done_Face(face);
}

std::unique_ptr<Font> Font::open(const std::string& path) {
    std::string whyNot;
    std::unique_ptr<Font> font = open(path, whyNot);
    if (font != nullptr) return font;
    if (whyNot == "not found")
        log("Font: font file '%s' not found", path.c_str());
    else
        log("Font: cannot read '%s' as a font (%s)", path.c_str(), whyNot.c_str());
    return nullptr;
}

std::unique_ptr<Font> Font::open(const std::string& path, std::string& whyNot) {
    // Through the asset seam: on a phone the font is inside the package, which has no file path.
    AssetRead read = readAsset(path);
    if (!read.bytes) {
        whyNot = read.problem;
        return nullptr;
    }
    std::shared_ptr<FT_LibraryRec_> library = sharedLibrary();
    if (library == nullptr) {
        whyNot = "FreeType cannot start";
        return nullptr;
    }
    // FreeType reads the face from these bytes for as long as it lives, so the font keeps them.
    auto bytes = std::make_unique<std::string>(std::move(*read.bytes));
    FT_Face face = nullptr;
    if (const FT_Error status = FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes->data()),
                                                   static_cast<FT_Long>(bytes->size()), 0, &face);
        status != 0) {
        whyNot = freetypeError(status);
        return nullptr;
    }
    whyNot = FT_IS_SCALABLE(face) ? probeFace(face) : "not a scalable font";
    if (!whyNot.empty()) {
        FT_Done_Face(face);
        return nullptr;
    }
    hb_font_t* shaper = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    if (shaper == hb_font_get_empty() || hb_buffer_allocation_successful(buffer) == 0) {
        whyNot = "the shaper cannot start";
        hb_buffer_destroy(buffer);
        hb_font_destroy(shaper);
        FT_Done_Face(face);
        return nullptr;
    }
    // Hinted, as the glyphs are drawn: whole-pixel advances at small sizes.
    hb_ft_font_set_load_flags(shaper, FT_LOAD_DEFAULT);
    return std::unique_ptr<Font>(new Font(std::move(library), std::move(bytes), face, shaper, buffer, path));
}

Font::SizeData* Font::useSize(int pixelSize) {
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
    auto found = sizes.find(pixelSize);
    if (found == sizes.end()) {
        // Each size keeps a FreeType size object of its own, so that switching between the sizes
        // of a scene's labels does not run the font's hinting setup again.
        FT_Size handle = nullptr;
        if (FT_New_Size(face, &handle) != 0) return nullptr;
        FT_Activate_Size(handle);
        // 72 dpi (the zeros), so that a size in points is a size in pixels.
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) {
            FT_Done_Size(handle);
            currentSize = 0;
            return nullptr;
        }
        SizeData& size = sizes[pixelSize];
        size.handle = handle;
        const FT_Fixed scale = face->size->metrics.y_scale;
        size.metrics.ascent = static_cast<int>(ceilPixels(FT_MulFix(face->ascender, scale)));
        size.metrics.descent = static_cast<int>(ceilPixels(FT_MulFix(face->descender, scale)));
        size.metrics.height = static_cast<int>(ceilPixels(FT_MulFix(face->ascender - face->descender, scale)));
        size.metrics.lineSkip = static_cast<int>(ceilPixels(FT_MulFix(face->height, scale)));
        currentSize = 0;
        found = sizes.find(pixelSize);
    }
    if (currentSize != pixelSize) {
        FT_Activate_Size(found->second.handle);
        // The shaper copies the face's scale; it reads it again only when told.
        hb_ft_font_changed(shaper);
        currentSize = pixelSize;
    }
    return &found->second;
}

const Font::GlyphBox& Font::glyph(SizeData& size, unsigned index) {
    auto found = size.glyphs.find(index);
    if (found != size.glyphs.end()) return found->second;
    GlyphBox& box = size.glyphs[index];
    // Hinted, as it is drawn: FreeType presets the box the rasteriser will fill at load time.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        box.left = slot->bitmap_left;
        box.top = slot->bitmap_top;
        box.width = static_cast<int>(std::min<unsigned>(slot->bitmap.width, INT_MAX));
        box.rows = static_cast<int>(std::min<unsigned>(slot->bitmap.rows, INT_MAX));
    }
    return box;
}

TextSize Font::layoutLine(SizeData& size, const std::string& line, std::vector<PlacedGlyph>* placed) {
    hb_buffer_clear_contents(buffer);
    // What SDL2_ttf's shaper is given by default: left to right, no script or language named, so
    // the font's default script rules apply.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    const int length = static_cast<int>(std::min<size_t>(line.size(), INT_MAX));
    // Bytes that are not UTF-8 become U+FFFD here, the one place text is decoded.
    hb_buffer_add_utf8(buffer, line.data(), length, 0, length);
    hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    if (hb_buffer_allocation_successful(buffer) == 0) count = 0;

    // The box spans the origin, every glyph's bitmap, the pen's end and the line height, as
    // SDL2_ttf sizes its surface.
    const size_t first = placed != nullptr ? placed->size() : 0;
    const long ascent = static_cast<long>(size.metrics.ascent) * 64;
    long pen = 0;
    long minX = 0;
    long maxX = 0;
    long minY = 0;
    long maxY = 0;
    for (unsigned i = 0; i < count; ++i) {
        const GlyphBox& box = glyph(size, infos[i].codepoint);
        const long x = floorPixels(pen + positions[i].x_offset) + box.left;
        const long y = floorPixels(ascent - positions[i].y_offset) - box.top;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + box.width);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y + box.rows);
        pen += positions[i].x_advance;
        if (placed != nullptr) placed->push_back(PlacedGlyph{infos[i].codepoint, x, y});
    }
    maxX = std::max(maxX, floorPixels(pen));
    maxY = std::max(maxY, static_cast<long>(size.metrics.height));
    if (placed != nullptr) {
        for (size_t k = first; k < placed->size(); ++k) {
            (*placed)[k].x -= minX;
            (*placed)[k].y -= minY;
        }
    }
    const long width = std::min<long>(maxX - minX, INT_MAX);
    const long height = std::min<long>(maxY - minY, INT_MAX);
    return TextSize{static_cast<int>(width), static_cast<int>(height)};
}

Font::Layout Font::layout(SizeData& size, const std::string& text, bool placeGlyphs) {
    Layout result;
    std::vector<PlacedGlyph>* placed = placeGlyphs ? &result.glyphs : nullptr;
    const std::vector<std::string> lines = splitLines(text);
    if (lines.size() == 1) {
        result.size = layoutLine(size, lines.front(), placed);
        return result;
    }
    // A crafted font can give a negative line skip; its lines then stack on one another, never
    // upwards into a negative size.
    const long skip = std::max(size.metrics.lineSkip, 0);
    int width = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t first = result.glyphs.size();
        width = std::max(width, layoutLine(size, lines[k], placed).width);
        const long top = static_cast<long>(k) * skip;
        for (size_t g = first; g < result.glyphs.size(); ++g)
            result.glyphs[g].y += top;
    }
    const long height = std::min<long>(static_cast<long>(lines.size()) * skip, INT_MAX);
    result.size = TextSize{width, static_cast<int>(height)};
    return result;
}

FontMetrics Font::metrics(int pixelSize) {
    SizeData* size = useSize(pixelSize);
    return size != nullptr ? size->metrics : FontMetrics{};
}

TextSize Font::measure(const std::string& text, int pixelSize) {
    SizeData* size = useSize(pixelSize);
    return size != nullptr ? layout(*size, text, false).size : TextSize{};
}

TextBitmap Font::render(const std::string& text, int pixelSize) {
    TextBitmap bitmap;
    SizeData* size = useSize(pixelSize);
    if (size == nullptr) return bitmap;
    const Layout placed = layout(*size, text, true);
    bitmap.width = placed.size.width;
    bitmap.height = placed.size.height;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > kMaxBitmapSide || bitmap.height > kMaxBitmapSide ||
        static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) > kMaxBitmapArea) {
        return bitmap;
    }
    bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
    for (const PlacedGlyph& each : placed.glyphs) {
        const GlyphBox& box = glyph(*size, each.index);
        // A glyph box larger than the whole text can only come from a hostile font: the
        // rasteriser is not asked to fill it.
        if (box.width <= 0 || box.rows <= 0 ||
            static_cast<size_t>(box.width) * static_cast<size_t>(box.rows) > kMaxBitmapArea) {
            continue;
        }
        if (FT_Load_Glyph(face, each.index, FT_LOAD_DEFAULT) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& glyphBitmap = slot->bitmap;
        if (glyphBitmap.buffer == nullptr) continue;
        // The layout placed the preset box; the rendered bitmap sits where FreeType says
        // relative to it, which is the same place for outlines.
        const long left = each.x + (slot->bitmap_left - box.left);
        const long top = each.y - (slot->bitmap_top - box.top);
        const unsigned pitch = static_cast<unsigned>(std::abs(glyphBitmap.pitch));
        for (unsigned row = 0; row < glyphBitmap.rows; ++row) {
            const long y = top + static_cast<long>(row);
            if (y < 0 || y >= bitmap.height) continue;
            // A negative pitch stores the bottom row first.
            const unsigned stored = glyphBitmap.pitch >= 0 ? row : glyphBitmap.rows - 1 - row;
            const unsigned char* source = glyphBitmap.buffer + static_cast<size_t>(stored) * pitch;
            std::uint8_t* target = bitmap.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
            for (unsigned column = 0; column < glyphBitmap.width; ++column) {
                const long x = left + static_cast<long>(column);
                if (x < 0 || x >= bitmap.width) continue;
                // Where glyphs overlap (a kerned pair, a tight "fi") the ink adds up as if each
                // glyph were painted over the last, so the join is as dark as the strokes.
                const unsigned ink = coverageAt(glyphBitmap, source, column);
                const unsigned below = target[x];
                target[x] = static_cast<std::uint8_t>(below + ink - (below * ink + 127u) / 255u);
            }
        }
    }
    return bitmap;
}

// --- Section: FontCache and fallback ---

FontCache& FontCache::getInstance() {
    static FontCache instance;
    return instance;
}

Font* FontCache::getFont(const std::string& path) {
    auto found = fonts.find(path);
    if (found != fonts.end()) return found->second.get();
    if (failedPaths.count(path) != 0) return nullptr;
    std::unique_ptr<Font> font = Font::open(path);
    if (font == nullptr) {
        failedPaths.emplace(path, std::string());
        return nullptr;
    }
    Font* result = font.get();
    fonts.emplace(path, std::move(font));
    return result;
}

bool FontCache::usable(const std::string& path, std::string& whyNot) {
    if (fonts.count(path) != 0) return true;
    const auto failed = failedPaths.find(path);
    if (failed != failedPaths.end() && !failed->second.empty()) {
        whyNot = failed->second;
        return false;
    }
    std::unique_ptr<Font> font = Font::open(path, whyNot);
    if (font == nullptr) {
        failedPaths[path] = whyNot;
        return false;
    }
    fonts.emplace(path, std::move(font));
    return true;
}

TextSize FontCache::measure(const std::string& path, const std::string& text, int pixelSize) {
    Font* font = getFont(path);
    return font != nullptr ? font->measure(text, pixelSize) : TextSize{};
}

TextBitmap FontCache::render(const std::string& path, const std::string& text, int pixelSize) {
    Font* font = getFont(path);
    return font != nullptr ? font->render(text, pixelSize) : TextBitmap{};
}

std::string FontCache::resolveFontPath(const std::string& wanted, const std::string& assetsDir) {
    const std::filesystem::path inAssets =
        assetsDir.empty() ? std::filesystem::path(wanted) : std::filesystem::path(assetsDir) / wanted;
    std::string whyNot;
    if (usable(inAssets.string(), whyNot)) return inAssets.string();

    // A damaged file is replaced as a missing one is, with one line that says which it was.
    const std::string problem = whyNot == "not found"
                                    ? "not found in '" + assetsDir + "'"
                                    : "in '" + assetsDir + "' cannot be read as a font (" + whyNot + ")";
    const bool firstTime = reportedFallbacks.insert(wanted).second;
    for (const std::string& candidate : fallbackFontPaths()) {
        std::string ignored;
        if (!usable(candidate, ignored)) continue;
        if (firstTime) {
            log("Font: '%s' %s, using '%s' in its place", wanted.c_str(), problem.c_str(), candidate.c_str());
        }
        return candidate;
    }
    if (firstTime) log("Font: '%s' %s and no fallback font can be used", wanted.c_str(), problem.c_str());
    return std::string();
}

void FontCache::removeAll() {
    fonts.clear();
    failedPaths.clear();
    reportedFallbacks.clear();
}

const std::vector<std::string>& fallbackFontPaths() {
    // Free fonts that Debian-like systems ship; DejaVu Sans comes with fonts-dejavu-core, which
    // the setup script installs.
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };
    return paths;
}

std::string resolveFontPath(const std::string& wanted, const std::string& assetsDir) {
    return FontCache::getInstance().resolveFontPath(wanted, assetsDir);
}

} // namespace engine
