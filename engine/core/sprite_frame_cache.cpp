// Reading property-list sprite sheets into the frame cache: the plist's dictionaries, the brace
// strings packers write ("{{x,y},{w,h}}"), both key sets, and a report of what is wrong and where.
#include "engine/core/sprite_frame_cache.h"

#include "engine/core/assets.h"
#include "engine/core/decimal.h"
#include "engine/core/log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

namespace engine {

namespace {

// --- Section: brace strings ---

// Reads the nested-brace numbers of "{x,y}" and "{{x,y},{w,h}}". Spaces may stand anywhere
// between the tokens; numbers may be signed and fractional.
class BraceReader {
public:
    // Keeps a reference to the source, not a copy, so the string must outlive the reader.
    explicit BraceReader(const std::string& source) : text(source) {}

    bool pair(float& first, float& second) {
        // The && chain reads the tokens from left to right and stops at the first that fails.
        // Nothing is rewound then, and `first` may already be written, so a caller must drop the
        // result on false.
        return symbol('{') && number(first) && symbol(',') && number(second) && symbol('}');
    }
    bool atEnd() {
        skipSpace();
        return at == text.size();
    }
    bool symbol(char wanted) {
        skipSpace();
        if (at >= text.size() || text[at] != wanted) return false;
        ++at;
        return true;
    }

private:
    void skipSpace() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool number(float& out) {
        skipSpace();
        // Skips a plus sign itself, so that readDecimal() starts at what follows it.
        if (at < text.size() && text[at] == '+') ++at;
        const char* begin = text.data() + at;
        float value = 0.0f;
        const char* stop = readDecimal(begin, text.data() + text.size(), value);
        if (stop == nullptr) return false;
        // Moves on by just the characters the number took: in "12.5,3" that is four, which leaves
        // `at` on the comma.
        at += static_cast<size_t>(stop - begin);
        out = value;
        return true;
    }

    const std::string& text;
    size_t at = 0;
};

bool parsePoint(const std::string& text, Vec2& out) {
    BraceReader reader(text);
    // Without atEnd(), a good pair followed by other text, such as "{1,2}x", would pass.
    return reader.pair(out.x, out.y) && reader.atEnd();
}

bool parseSize(const std::string& text, Size& out) {
    BraceReader reader(text);
    return reader.pair(out.width, out.height) && reader.atEnd();
}

bool parseRect(const std::string& text, Rect& out) {
    BraceReader reader(text);
    // For "{{2,3},{10,20}}" the outer brace is taken here, the first pair gives the origin (2, 3),
    // the second the size 10 by 20, and the last symbol closes the outer brace.
    return reader.symbol('{') && reader.pair(out.origin.x, out.origin.y) && reader.symbol(',') &&
           reader.pair(out.size.width, out.size.height) && reader.symbol('}') && reader.atEnd();
}

// --- Section: property-list values ---

// A dictionary's entries in document order; a key given twice keeps its last value.
using Entries = std::vector<std::pair<std::string, pugi::xml_node>>;

pugi::xml_node findEntry(const Entries& entries, const std::string& key) {
    pugi::xml_node found;
    for (const auto& [name, value] : entries) {
        // No early exit: going on to the end is what makes the last of several equal keys win.
        // Without a match the node stays null, which callers test as false.
        if (name == key) found = value;
    }
    return found;
}

// One sheet's text, for reporting problems with the file name and the line of each.
struct SheetReader {
    std::string path;
    // Must stay the text that was parsed, unchanged, since lineOf() counts its newlines up to a
    // node's offset.
    std::string source;
    // The first problem reported, for the sheet's summary.
    mutable std::string firstProblem;

    int lineOf(pugi::xml_node node) const {
        const std::ptrdiff_t offset = node.offset_debug();
        if (offset < 0) return 0;
        const auto end = source.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(source.size()));
        return 1 + static_cast<int>(std::count(source.begin(), end, '\n'));
    }

    void report(pugi::xml_node where, const std::string& what) const { reportAt(lineOf(where), what); }

