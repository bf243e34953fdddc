// Reading and writing the sheet manifest: a header line and bounded names, nothing else.
#include "engine/core/sheet_manifest.h"

#include "engine/core/assets.h"

#include <set>

namespace engine {

namespace {

// The longest text that can pass: 64 names of 64 characters, each with its newline, plus the
// header line, so 64 * 65 + 18 = 4178 bytes. The sizeof also counts the literal's closing zero,
// one byte to spare. The literal repeats kHeader and must change along with it.
constexpr std::size_t kMaxBytes =
    SheetManifest::kMaxSheets * (SheetManifest::kMaxName + 1) + sizeof("vantrel-sheets 1\n");

// Neither slash is in the set, so a name cannot reach into another folder; a carriage return is
// refused too.
bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::string nameProblem(const std::string& name) {
    if (name.empty()) return "an empty line";
    if (name.size() > SheetManifest::kMaxName)
        return "a name longer than " + std::to_string(SheetManifest::kMaxName) + " characters";
    for (const char c : name)
        if (!nameChar(c)) return "not a sheet's file name (letters, digits, '_', '-' and '.' only)";
    if (name.front() == '.') return "a name that starts with a dot";
    // The size test must come first: a shorter name would make size() - 6 wrap round and compare()
    // throw.
    if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".plist") != 0) return "a name not ending in \".plist\"";
    return {};
}

} // namespace

std::optional<std::vector<std::string>> SheetManifest::parse(const std::string& text, std::string& problem) {
    if (text.size() > kMaxBytes) {
        problem = "longer than a manifest of " + std::to_string(kMaxSheets) + " sheets";
        return std::nullopt;
    }
    std::vector<std::string> sheets;
    std::set<std::string> seen;
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string content = text.substr(at, end - at);
        // Steps over the newline. After a last line without one, this is size() + 1, which ends
        // the loop; a final newline gives no extra empty line either.
        at = end + 1;
        ++line;
        const std::string where = "line " + std::to_string(line) + ": ";
        if (line == 1) {
            if (content != kHeader) {
                problem = where + "not a sheet manifest (its first line is not \"" + kHeader + "\")";
                return std::nullopt;
            }
            continue;
        }
        const std::string why = nameProblem(content);
        if (!why.empty()) {
            problem = where + why;
            return std::nullopt;
        }
        if (!seen.insert(content).second) {
            problem = where + "'" + content + "' named twice";
            return std::nullopt;
        }
        // Tested before the push, so the 64th name is taken and a 65th refused.
        if (sheets.size() == kMaxSheets) {
            problem = where + "more than " + std::to_string(kMaxSheets) + " sheets";
            return std::nullopt;
        }
        sheets.push_back(content);
    }
    // Only an empty text gets here with no line read. A header alone is valid and gives an empty
    // list.
    if (line == 0) {
        problem = "empty";
        return std::nullopt;
    }
    return sheets;
}

// Checks nothing: a list that breaks parse()'s rules, such as one with a repeated name, gives a
// text that parse() refuses.
std::string SheetManifest::text(const std::vector<std::string>& sheets) {
    std::string out = std::string(kHeader) + "\n";
    for (const std::string& sheet : sheets)
        out += sheet + "\n";
    return out;
}

std::optional<std::vector<std::string>> SheetManifest::readFromPack(std::string& problem) {
    const std::string path = assetPath(kFileName);
    const AssetRead read = readAsset(path);
    if (!read.bytes) {
        // A missing manifest is told from an unreadable one by this exact wording of the read's
        // problem, so the two must stay in step.
        if (read.problem == "not found") return std::vector<std::string>{};
        problem = "'" + path + "': " + read.problem;
        return std::nullopt;
    }
    std::string why;
    std::optional<std::vector<std::string>> sheets = parse(*read.bytes, why);
    if (!sheets) problem = "'" + path + "': " + why;
    return sheets;
}

} // namespace engine
