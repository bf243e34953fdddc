// The asset directory setting and the asset reader: files by default, or what the host installs.
#include "engine/core/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

std::string& directory() {
    static std::string value;
    return value;
}

// Closes a descriptor when the read is done, whichever way it ends.
class OpenFile {
public:
    explicit OpenFile(int opened) : descriptor(opened) {}
    ~OpenFile() {
        if (descriptor >= 0) ::close(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return descriptor; }

private:
    int descriptor;
};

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

std::optional<std::string> assetBeside(const std::string& namingPath, const std::string& name, std::string& problem) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    if (relative.has_root_path()) {
        problem = "is an absolute path";
        return std::nullopt;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            problem = "climbs out of its folder";
            return std::nullopt;
        }
    }
    const fs::path folder = fs::path(namingPath).parent_path();
    const fs::path joined = (folder / relative).lexically_normal();
    std::error_code error;
    const fs::file_type type = fs::symlink_status(joined, error).type();
    if (type == fs::file_type::not_found) return joined.string();
    if (error) {
        problem = "cannot be looked at (" + error.message() + ")";
        return std::nullopt;
    }
    // Any link on the way, the name's own or a folder's, is followed to where it really leads.
    const fs::path realFolder = fs::canonical(folder.empty() ? fs::path(".") : folder, error);
    const fs::path real = error ? fs::path() : fs::canonical(joined, error);
    if (error) {
        problem = "cannot be followed (" + error.message() + ")";
        return std::nullopt;
    }
    if (std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end()).first != realFolder.end()) {
        problem = "leads out of its folder through a symbolic link";
        return std::nullopt;
    }
    return joined.string();
}

// --- Section: reading ---

void setAssetReader(AssetReader reader) { currentReader() = std::move(reader); }

AssetRead readAsset(const std::string& path) {
    if (path.empty()) return AssetRead::failed("no name given");
    if (currentReader()) return currentReader()(path);
    return readAssetFile(path);
}

AssetRead readAssetFile(const std::string& path) {
    // Looked at first, so that nothing but a regular file is ever opened (opening a device can do
    // things; opening a pipe waits for a writer).
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return AssetRead::failed("not found");
    if (error) return AssetRead::failed("cannot be looked at (" + error.message() + ")");
    if (status.type() == std::filesystem::file_type::directory) return AssetRead::failed("a directory, not a file");
    if (status.type() != std::filesystem::file_type::regular) return AssetRead::failed("not a regular file");
    // Then opened without waiting and asked again, so that a file swapped for a pipe in between is
    // refused rather than waited on for ever.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const int descriptor = file.get();
    if (descriptor < 0) return AssetRead::failed("cannot be opened");
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) return AssetRead::failed("cannot be measured");
    if (!S_ISREG(opened.st_mode)) return AssetRead::failed("not a regular file");
    const auto size = static_cast<std::uintmax_t>(opened.st_size);
    if (size > kMaxAssetBytes) return AssetRead::failed("larger than " + std::to_string(kMaxAssetBytes) + " bytes");
    // One byte more than measured shows a file that grew since, still within a bounded buffer.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::read(descriptor, bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return AssetRead::failed("cannot be read");
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    if (got > size) return AssetRead::failed("changed while it was read");
    bytes.resize(got);
    return AssetRead::found(std::move(bytes));
}

} // namespace engine
