// The asset reader over SDL's file streams: on Android a relative name is read from the package's
// assets (an APK has no file paths), an absolute one from the file system; on the desktop both are
// files. Installed as the engine's asset reader by the Android entry point.
#pragma once

#include <string>

#include "engine/core/assets.h"

namespace engine::platform {

// Reads a whole asset through SDL_RWFromFile, bounded by kMaxAssetBytes. A file-system path that is
// no regular file is refused before it is opened.
AssetRead readAssetStream(const std::string& path);

// Makes readAssetStream the engine's asset reader.
void useStreamAssetReader();

} // namespace engine::platform
