// The pack builder behind vantrel-pack: from a folder of an owner's pictures (and, optionally, a
// bank.json) to a pack the game loads with --assets and the Android build packs. Every file of the
// folder is hostile input; the pack is written beside OUT and put in place whole, or not at all.
#pragma once

#include "tools/sheet_writer.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace placeholder {

struct PackOptions {
    std::filesystem::path source;
    std::filesystem::path out;
    int maxSide = 2048;
    // The font the contact sheet's frame names are drawn in.
    std::string fontPath;
};

struct PackSummary {
    std::vector<WrittenSheet> sheets;
    std::size_t pictures = 0;
    std::size_t trimmed = 0;
    std::size_t champions = 0;
    std::size_t items = 0;
    bool ownBank = false;
    std::vector<std::string> unused; // pictures that neither a row nor a screen uses, left out
};

class PackBuilder {
public:
    // No picture of a pack is larger: the side every phone's GLES2 holds.
    static constexpr int kMaxPictureSide = 2048;
    // A folder of more entries than this is not a pack's.
    static constexpr std::size_t kMaxEntries = 20000;
    // The files a pack holds besides its sheets.
    static constexpr const char* kReport = "report.txt";
    static constexpr const char* kContactSheet = "contact.png";

    // Builds the pack. An empty string on success; otherwise the one line that says what was
    // refused (naming the file) or what failed, and OUT is as it was.
    static std::string build(const PackOptions& options, PackSummary& summary);
};

} // namespace placeholder
