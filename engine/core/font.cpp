// TrueType measurement: FreeType faces, per-size glyph boxes, pair kerning read from the font's
// positioning table (or its legacy kerning table), and the fallback to a free system font.
// The rounding mirrors SDL2_ttf 2.20 with its shaper, which draws the labels at the same size.
#include "engine/core/font.h"

#include "engine/core/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace engine {

namespace {

// --- Section: fixed-point helpers ---

// FreeType positions are 26.6 fixed point; these round to whole pixels as SDL2_ttf does.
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

// --- Section: UTF-8 ---

// Decodes UTF-8; each byte that does not start a valid sequence becomes U+FFFD, as the shaper
// reads it.
std::vector<unsigned> decodeUtf8(const std::string& text) {
    constexpr unsigned kReplacement = 0xFFFD;
    std::vector<unsigned> codepoints;
    codepoints.reserve(text.size());
    size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        unsigned codepoint = 0;
        size_t length = 0;
        unsigned minimum = 0;
        if (lead < 0x80) {
            codepoint = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            codepoint = lead & 0x1Fu;
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            codepoint = lead & 0x0Fu;
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            codepoint = lead & 0x07u;
            length = 4;
            minimum = 0x10000;
        }
        bool valid = length > 0 && index + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[index + k]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3Fu);
        }
        valid = valid && codepoint >= minimum && codepoint <= 0x10FFFF && (codepoint < 0xD800 || codepoint > 0xDFFF);
        if (valid) {
            codepoints.push_back(codepoint);
            index += length;
        } else {
            codepoints.push_back(kReplacement);
            index += 1;
        }
    }
    return codepoints;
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

// --- Section: reading OpenType tables ---

// Big-endian reads that yield 0 past the end, so a damaged table cannot read out of bounds.
struct TableBytes {
    std::vector<std::uint8_t> bytes;

    unsigned u16(size_t at) const {
        if (at + 2 > bytes.size()) return 0;
        return (static_cast<unsigned>(bytes[at]) << 8) | bytes[at + 1];
    }
    int s16(size_t at) const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(at))); }
    size_t u32(size_t at) const { return (static_cast<size_t>(u16(at)) << 16) | u16(at + 2); }
    std::uint32_t tag(size_t at) const { return static_cast<std::uint32_t>(u32(at)); }
};

constexpr std::uint32_t makeTag(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// The offset of the range record (first glyph, last glyph, value; sorted, six bytes each) of the
// count records at `at` that holds the glyph, if one does. Coverage and class tables share it.
std::optional<size_t> findRangeRecord(const TableBytes& table, size_t at, size_t count, unsigned glyph) {
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const size_t record = at + 6 * middle;
        if (glyph < table.u16(record))
            high = middle;
        else if (glyph > table.u16(record + 2))
            low = middle + 1;
        else
            return record;
    }
    return std::nullopt;
}

// Index of a glyph in a coverage table, or -1 when it is not covered.
long coverageIndex(const TableBytes& table, size_t at, unsigned glyph) {
    const unsigned format = table.u16(at);
    const unsigned count = table.u16(at + 2);
    if (format == 1) {
        size_t low = 0;
        size_t high = count;
        while (low < high) {
            const size_t middle = (low + high) / 2;
            const unsigned value = table.u16(at + 4 + 2 * middle);
            if (value == glyph) return static_cast<long>(middle);
            if (value < glyph)
                low = middle + 1;
            else
                high = middle;
        }
    } else if (format == 2) {
        if (const std::optional<size_t> record = findRangeRecord(table, at + 4, count, glyph))
            return static_cast<long>(table.u16(*record + 4) + (glyph - table.u16(*record)));
    }
    return -1;
}

// Class of a glyph in a class definition table; glyphs it does not list are class 0.
unsigned glyphClass(const TableBytes& table, size_t at, unsigned glyph) {
    const unsigned format = table.u16(at);
    if (format == 1) {
        const unsigned start = table.u16(at + 2);
        const unsigned count = table.u16(at + 4);
        if (glyph >= start && glyph < start + count) return table.u16(at + 6 + 2 * (glyph - start));
    } else if (format == 2) {
        if (const std::optional<size_t> record = findRangeRecord(table, at + 4, table.u16(at + 2), glyph))
            return table.u16(*record + 4);
    }
    return 0;
}

// The horizontal parts of a positioning value record, in font units.
struct HorizontalValue {
    int placement = 0;
    int advance = 0;
};

size_t valueRecordSize(unsigned format) { return 2 * static_cast<size_t>(std::popcount(format & 0xFFu)); }

HorizontalValue readValue(const TableBytes& table, size_t at, unsigned format) {
    HorizontalValue value;
    size_t field = at;
    if ((format & 0x1u) != 0) {
        value.placement = table.s16(field);
        field += 2;
    }
    if ((format & 0x2u) != 0) field += 2;
    if ((format & 0x4u) != 0) value.advance = table.s16(field);
    return value;
}

