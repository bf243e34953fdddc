// The asset directory setting and the asset reader: files by default, or what the host installs.
#include "engine/core/assets.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

std::string& directory() {
    static std::string value;
    return value;
}

AssetReader& currentReader() {
    static AssetReader reader;
    return reader;
}

} // namespace

void setAssetDirectory(const std::string& value) { directory() = value; }

const std::string& getAssetDirectory() { return directory(); }

std::string assetPath(const std::string& name) {
    if (name.empty() || name.front() == '/' || directory().empty()) return name;
    const std::string& base = directory();
    return base.back() == '/' ? base + name : base + "/" + name;
}

// --- Section: reading ---

void setAssetReader(AssetReader reader) { currentReader() = std::move(reader); }

AssetRead readAsset(const std::string& path) {
    if (path.empty()) return AssetRead::failed("no name given");
    if (currentReader()) return currentReader()(path);
    return readAssetFile(path);
}

AssetRead readAssetFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return AssetRead::failed("not found");
    if (error) return AssetRead::failed("cannot be looked at (" + error.message() + ")");
    if (status.type() == std::filesystem::file_type::directory) return AssetRead::failed("a directory, not a file");
    if (status.type() != std::filesystem::file_type::regular) return AssetRead::failed("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return AssetRead::failed("cannot be measured (" + error.message() + ")");
    if (size > kMaxAssetBytes) return AssetRead::failed("larger than " + std::to_string(kMaxAssetBytes) + " bytes");
    std::ifstream input(path, std::ios::binary);
    if (!input) return AssetRead::failed("cannot be opened");
    // One byte more than measured shows a file that grew since, still within a bounded buffer.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    input.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (input.bad()) return AssetRead::failed("cannot be read");
    bytes.resize(static_cast<std::size_t>(input.gcount()));
    if (bytes.size() > size) return AssetRead::failed("changed while it was read");
    return AssetRead::found(std::move(bytes));
}

} // namespace engine