    void reportAt(int line, const std::string& what) const {
        log("SpriteFrameCache: %s:%d: %s", path.c_str(), line, what.c_str());
        // Every problem is logged, but only the first is kept, as the sheet's summary has room for
        // one.
        if (firstProblem.empty()) firstProblem = "line " + std::to_string(line) + ": " + what;
    }

    // The <key>/<value> pairs of a <dict>; false (reported) when the dictionary is malformed.
    bool entries(pugi::xml_node dict, Entries& out, const std::string& context) const {
        out.clear();
        pugi::xml_node child = dict.first_child();
        while (child) {
            // Text standing between the entries is passed over; only elements count as keys and
            // values.
            if (child.type() != pugi::node_element) {
                child = child.next_sibling();
                continue;
            }
            if (std::string(child.name()) != "key") {
                report(child, context + ": <" + child.name() + "> where a <key> belongs");
                return false;
            }
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            if (!value) {
                report(child, context + ": key '" + child.text().get() + "' has no value");
                return false;
            }
            // Stores a handle into the parsed document, not a copy of the value, so the document
            // must outlive the entries.
            out.emplace_back(child.text().get(), value);
            // Goes on after the value, so the next element must be a key again. On a later failure
            // `out` still holds the pairs read so far.
            child = value.next_sibling();
        }
        return true;
    }
};

// A value as it stands in the file, for messages: "<integer>2</integer>", or "<dict>" for a container.
std::string describe(pugi::xml_node value) {
    const std::string name = value.name();
    const std::string text = value.text().get();
    // A text of more than 40 characters is left out to keep the message short.
    if (name == "dict" || name == "array" || text.empty() || text.size() > 40) return "<" + name + ">";
    return "<" + name + ">" + text + "</" + name + ">";
}

// The text of a <string> value.
bool readString(pugi::xml_node value, std::string& out) {
    // An empty <string> still counts as read and gives an empty text; callers that need a name
    // test for that themselves.
    if (std::string(value.name()) != "string") return false;
    out = value.text().get();
    return true;
}

// An <integer>, a <real>, or a <string> holding a number.
bool readNumber(pugi::xml_node value, double& out) {
    const std::string type = value.name();
    if (type != "integer" && type != "real" && type != "string") return false;
    std::string text = value.text().get();
    // For a text of blanks only, the search finds nothing and gives npos, so this erases
    // everything. In the next line npos + 1 wraps to 0, which is harmless on the empty text.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    return parseDecimal(text, out);
}

// <true/> or <false/>, or an <integer> 0 or 1.
bool readBool(pugi::xml_node value, bool& out) {
    const std::string type = value.name();
    if (type == "true" || type == "false") {
        out = type == "true";
        return true;
    }
    double number = 0.0;
    // The type is tested here as well because readNumber() also takes <real> and <string>, which
    // are no flags. A 2 is refused rather than taken as true.
    if (type == "integer" && readNumber(value, number) && (number == 0.0 || number == 1.0)) {
        out = number == 1.0;
        return true;
    }
    return false;
}

// --- Section: frames ---

// Key names of the two layouts packers write.
struct KeySet {
    const char* rect;
    const char* offset;
    const char* rotated;
    const char* sourceSize;
};
constexpr KeySet kFormat2Keys{"frame", "offset", "rotated", "sourceSize"};
constexpr KeySet kFormat3Keys{"textureRect", "spriteOffset", "textureRotated", "spriteSourceSize"};

struct ParsedFrame {
    SpriteFrame frame;
    // Further names for the same picture; they end up pointing at the one stored frame.
    std::vector<std::string> aliases;
};

// Reads one frame's dictionary; reports the first problem and gives nothing when there is one.
std::optional<ParsedFrame> readFrame(const SheetReader& sheet, const std::string& name, pugi::xml_node value,
                                     const KeySet& keys, bool hasAliases, const std::string& texturePath) {
    const std::string context = "frame '" + name + "'";
    if (std::string(value.name()) != "dict") {
        sheet.report(value, context + ": " + describe(value) + " where a <dict> belongs");
        return std::nullopt;
    }
    Entries entries;
    if (!sheet.entries(value, entries, context)) return std::nullopt;

    ParsedFrame parsed;
    parsed.frame.texturePath = texturePath;
    // A key that is not there has no line of its own, so the report gives the line of the frame's
    // dictionary. Returning nullopt lets each check report and leave readFrame() in one statement.
    const auto missing = [&](const char* key) {
        sheet.report(value, context + ": missing key '" + key + "'");
        return std::nullopt;
    };
    const auto bad = [&](pugi::xml_node at, const char* key, const std::string& what) {
        sheet.report(at, context + ", key '" + key + "': " + what);
        return std::nullopt;
    };

    std::string text;
    pugi::xml_node rect = findEntry(entries, keys.rect);
    if (!rect) return missing(keys.rect);
    if (!readString(rect, text)) return bad(rect, keys.rect, "expected a <string>, got " + describe(rect));
    if (!parseRect(text, parsed.frame.rect)) {
        return bad(rect, keys.rect, "expected a rectangle {{x,y},{w,h}}, got " + engine::quoted(text));
    }
    // Only negative sizes are refused; a width or height of zero passes.
    if (parsed.frame.rect.size.width < 0.0f || parsed.frame.rect.size.height < 0.0f) {
        return bad(rect, keys.rect, "negative size in " + engine::quoted(text));
    }

    pugi::xml_node source = findEntry(entries, keys.sourceSize);
    if (!source) return missing(keys.sourceSize);
    if (!readString(source, text)) return bad(source, keys.sourceSize, "expected a <string>, got " + describe(source));
    if (!parseSize(text, parsed.frame.originalSize)) {
        return bad(source, keys.sourceSize, "expected a size {w,h}, got " + engine::quoted(text));
    }
    if (parsed.frame.originalSize.width < 0.0f || parsed.frame.originalSize.height < 0.0f) {
        return bad(source, keys.sourceSize, "negative size in " + engine::quoted(text));
    }

    // A frame that was not trimmed may leave out its offset, and one that was not turned its flag.
    if (pugi::xml_node offset = findEntry(entries, keys.offset)) {
        if (!readString(offset, text)) return bad(offset, keys.offset, "expected a <string>, got " + describe(offset));
        if (!parsePoint(text, parsed.frame.offset)) {
            return bad(offset, keys.offset, "expected a point {x,y}, got " + engine::quoted(text));
        }
    }
    // Without the key the flag keeps its default, false; the offset above likewise stays at its
    // default.
    if (pugi::xml_node rotated = findEntry(entries, keys.rotated)) {
        if (!readBool(rotated, parsed.frame.rotated)) {
            return bad(rotated, keys.rotated, "expected <true/> or <false/>, got " + describe(rotated));
        }
    }

    // An "aliases" key in a format 2 sheet is ignored, whatever it holds, because hasAliases is
    // false there.
    if (pugi::xml_node aliases = findEntry(entries, "aliases"); hasAliases && aliases) {
        if (std::string(aliases.name()) != "array") {
            return bad(aliases, "aliases", "expected an <array>, got " + describe(aliases));
        }
        for (pugi::xml_node alias : aliases.children()) {
            if (alias.type() != pugi::node_element) continue;
            if (!readString(alias, text) || text.empty()) {
                // One bad alias drops the whole frame, not just that name, since nothing is
                // returned.
                return bad(alias, "aliases", "expected a non-empty <string>, got " + describe(alias));
            }
            parsed.aliases.push_back(text);
        }
    }
    return parsed;
}

} // namespace

