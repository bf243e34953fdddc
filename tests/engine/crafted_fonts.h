// Test fonts made at test time from a real free font: its tables read and written back with a
// positioning table of our own in place of its own, so that hostile layouts need no binary files.
// Everything here works on byte strings; writing them to disk is the caller's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace font_test {

// The tables of a TrueType file, by their four-letter tag.
using FontTables = std::map<std::string, std::string>;

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The tables of an sfnt file; nullopt when its directory is not whole.
std::optional<FontTables> readTables(const std::string& font);
// An sfnt file holding the tables, with a sorted directory, padding and checksums.
std::string writeFont(const FontTables& tables);

// The copy of a font whose positioning table is the given one (none when it is empty), without its
// legacy kerning table, so that only the given table can move glyphs.
std::string withPositioning(const std::string& font, const std::string& positioning);

// One pair adjustment: the first glyph's advance changes by `advance` font units when the second
// follows it.
struct KernPair {
    unsigned first = 0;
    unsigned second = 0;
    int advance = 0;
};

// A positioning table whose default script's language requires and lists its 'kern' feature
// `repeats` times, and whose feature lists its one pair lookup `repeats` times. The list of feature
// indices and the list of lookup indices are the same bytes, which is how a table of about 131 KB
// names 65535 x 65535 lookups; an honest reader still kerns the pair exactly once.
std::string repeatedKerningTable(const KernPair& pair, unsigned repeats);

// A positioning table whose 'kern' feature runs `lookups` lookups, which all share one lookup of
// `subtables` pair subtables, which all share one subtable covering the pair's first glyph. With
// 16000 lookups of 2000 subtables it is about 68 KB.
std::string manyLookupsTable(const KernPair& pair, unsigned lookups, unsigned subtables);

} // namespace font_test
