// Writing pictures as sprite sheets: packs them into as many sheets of at most a given side as they
// need, writes each sheet's picture and property list, and reads each picture back to check it.
// Shared by the placeholder painter's pack and the pack builder. Static functions only.
#pragma once

#include "tools/sheet_packer.h"
#include "tools/sheet_property_list.h"
#include "tools/surface.h"

#include <filesystem>
#include <string>
#include <vector>

namespace placeholder {

struct SheetPicture {
    std::string name;
    const SDL_Surface* pixels = nullptr; // as it goes into the sheet (trimmed, if it was)
    FrameTrim trim;                      // where those pixels sat in the original picture
};

struct WrittenSheet {
    std::string name; // "Main", "Main2", ...: the property list is name + ".plist"
    int width = 0;
    int height = 0;
    std::size_t frames = 0;
};

class SheetWriter {
public:
    // Writes base.png and base.plist, then base2, base3 and so on while pictures are left: the
    // tallest pictures first, each sheet taking as many of those left as its shelves hold within
    // maxSide by maxSide. Pictures that fit one sheet are packed as SheetPacker::pack packs them.
    // Each sheet is appended to `written`. An empty string on success, else what went wrong (a
    // picture larger than a sheet, a file that cannot be written or reads back otherwise).
    static std::string write(const std::string& base, const std::vector<SheetPicture>& pictures, int maxSide,
                             const std::filesystem::path& directory, std::vector<WrittenSheet>& written);

    // Writes the bytes to the file, replacing it; false when any write fails.
    static bool writeFile(const std::filesystem::path& path, const std::string& bytes);
};

} // namespace placeholder
