// Reading and writing sfnt table directories, and the positioning tables of the crafted fonts.
#include "tests/engine/crafted_fonts.h"

#include <fstream>
#include <stdexcept>

namespace font_test {

namespace {

// --- Section: big-endian bytes ---

unsigned readU16(const std::string& bytes, size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8) |
           static_cast<unsigned char>(bytes[at + 1]);
}

std::uint32_t readU32(const std::string& bytes, size_t at) {
    return (static_cast<std::uint32_t>(readU16(bytes, at)) << 16) | readU16(bytes, at + 2);
}

struct Writer {
    std::string bytes;

    size_t size() const { return bytes.size(); }
    void u16(unsigned value) {
        if (value > 0xFFFF) throw std::logic_error("a 16-bit field cannot hold " + std::to_string(value));
        bytes += static_cast<char>((value >> 8) & 0xFF);
        bytes += static_cast<char>(value & 0xFF);
    }
    void s16(int value) { u16(static_cast<unsigned>(value) & 0xFFFFu); }
    void u32(std::uint32_t value) {
        u16(value >> 16);
        u16(value & 0xFFFFu);
    }
    void tag(const char* name) { bytes.append(name, 4); }
    // An offset from `base` to where the next byte goes.
    void offsetFrom(size_t base, size_t target) { u16(static_cast<unsigned>(target - base)); }
};

std::uint32_t checksum(const std::string& bytes) {
    std::uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word <<= 8;
            if (at + k < bytes.size()) word |= static_cast<unsigned char>(bytes[at + k]);
        }
        sum += word;
    }
    return sum;
}

// The pair subtable (format 1, one pair, advance of the first glyph only), its pair set and its
// coverage, in that order from the current end.
void appendPairSubtable(Writer& out, const KernPair& pair) {
    const size_t subtable = out.size();
    constexpr size_t kSubtableSize = 12;
    constexpr size_t kPairSetSize = 6;
    out.u16(1);                                                   // format 1: pairs by glyph
    out.u16(static_cast<unsigned>(kSubtableSize + kPairSetSize)); // coverage after the pair set
    out.u16(0x0004);                                              // first glyph: advance only
    out.u16(0);                                                   // second glyph: nothing
    out.u16(1);                                                   // one pair set
    out.u16(static_cast<unsigned>(kSubtableSize));
    if (out.size() != subtable + kSubtableSize) throw std::logic_error("pair subtable layout");
    out.u16(1);
    out.u16(pair.second);
    out.s16(pair.advance);
    out.u16(1); // coverage format 1, one glyph
    out.u16(1);
    out.u16(pair.first);
}

// A script list with only the default script, whose default language starts right after it.
// Returns where that language goes.
size_t appendDefaultScript(Writer& out) {
    const size_t scriptList = out.size();
    out.u16(1);
    out.tag("DFLT");
    out.offsetFrom(scriptList, scriptList + 8);
    const size_t script = out.size();
    out.offsetFrom(script, script + 4); // default language
    out.u16(0);                         // no other languages
    return out.size();
}

void patch16(Writer& out, size_t at, size_t value) {
    if (value > 0xFFFF) throw std::logic_error("an offset does not fit 16 bits");
    out.bytes[at] = static_cast<char>((value >> 8) & 0xFF);
    out.bytes[at + 1] = static_cast<char>(value & 0xFF);
}

} // namespace

// --- Section: files ---

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) throw std::runtime_error("cannot read " + path);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

// --- Section: table directories ---

std::optional<FontTables> readTables(const std::string& font) {
    if (font.size() < 12) return std::nullopt;
    const unsigned count = readU16(font, 4);
    if (font.size() < 12 + 16 * static_cast<size_t>(count)) return std::nullopt;
    FontTables tables;
    for (unsigned i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        const std::uint32_t offset = readU32(font, record + 8);
        const std::uint32_t length = readU32(font, record + 12);
        if (offset > font.size() || length > font.size() - offset) return std::nullopt;
        tables[font.substr(record, 4)] = font.substr(offset, length);
    }
    return tables;
}

