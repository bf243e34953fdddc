// Reading assets through SDL's file streams.
#include "engine/platform/sdl_asset_reader.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace engine::platform {

namespace {

struct StreamCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

// Whether the name goes to the file system rather than to the package's assets.
bool isFilePath(const std::string& path) {
#if defined(__ANDROID__)
    return !path.empty() && path.front() == '/';
#else
    (void)path;
    return true;
#endif
}

} // namespace

AssetRead readAssetStream(const std::string& path) {
    if (path.empty()) return AssetRead::failed("no name given");
    if (isFilePath(path)) {
        // An open stream cannot tell a directory or a pipe from a file; look first.
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::status(path, error).type();
        if (type == std::filesystem::file_type::not_found) return AssetRead::failed("not found");
        if (error) return AssetRead::failed("cannot be looked at (" + error.message() + ")");
        if (type == std::filesystem::file_type::directory) return AssetRead::failed("a directory, not a file");
        if (type != std::filesystem::file_type::regular) return AssetRead::failed("not a regular file");
    }
    std::unique_ptr<SDL_RWops, StreamCloser> stream(SDL_RWFromFile(path.c_str(), "rb"));
    // The package's asset manager says only that it has no such asset.
    if (!stream)
        return AssetRead::failed(isFilePath(path) ? std::string("cannot be opened (") + SDL_GetError() + ")"
                                                  : std::string("not found"));
    const Sint64 size = SDL_RWsize(stream.get());
    if (size > static_cast<Sint64>(kMaxAssetBytes))
        return AssetRead::failed("larger than " + std::to_string(kMaxAssetBytes) + " bytes");
    // A stream of unknown size (-1) is read in pieces up to the bound, one byte past it showing a
    // stream too large.
    std::string bytes;
    bytes.reserve(size > 0 ? static_cast<std::size_t>(size) : 0);
    char piece[16384];
    while (bytes.size() <= kMaxAssetBytes) {
        const std::size_t got = SDL_RWread(stream.get(), piece, 1, sizeof piece);
        if (got == 0) break;
        bytes.append(piece, got);
    }
    if (bytes.size() > kMaxAssetBytes)
        return AssetRead::failed("larger than " + std::to_string(kMaxAssetBytes) + " bytes");
    if (size > 0 && bytes.size() != static_cast<std::size_t>(size))
        return AssetRead::failed("cannot be read whole (" + std::to_string(bytes.size()) + " of " +
                                 std::to_string(size) + " bytes)");
    return AssetRead::found(std::move(bytes));
}

void useStreamAssetReader() { setAssetReader(readAssetStream); }

} // namespace engine::platform
