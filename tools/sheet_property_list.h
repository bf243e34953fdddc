// The property-list description of a packed sheet, as sheet packers write it (format 2): every
// frame's rectangle in the sheet, untrimmed and upright, and the sheet's picture file and size.
#pragma once

#include "tools/sheet_packer.h"

#include <string>
#include <vector>

namespace placeholder {

// Where a trimmed picture sat in its original: the original's size and the trimmed picture's
// top-left corner inside it, y down.
struct FrameTrim {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int left = 0;
    int top = 0;
};

// The file's text; frames are listed by name. names and sizes run parallel to packed.places.
std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes);
// The same for trimmed pictures: sizes are the trimmed sizes, trims (parallel to them) where each
// sat in its original, written as the offset of its centre and the original's size.
std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes,
                              const std::vector<FrameTrim>& trims);

} // namespace placeholder