struct PairValue {
    HorizontalValue first;
    HorizontalValue second;
    bool consumesSecond = false; // the pair also positions the second glyph, so it starts no pair
};

// Looks a glyph pair up in one pair-positioning subtable (formats 1 and 2).
bool pairInSubtable(const TableBytes& table, size_t at, unsigned first, unsigned second, PairValue& out) {
    const unsigned format = table.u16(at);
    const long covered = coverageIndex(table, at + table.u16(at + 2), first);
    if (covered < 0) return false;
    const unsigned format1 = table.u16(at + 4);
    const unsigned format2 = table.u16(at + 6);
    const size_t size1 = valueRecordSize(format1);
    const size_t size2 = valueRecordSize(format2);
    size_t record = 0;
    if (format == 1) {
        if (static_cast<unsigned>(covered) >= table.u16(at + 8)) return false;
        const size_t set = at + table.u16(at + 10 + 2 * static_cast<size_t>(covered));
        const size_t stride = 2 + size1 + size2;
        size_t low = 0;
        size_t high = table.u16(set);
        while (low < high && record == 0) {
            const size_t middle = (low + high) / 2;
            const size_t candidate = set + 2 + stride * middle;
            const unsigned glyph = table.u16(candidate);
            if (glyph == second)
                record = candidate + 2;
            else if (glyph < second)
                low = middle + 1;
            else
                high = middle;
        }
        if (record == 0) return false;
    } else if (format == 2) {
        const unsigned class1 = glyphClass(table, at + table.u16(at + 8), first);
        const unsigned class2 = glyphClass(table, at + table.u16(at + 10), second);
        const unsigned class1Count = table.u16(at + 12);
        const unsigned class2Count = table.u16(at + 14);
        if (class1 >= class1Count || class2 >= class2Count) return false;
        record = at + 16 + (static_cast<size_t>(class1) * class2Count + class2) * (size1 + size2);
    } else {
        return false;
    }
    out.first = readValue(table, record, format1);
    out.second = readValue(table, record + size1, format2);
    out.consumesSecond = format2 != 0;
    return true;
}

} // namespace

// --- Section: kerning tables ---

struct Font::Kerning {
    enum class Source { None, PositioningTable, LegacyTable };
    Source source = Source::None;
    TableBytes positioning;
    // The pair-positioning subtables of each kerning lookup, as offsets into the table, in the
    // order the lookups run.
    std::vector<std::vector<size_t>> lookups;

    // Whether the default language of the script the shaper picks has a 'kern' feature; if so,
    // its lookups, sorted and unique, go to lookupIndices.
    static bool findKerningLookups(const TableBytes& table, std::vector<unsigned>& lookupIndices) {
        constexpr std::uint32_t kKern = makeTag('k', 'e', 'r', 'n');
        if (table.bytes.empty()) return false;
        const size_t scriptList = table.u16(4);
        const size_t featureList = table.u16(6);
        size_t script = 0;
        for (std::uint32_t wanted :
             {makeTag('D', 'F', 'L', 'T'), makeTag('d', 'f', 'l', 't'), makeTag('l', 'a', 't', 'n')}) {
            for (unsigned i = 0; script == 0 && i < table.u16(scriptList); ++i) {
                if (table.tag(scriptList + 2 + 6 * i) == wanted)
                    script = scriptList + table.u16(scriptList + 6 + 6 * i);
            }
        }
        const size_t languageOffset = script != 0 ? table.u16(script) : 0;
        if (languageOffset == 0) return false;
        const size_t language = script + languageOffset;

        std::vector<unsigned> featureIndices;
        const unsigned required = table.u16(language + 2);
        if (required != 0xFFFF) featureIndices.push_back(required);
        for (unsigned i = 0; i < table.u16(language + 4); ++i)
            featureIndices.push_back(table.u16(language + 6 + 2 * i));

        bool hasKern = false;
        for (unsigned feature : featureIndices) {
            if (feature >= table.u16(featureList) || table.tag(featureList + 2 + 6 * feature) != kKern) continue;
            hasKern = true;
            const size_t featureTable = featureList + table.u16(featureList + 6 + 6 * feature);
            for (unsigned i = 0; i < table.u16(featureTable + 2); ++i) {
                lookupIndices.push_back(table.u16(featureTable + 4 + 2 * i));
            }
        }
        std::sort(lookupIndices.begin(), lookupIndices.end());
        lookupIndices.erase(std::unique(lookupIndices.begin(), lookupIndices.end()), lookupIndices.end());
        return hasKern;
    }

