// Loads each sheet and font of the pack once and reads each picture's header, through the same
// engine code the game uses, and turns the first failure into a line that names the file.
#include "desktop/asset_check.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/font.h"
#include "engine/core/log.h"
#include "engine/core/sheet_manifest.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/picture_header.h"

namespace {

constexpr const char* kSheets[] = {"Main.plist", "Misc.plist"};
constexpr const char* kFont = "fonts/Marker Felt.ttf";

// Why a file cannot be read at all, for a sheet the cache could not open.
std::string whyUnreadable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return "cannot be read";
}

bool checkSheet(const std::string& name, std::string& problem) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const std::string path = engine::assetPath(name);
    // The game's own call later finds the sheet loaded and logs nothing twice.
    cache.addSpriteFramesWithFile(name);
    const std::optional<engine::SpriteFrameCache::SheetSummary> summary = cache.sheetSummary(name);
    if (!summary) {
        problem = "'" + path + "': " + whyUnreadable(path);
        return false;
    }
    if (summary->frameCount == 0) {
        problem = "'" + path + "': " + summary->firstProblem;
        return false;
    }
    // Read through the asset reader, which opens nothing but a regular file, and judged by its
    // header as the renderer judges it: the texture cache's decode is then the only one.
    const engine::AssetRead picture = engine::readAsset(summary->texturePath);
    std::string why = picture.problem;
    if (picture.bytes && engine::render::readPictureHeader(*picture.bytes, why)) return true;
    problem = "'" + summary->texturePath + "', the picture of " + name + ": " + why;
    return false;
}

bool checkFont(std::string& problem) {
    const std::string path = engine::assetPath(kFont);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return true;
    // Font::open says why in one log line; that line is the reason given.
    engine::LogCapture capture;
    if (engine::Font::open(path) != nullptr) return true;
    problem = "'" + path + "': " + (capture.lines().empty() ? "not a usable font" : capture.lines().back());
    return false;
}

} // namespace

bool checkAssets(const std::string& directory, std::string& problem) {
    engine::setAssetDirectory(directory);
    engine::SpriteFrameCache::getInstance().setSearchPath(directory);
    for (const char* sheet : kSheets)
        if (!checkSheet(sheet, problem)) return false;
    // The further sheets a pack names must load as the two do.
    const std::optional<std::vector<std::string>> more = engine::SheetManifest::readFromPack(problem);
    if (!more) return false;
    for (const std::string& sheet : *more)
        if (!checkSheet(sheet, problem)) return false;
    return checkFont(problem);
}
