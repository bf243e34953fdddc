// Where the game's assets (sprite sheets, pictures, fonts) are read from, and the one seam every
// asset is read through: files on the desktop, the package's own streams on a phone. Owns the
// asset directory setting and the reader in use.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The directory relative asset names are resolved in; "" means the working directory.
void setAssetDirectory(const std::string& directory);
const std::string& getAssetDirectory();
// The path of a relative asset name inside the asset directory; absolute names stay as they are.
std::string assetPath(const std::string& name);

// Where a name that one asset gives for another (a sheet's picture) leads: inside the folder of the
// asset that names it, and nowhere else. Nothing, with `problem` saying what the name does ("is an
// absolute path", "climbs out of its folder", "leads out of its folder through a symbolic link"),
// when it would read a file the pack does not hold. A name that leads to nothing on the file system
// (not there yet, or an asset of a package) is checked as a name only; the reader says the rest.
std::optional<std::string> assetBeside(const std::string& namingPath, const std::string& name, std::string& problem);

// No asset of the game comes near this; anything larger is refused rather than read into memory.
inline constexpr std::size_t kMaxAssetBytes = 64u * 1024u * 1024u;

// What reading one asset gave: its bytes, or why not ("not found" for a name that names nothing;
// other problems say what is wrong, such as "a directory, not a file").
struct AssetRead {
    std::optional<std::string> bytes;
    std::string problem;

    static AssetRead found(std::string data) { return AssetRead{std::move(data), std::string()}; }
    static AssetRead failed(std::string why) { return AssetRead{std::nullopt, std::move(why)}; }
};

// Reads a whole asset by path (already resolved, see assetPath). A reader must bound what it reads
// by kMaxAssetBytes and must not throw.
using AssetReader = std::function<AssetRead(const std::string& path)>;

// Replaces the reader; an empty function restores the file reader.
void setAssetReader(AssetReader reader);
// Reads through the reader in use. Logs nothing: the caller names the asset and what it is for.
AssetRead readAsset(const std::string& path);
// The file reader: a regular file only (a directory, a device or a pipe is refused), at most
// kMaxAssetBytes, read whole.
AssetRead readAssetFile(const std::string& path);

} // namespace engine