    // Picks the kerning the shaper uses. With no script given it takes the positioning table's
    // 'DFLT' script (then 'dflt', then 'latn') and that script's default language. When that
    // language lists a 'kern' feature, its lookups kern the text; otherwise the legacy kerning
    // table does, if the font has one.
    static std::unique_ptr<Kerning> read(FT_Face face) {
        auto kerning = std::make_unique<Kerning>();
        FT_ULong length = 0;
        const FT_ULong gposTag = FT_MAKE_TAG('G', 'P', 'O', 'S');
        if (FT_Load_Sfnt_Table(face, gposTag, 0, nullptr, &length) == 0 && length > 0) {
            kerning->positioning.bytes.resize(length);
            if (FT_Load_Sfnt_Table(face, gposTag, 0, kerning->positioning.bytes.data(), &length) != 0) {
                kerning->positioning.bytes.clear();
            }
        }
        std::vector<unsigned> lookupIndices;
        if (!findKerningLookups(kerning->positioning, lookupIndices)) {
            kerning->source = FT_HAS_KERNING(face) ? Source::LegacyTable : Source::None;
            return kerning;
        }
        kerning->source = Source::PositioningTable;
        const TableBytes& table = kerning->positioning;
        const size_t lookupList = table.u16(8);

        constexpr unsigned kPairLookup = 2;
        constexpr unsigned kExtensionLookup = 9;
        for (unsigned index : lookupIndices) {
            if (index >= table.u16(lookupList)) continue;
            const size_t lookup = lookupList + table.u16(lookupList + 2 + 2 * index);
            const unsigned type = table.u16(lookup);
            std::vector<size_t> subtables;
            for (unsigned i = 0; i < table.u16(lookup + 4); ++i) {
                const size_t subtable = lookup + table.u16(lookup + 6 + 2 * i);
                if (type == kPairLookup)
                    subtables.push_back(subtable);
                else if (type == kExtensionLookup && table.u16(subtable + 2) == kPairLookup) {
                    subtables.push_back(subtable + table.u32(subtable + 4));
                }
            }
            if (!subtables.empty()) kerning->lookups.push_back(std::move(subtables));
        }
        return kerning;
    }
};

// --- Section: Font ---

Font::Font(std::shared_ptr<FT_LibraryRec_> libraryHandle, FT_FaceRec_* faceHandle, std::string path)
    : library(std::move(libraryHandle)), face(faceHandle), filePath(std::move(path)), kerning(Kerning::read(face)) {}

Font::~Font() {
    if (face != nullptr) FT_Done_Face(face);
}

std::unique_ptr<Font> Font::open(const std::string& path) {
    std::shared_ptr<FT_LibraryRec_> library = sharedLibrary();
    if (library == nullptr) {
        log("Font: cannot start FreeType to open '%s'", path.c_str());
        return nullptr;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        log("Font: font file '%s' not found", path.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    const FT_Error status = FT_New_Face(library.get(), path.c_str(), 0, &face);
    if (status != 0) {
        log("Font: cannot read '%s' as a font (FreeType error %d)", path.c_str(), status);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        log("Font: '%s' is not a scalable font", path.c_str());
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(library), face, path));
}

Font::SizeData& Font::useSize(int pixelSize) {
    if (pixelSize != currentSize) {
        // 72 dpi (the zeros), so that a size in points is a size in pixels.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0);
        currentSize = pixelSize;
    }
    auto found = sizes.find(pixelSize);
    if (found != sizes.end()) return found->second;

    SizeData& size = sizes[pixelSize];
    const FT_Fixed scale = face->size->metrics.y_scale;
    size.metrics.ascent = static_cast<int>(ceilPixels(FT_MulFix(face->ascender, scale)));
    size.metrics.descent = static_cast<int>(ceilPixels(FT_MulFix(face->descender, scale)));
    size.metrics.height = static_cast<int>(ceilPixels(FT_MulFix(face->ascender - face->descender, scale)));
    size.metrics.lineSkip = static_cast<int>(ceilPixels(FT_MulFix(face->height, scale)));
    // The shaper scales positioning values by its own units per em (1/64 pixel), rounded.
    const auto unitsPerEm = static_cast<std::int64_t>(face->units_per_EM > 0 ? face->units_per_EM : 1);
    const std::int64_t shaperScale =
        (static_cast<std::int64_t>(face->size->metrics.x_scale) * unitsPerEm + (1 << 15)) >> 16;
    size.kerningScale = static_cast<long>((shaperScale << 16) / unitsPerEm);
    return size;
}

const Font::GlyphBox& Font::glyph(SizeData& size, unsigned index) {
    auto found = size.glyphs.find(index);
    if (found != size.glyphs.end()) return found->second;
    GlyphBox& box = size.glyphs[index];
    // Hinted, as the renderer loads it: the advance is whole pixels and the bitmap box is the one
    // the rasteriser would fill (FreeType presets it at load time).
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        box.advance = slot->advance.x;
        box.left = slot->bitmap_left;
        box.top = slot->bitmap_top;
        box.width = static_cast<int>(slot->bitmap.width);
        box.rows = static_cast<int>(slot->bitmap.rows);
    }
    return box;
}