// --- Section: the cache ---

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

// The result is the key of loadedSheets, so "a/../b.plist" and "b.plist" must come out alike. The
// normalising works on the text alone and does not look at the disk. An absolute path skips the
// search path.
std::string SpriteFrameCache::resolveSheetPath(const std::string& plistPath) const {
    const std::filesystem::path path(plistPath);
    if (path.is_absolute() || searchPath.empty()) return path.lexically_normal().string();
    return (std::filesystem::path(searchPath) / path).lexically_normal().string();
}

void SpriteFrameCache::registerFrame(const std::string& name, const SpriteFrame* frame, const std::string& sheet) {
    auto existing = sheetOfName.find(name);
    // The name goes into reportedReplaced only when it is already registered, so a frame replaced
    // again and again is logged once. The log needs the old sheet's path, so it must come before
    // the assignments below overwrite it.
    if (existing != sheetOfName.end() && reportedReplaced.insert(name).second) {
        log("SpriteFrameCache: frame '%s' from %s replaces the one from %s", name.c_str(), sheet.c_str(),
            existing->second.c_str());
    }
    byName[name] = frame;
    sheetOfName[name] = sheet;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    const std::string path = resolveSheetPath(plistPath);
    // A sheet is read once. Later calls repeat the first verdict, a failed one too, until
    // removeAll() forgets it.
    if (auto loaded = loadedSheets.find(path); loaded != loadedSheets.end()) return loaded->second.allGood;

    AssetRead read = readAsset(path);
    if (!read.bytes) {
        // Not remembered: the file may appear later (an asset pack being copied in).
        log("SpriteFrameCache: cannot open sheet '%s': %s", path.c_str(), read.problem.c_str());
        return false;
    }
    SheetReader sheet{path, std::move(*read.bytes), {}};
    // Records a sheet that failed as a whole, so it is not parsed again. The problem must be
    // reported before this is called, or the summary would have no reason in it.
    const auto fail = [&]() {
        loadedSheets[path] = LoadedSheet{false, SheetSummary{0, "", sheet.firstProblem}};
        return false;
    };

    pugi::xml_document document;
    // load_buffer() parses a copy of its own, so sheet.source stays intact for counting lines.
    const pugi::xml_parse_result parsed = document.load_buffer(sheet.source.data(), sheet.source.size());
    if (!parsed) {
        const auto end = sheet.source.begin() +
                         std::min<std::ptrdiff_t>(parsed.offset, static_cast<std::ptrdiff_t>(sheet.source.size()));
        sheet.reportAt(1 + static_cast<int>(std::count(sheet.source.begin(), end, '\n')),
                       std::string("not a property list: ") + parsed.description());
        return fail();
    }
    // With no <plist>, child() gives a null node, and asking that for a child gives null again, so
    // one test covers both.
    pugi::xml_node root = document.child("plist").child("dict");
    if (!root) {
        sheet.reportAt(1, "not a property list: no <plist> with a top-level <dict>");
        return fail();
    }
    Entries top;
    if (!sheet.entries(root, top, "top-level dict")) return fail();

    pugi::xml_node framesDict = findEntry(top, "frames");
    if (!framesDict || std::string(framesDict.name()) != "dict") {
        // With no such entry there is no line to name, so the root's is used.
        sheet.report(framesDict ? framesDict : root, "no 'frames' dictionary");
        return fail();
    }
    pugi::xml_node metadataDict = findEntry(top, "metadata");
    if (!metadataDict || std::string(metadataDict.name()) != "dict") {
        sheet.report(metadataDict ? metadataDict : root, "no 'metadata' dictionary");
        return fail();
    }
    Entries metadata;
    if (!sheet.entries(metadataDict, metadata, "metadata")) return fail();

    pugi::xml_node formatValue = findEntry(metadata, "format");
    double format = 0.0;
    if (!formatValue) {
        sheet.report(metadataDict, "metadata: missing key 'format'");
        return fail();
    }
    // Compared as a number, so "2" and "2.0" are the same format. It must be known before any
    // frame is read, because it selects the key names.
    if (!readNumber(formatValue, format) || (format != 2.0 && format != 3.0)) {
        sheet.report(formatValue, std::string("metadata, key 'format': unknown format '") + formatValue.text().get() +
                                      "' (2 or 3 expected)");
        return fail();
    }
    pugi::xml_node textureValue = findEntry(metadata, "textureFileName");
    std::string textureName;
    if (!textureValue) {
        sheet.report(metadataDict, "metadata: missing key 'textureFileName'");
        return fail();
    }
    if (!readString(textureValue, textureName) || textureName.empty()) {
        sheet.report(textureValue, "metadata, key 'textureFileName': expected a non-empty <string>");
        return fail();
    }
    // The picture must be one the pack holds: a name in the sheet's folder, which no link leaves.
    std::string outside;
    const std::optional<std::string> picture = assetBeside(path, textureName, outside);
    if (!picture) {
        sheet.report(textureValue, "metadata, key 'textureFileName': '" + textureName + "' " + outside);
        return fail();
    }
    const std::string& texturePath = *picture;

    Entries frameEntries;
    // The last check on the sheet as a whole. Up to here nothing is registered, so a sheet that
    // ends in fail() leaves the known frames as they were.
    if (!sheet.entries(framesDict, frameEntries, "frames")) return fail();
    const int lineOfFrames = sheet.lineOf(framesDict);
    const bool formatThree = format == 3.0;
    bool allGood = true;
    std::size_t added = 0;
    // A bad frame is skipped and the rest still go in, so a call that returns false may have added
    // frames.
    for (const auto& [name, value] : frameEntries) {
        std::optional<ParsedFrame> frame =
            readFrame(sheet, name, value, formatThree ? kFormat3Keys : kFormat2Keys, formatThree, texturePath);
        if (!frame) {
            allGood = false;
            continue;
        }
        frames.push_back(frame->frame);
        ++added;
        // The name tables keep this address, so `frames` must be a container that leaves its
        // elements in place when it grows.
        const SpriteFrame* stored = &frames.back();
        registerFrame(name, stored, path);
        // Aliases share the stored frame and do not add to the count: one frame with two aliases
        // gives three names and `added` is 1.
        for (const std::string& alias : frame->aliases)
            registerFrame(alias, stored, path);
    }
    // Meant for a 'frames' dictionary with no entries. When every frame was bad, firstProblem is
    // already set and says more.
    if (added == 0 && sheet.firstProblem.empty()) {
        sheet.reportAt(lineOfFrames, "the sheet has no frames");
        allGood = false;
    }
    loadedSheets[path] = LoadedSheet{allGood, SheetSummary{added, texturePath, sheet.firstProblem}};
    return allGood;
}

