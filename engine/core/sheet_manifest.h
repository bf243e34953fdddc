// The manifest of a pack's further sprite sheets: a pack whose pictures do not fit the sheets a
// game always loads names the rest in one small text file, which is read (as hostile input) and
// written here. Owns no state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SheetManifest {
public:
    // The manifest's name in a pack, beside the sheets.
    static constexpr const char* kFileName = "Sheets.txt";
    static constexpr const char* kHeader = "vantrel-sheets 1";
    // No pack needs more: 64 sheets of 4096 by 4096 hold far more pictures than any bank names.
    static constexpr std::size_t kMaxSheets = 64;
    static constexpr std::size_t kMaxName = 64;

    // The sheets the text names, in its order: the header line, then one property-list name a
    // line (letters, digits, '_', '-' and '.', ending ".plist", no folder), each once. Nothing,
    // with `problem` giving the line and what is wrong, for anything else.
    static std::optional<std::vector<std::string>> parse(const std::string& text, std::string& problem);
    // The text parse() reads back as the same names.
    static std::string text(const std::vector<std::string>& sheets);
    // The sheets the manifest in the asset directory names: none when the pack has no manifest;
    // nothing, with `problem` naming the file, when it cannot be read or is not a manifest.
    static std::optional<std::vector<std::string>> readFromPack(std::string& problem);
};

} // namespace engine
