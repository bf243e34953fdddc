// Small sprite sheets made at test time: a PNG of solid colour blocks written with SDL and its
// property list, in a directory of their own that is removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace render_test {

// A solid block of the sheet's picture, in pixels from its top-left.
struct Block {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    engine::Color4B color;
};

// One frame of the property list (format 2 keys), rect upright as the format has it.
struct FrameEntry {
    std::string name;
    engine::Rect rect;
    bool rotated = false;
    engine::Vec2 offset;
    engine::Size sourceSize;
};

class SheetDirectory {
public:
    // A fresh directory under the test temporary directory, unique to this process.
    SheetDirectory();
    ~SheetDirectory();
    SheetDirectory(const SheetDirectory&) = delete;
    SheetDirectory& operator=(const SheetDirectory&) = delete;

    // Writes picture (transparent where no block lies) and plist; returns the plist's path.
    std::string writeSheet(const std::string& plistName, const std::string& pictureName, int width, int height,
                           const std::vector<Block>& blocks, const std::vector<FrameEntry>& frames) const;
    // Writes only the property list, naming a picture that may not exist.
    std::string writePlist(const std::string& plistName, const std::string& pictureName, int width, int height,
                           const std::vector<FrameEntry>& frames) const;
    const std::filesystem::path& path() const { return directory; }

private:
    std::filesystem::path directory;
};

} // namespace render_test
