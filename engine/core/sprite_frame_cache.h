// The sprite-frame cache: loads property-list sprite sheets (format 2 and 3, as sheet packers
// write them) and hands out their frames by name. It owns every frame it loaded; sizes come from
// the sheet descriptions alone, so no texture is read here.
#pragma once

#include "engine/core/sprite_frame.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
    // What loading one sheet gave: how many frames it added (none when the sheet failed as a
    // whole), the picture it names, and the first problem logged for it ("" when none).
    struct SheetSummary {
        std::size_t frameCount = 0;
        std::string texturePath;
        std::string firstProblem;
    };

    static SpriteFrameCache& getInstance();

    // Directory that relative sheet paths are looked up in: the assets directory, so that
    // "Main.plist" names <dir>/Main.plist. Empty (the start) means relative to the working
    // directory. Absolute paths are used as they are.
    void setSearchPath(const std::string& directory) { searchPath = directory; }
    const std::string& getSearchPath() const { return searchPath; }

    // Loads every frame of a sheet. Returns true when the whole sheet was good. Each problem is
    // logged once with the file, the line and what is wrong ("frame 'a.png', key 'frame': ...").
    // A bad frame is skipped and the rest of the sheet still loads (the call then returns false);
    // a missing or unreadable file, a file that is not a property list, or one without a 'frames'
    // dictionary or usable 'metadata' (format 2 or 3, textureFileName) loads nothing; so does a
    // textureFileName that leaves the sheet's folder (see assetBeside).
    // A name that an earlier sheet defined is replaced by the later one, logged once per name.
    // Loading the same file again does nothing and returns the first result.
    bool addSpriteFramesWithFile(const std::string& plistPath);

    // The summary of a sheet loaded before (the same path as given to addSpriteFramesWithFile);
    // nothing when it was never loaded or its file could not be opened.
    std::optional<SheetSummary> sheetSummary(const std::string& plistPath) const;

    // The frame with that name (extension included), or nullptr. A missing name is logged once:
    // "SpriteFrameCache: frame 'X.png' not found"; the caller shows an empty sprite.
    // The pointer stays valid until removeAll(), even when a later sheet replaces the name.
    const SpriteFrame* getSpriteFrameByName(const std::string& name);

    // Whether a frame has that name, without logging.
    bool hasSpriteFrame(const std::string& name) const { return byName.count(name) != 0; }

    // Every name a frame can be found by (aliases included), sorted.
    std::vector<std::string> frameNames() const;

    // Every frame loaded from sheets whose picture is that file, replaced ones included: whoever
    // prepares the picture for drawing needs to know which of its texels belong to a frame.
    std::vector<SpriteFrame> framesOfPicture(const std::string& texturePath) const;

    // Forgets every frame and sheet, and which missing names were already reported. The search
    // path is kept.
    void removeAll();

private:
    SpriteFrameCache() = default;
    std::string resolveSheetPath(const std::string& plistPath) const;
    void registerFrame(const std::string& name, const SpriteFrame* frame, const std::string& sheet);

    std::string searchPath;
    std::deque<SpriteFrame> frames; // every frame loaded, never moved
    std::unordered_map<std::string, const SpriteFrame*> byName;
    std::unordered_map<std::string, std::string> sheetOfName; // which sheet a name came from
    struct LoadedSheet {
        bool allGood = false;
        SheetSummary summary;
    };
    std::map<std::string, LoadedSheet> loadedSheets; // resolved path -> result of loading
    std::set<std::string> reportedMissing;
    std::set<std::string> reportedReplaced;
};

} // namespace engine