TextSize Font::measureLine(SizeData& size, const std::string& line) {
    const std::vector<unsigned> codepoints = decodeUtf8(line);
    const size_t count = codepoints.size();
    std::vector<unsigned> glyphs(count, 0);
    std::vector<long> advances(count, 0);
    std::vector<long> offsets(count, 0);
    for (size_t i = 0; i < count; ++i) {
        glyphs[i] = FT_Get_Char_Index(face, codepoints[i]);
        advances[i] = glyph(size, glyphs[i]).advance;
    }

    // Kerning values are in font units; the shaper scales them without hinting, rounded to 1/64.
    const auto scaled = [&](long units) {
        return static_cast<long>((static_cast<std::int64_t>(units) * size.kerningScale + 32768) >> 16);
    };
    if (kerning->source == Kerning::Source::PositioningTable) {
        // Each lookup runs over the whole line before the next, as the shaper applies them.
        for (const std::vector<size_t>& subtables : kerning->lookups) {
            size_t i = 0;
            while (i + 1 < count) {
                PairValue pair;
                bool applied = false;
                for (size_t subtable : subtables) {
                    applied = pairInSubtable(kerning->positioning, subtable, glyphs[i], glyphs[i + 1], pair);
                    if (applied) break;
                }
                if (!applied) {
                    ++i;
                    continue;
                }
                advances[i] += scaled(pair.first.advance);
                offsets[i] += scaled(pair.first.placement);
                advances[i + 1] += scaled(pair.second.advance);
                offsets[i + 1] += scaled(pair.second.placement);
                i += pair.consumesSecond ? 2 : 1;
            }
        }
    } else if (kerning->source == Kerning::Source::LegacyTable) {
        for (size_t i = 1; i < count; ++i) {
            FT_Vector delta{};
            if (FT_Get_Kerning(face, glyphs[i - 1], glyphs[i], FT_KERNING_UNSCALED, &delta) == 0) {
                advances[i - 1] += scaled(delta.x);
            }
        }
    }

    // The box spans the origin, every glyph's bitmap, the pen's end and the line height, as the
    // renderer sizes its surface.
    long pen = 0;
    long minX = 0;
    long maxX = 0;
    long minY = 0;
    long maxY = 0;
    for (size_t i = 0; i < count; ++i) {
        const GlyphBox& box = glyph(size, glyphs[i]);
        const long x = floorPixels(pen + offsets[i]) + box.left;
        const long y = static_cast<long>(size.metrics.ascent) - box.top;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + box.width);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y + box.rows);
        pen += advances[i];
    }
    maxX = std::max(maxX, floorPixels(pen));
    maxY = std::max(maxY, static_cast<long>(size.metrics.height));
    return TextSize{static_cast<int>(maxX - minX), static_cast<int>(maxY - minY)};
}

FontMetrics Font::metrics(int pixelSize) {
    if (pixelSize < 1) return FontMetrics{};
    return useSize(pixelSize).metrics;
}

TextSize Font::measure(const std::string& text, int pixelSize) {
    if (pixelSize < 1) return TextSize{};
    SizeData& size = useSize(pixelSize);
    const std::vector<std::string> lines = splitLines(text);
    if (lines.size() == 1) return measureLine(size, lines.front());
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, measureLine(size, line).width);
    return TextSize{width, static_cast<int>(lines.size()) * size.metrics.lineSkip};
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
        failedPaths.insert(path);
        return nullptr;
    }
    Font* result = font.get();
    fonts.emplace(path, std::move(font));
    return result;
}

TextSize FontCache::measure(const std::string& path, const std::string& text, int pixelSize) {
    Font* font = getFont(path);
    return font != nullptr ? font->measure(text, pixelSize) : TextSize{};
}

std::string FontCache::resolveFontPath(const std::string& wanted, const std::string& assetsDir) {
    const std::filesystem::path inAssets =
        assetsDir.empty() ? std::filesystem::path(wanted) : std::filesystem::path(assetsDir) / wanted;
    std::error_code error;
    if (std::filesystem::is_regular_file(inAssets, error)) return inAssets.string();

    const bool firstTime = reportedFallbacks.insert(wanted).second;
    for (const std::string& candidate : fallbackFontPaths()) {
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        if (firstTime) {
            log("Font: '%s' not found in '%s', using '%s' in its place", wanted.c_str(), assetsDir.c_str(),
                candidate.c_str());
        }
        return candidate;
    }
    if (firstTime) {
        log("Font: '%s' not found in '%s' and no fallback font is installed", wanted.c_str(), assetsDir.c_str());
    }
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