std::string writeFont(const FontTables& tables) {
    Writer out;
    const auto count = static_cast<unsigned>(tables.size());
    unsigned power = 1;
    unsigned log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    out.u32(0x00010000); // TrueType outlines
    out.u16(count);
    out.u16(power * 16);
    out.u16(log2);
    out.u16(count * 16 - power * 16);

    // std::map keeps the tags sorted, as the directory must be.
    size_t offset = 12 + 16 * static_cast<size_t>(count);
    std::string body;
    size_t headAt = std::string::npos;
    for (const auto& [tag, bytes] : tables) {
        std::string table = bytes;
        if (tag == "head" && table.size() >= 12) {
            // The whole-font adjustment is zero while checksums are taken.
            table.replace(8, 4, std::string(4, '\0'));
            headAt = offset;
        }
        out.tag(tag.c_str());
        out.u32(checksum(table));
        out.u32(static_cast<std::uint32_t>(offset));
        out.u32(static_cast<std::uint32_t>(table.size()));
        table.resize((table.size() + 3) & ~size_t{3}, '\0');
        body += table;
        offset += table.size();
    }
    std::string font = out.bytes + body;
    if (headAt != std::string::npos) {
        const std::uint32_t adjustment = 0xB1B0AFBAu - checksum(font);
        for (size_t k = 0; k < 4; ++k)
            font[headAt + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    }
    return font;
}

std::string withPositioning(const std::string& font, const std::string& positioning) {
    std::optional<FontTables> tables = readTables(font);
    if (!tables) throw std::runtime_error("not an sfnt file");
    tables->erase("kern");
    tables->erase("GPOS");
    if (!positioning.empty()) (*tables)["GPOS"] = positioning;
    return writeFont(*tables);
}

// --- Section: positioning tables ---

std::string repeatedKerningTable(const KernPair& pair, unsigned repeats) {
    Writer out;
    out.u16(1); // version 1.0
    out.u16(0);
    const size_t scriptListField = out.size();
    out.u16(0);
    const size_t featureListField = out.size();
    out.u16(0);
    const size_t lookupListField = out.size();
    out.u16(0);

    // The feature list comes first, so that its 16-bit offsets stay small however long the
    // language's list of feature indices at the end grows.
    const size_t featureList = out.size();
    patch16(out, featureListField, featureList);
    out.u16(1);
    out.tag("kern");
    const size_t featureOffsetField = out.size();
    out.u16(0);

    const size_t lookupList = out.size();
    patch16(out, lookupListField, lookupList);
    out.u16(1);
    out.offsetFrom(lookupList, lookupList + 4);
    const size_t lookup = out.size();
    out.u16(2); // pair adjustment
    out.u16(0);
    out.u16(1);
    out.offsetFrom(lookup, lookup + 8);
    appendPairSubtable(out, pair);

    patch16(out, scriptListField, out.size());
    const size_t language = appendDefaultScript(out);
    // The language: no reordering table, feature 0 required, then `repeats` feature indices, all 0.
    // The feature table starts two bytes in: its parameters offset is the required index (0, none)
    // and its lookup count and lookup indices are the feature count and feature indices.
    out.u16(0);
    out.u16(0);
    out.u16(repeats);
    for (unsigned i = 0; i < repeats; ++i)
        out.u16(0);
    patch16(out, featureOffsetField, language + 2 - featureList);
    return out.bytes;
}

std::string manyLookupsTable(const KernPair& pair, unsigned lookups, unsigned subtables) {
    Writer out;
    out.u16(1);
    out.u16(0);
    const size_t fields = out.size();
    out.u16(0);
    out.u16(0);
    out.u16(0);

    patch16(out, fields, out.size());
    appendDefaultScript(out);
    out.u16(0);      // no reordering table
    out.u16(0xFFFF); // no required feature
    out.u16(1);
    out.u16(0);

    const size_t featureList = out.size();
    patch16(out, fields + 2, featureList);
    out.u16(1);
    out.tag("kern");
    out.offsetFrom(featureList, featureList + 8);
    out.u16(0); // no parameters
    out.u16(lookups);
    for (unsigned i = 0; i < lookups; ++i)
        out.u16(i);

    const size_t lookupList = out.size();
    patch16(out, fields + 4, lookupList);
    out.u16(lookups);
    const size_t lookup = lookupList + 2 + 2 * static_cast<size_t>(lookups);
    for (unsigned i = 0; i < lookups; ++i)
        out.offsetFrom(lookupList, lookup);
    out.u16(2);
    out.u16(0);
    out.u16(subtables);
    const size_t subtable = lookup + 6 + 2 * static_cast<size_t>(subtables);
    for (unsigned i = 0; i < subtables; ++i)
        out.offsetFrom(lookup, subtable);
    appendPairSubtable(out, pair);
    return out.bytes;
}

} // namespace font_test
