// A pack's sheet manifest: any bytes must be refused with a reason or read as names that are plain
// file names of property lists, each once, which write back as text that reads as the same names.
#include "engine/core/sheet_manifest.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto sheets = engine::SheetManifest::parse(text, problem);
    if (!sheets) {
        if (problem.empty()) fuzz::broken("a manifest refused without a reason");
        return 0;
    }
    if (sheets->size() > engine::SheetManifest::kMaxSheets) fuzz::broken("more sheets than a manifest holds");
    std::set<std::string> seen;
    for (const std::string& sheet : *sheets) {
        if (sheet.find('/') != std::string::npos || sheet.find("..") == 0 || !sheet.ends_with(".plist"))
            fuzz::broken("a sheet name that is not a plain property list's");
        if (!seen.insert(sheet).second) fuzz::broken("a sheet named twice");
    }
    if (engine::SheetManifest::parse(engine::SheetManifest::text(*sheets), problem) != sheets)
        fuzz::broken("a manifest does not read back as itself");
    return 0;
}
