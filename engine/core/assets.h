// Where the game's assets (sprite sheets, pictures, fonts) are read from.
#pragma once

#include <string>

namespace engine {

// The directory relative asset names are resolved in; "" means the working directory.
void setAssetDirectory(const std::string& directory);
const std::string& getAssetDirectory();
// The path of a relative asset name inside the asset directory; absolute names stay as they are.
std::string assetPath(const std::string& name);

} // namespace engine