std::optional<SpriteFrameCache::SheetSummary> SpriteFrameCache::sheetSummary(const std::string& plistPath) const {
    const auto loaded = loadedSheets.find(resolveSheetPath(plistPath));
    // Nothing for a sheet that was not loaded or could not be opened; one that failed on its
    // contents does have a summary, with its problem.
    if (loaded == loadedSheets.end()) return std::nullopt;
    return loaded->second.summary;
}

// The pointer leads into `frames` and is good until removeAll(); whoever keeps a frame for longer
// must copy it, as Sprite does.
const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto found = byName.find(name);
    if (found != byName.end()) return found->second;
    if (reportedMissing.insert(name).second) log("SpriteFrameCache: frame '%s' not found", name.c_str());
    return nullptr;
}

std::vector<std::string> SpriteFrameCache::frameNames() const {
    std::vector<std::string> names;
    names.reserve(byName.size());
    // Aliases are names of their own here, so one picture may be listed under several.
    for (const auto& entry : byName)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<SpriteFrame> SpriteFrameCache::framesOfPicture(const std::string& texturePath) const {
    std::vector<SpriteFrame> found;
    // Goes through the stored frames, not the names: a frame with aliases comes once, and one
    // whose name a later sheet took over is still included. The path must equal the resolved
    // texturePath exactly.
    for (const SpriteFrame& frame : frames)
        if (frame.texturePath == texturePath) found.push_back(frame);
    return found;
}

void SpriteFrameCache::removeAll() {
    // byName points into `frames`, so the two must be emptied together. Clearing loadedSheets lets
    // the same files be read again, and clearing the two reported sets lets their messages be
    // logged anew.
    byName.clear();
    sheetOfName.clear();
    frames.clear();
    loadedSheets.clear();
    reportedMissing.clear();
    reportedReplaced.clear();
}

} // namespace engine
