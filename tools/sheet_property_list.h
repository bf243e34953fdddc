// The property-list description of a packed sheet, as sheet packers write it (format 2): every
// frame's rectangle in the sheet, untrimmed and upright, and the sheet's picture file and size.
#pragma once

#include "tools/sheet_packer.h"

#include <string>
#include <vector>

namespace placeholder {

// The file's text; frames are listed by name. names and sizes run parallel to packed.places.
std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes);

} // namespace placeholder
