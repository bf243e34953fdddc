// The placeholder-pack generator that the build runs: draws every frame the game names, packs
// them into the Main and Misc sheets with their property lists, and checks the pictures it wrote.
// Usage: vantrel_placeholder_pack OUTPUT_DIR [--bank BANK_JSON] [--max-sheet 2048|4096]: the frames
// of the built-in tables, of the bank given or of a made-up roster of that size (which the pack then
// holds). --pictures writes each picture as a PNG of its own instead of sheets: a folder vantrel-pack
// takes. Prints one summary line.
#include "tools/generated_roster.h"
#include "tools/placeholder_catalogue.h"
#include "tools/placeholder_painter.h"
#include "tools/sheet_packer.h"
#include "tools/sheet_writer.h"

#include "bank/bank_file.h"
#include "engine/core/assets.h"
#include "engine/core/font.h"
#include "engine/core/sheet_manifest.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using placeholder::FrameSpec;
using placeholder::Sheet;
using placeholder::SheetPacker;
using placeholder::SurfacePtr;

// Turns the frame catalogue into a PNG and a property list for each of two sheets, stopping at the
// first failure. main settles the output directory and the two font files first, then starts
// SDL_ttf and SDL_image, and runs writeSheet for Main and then Misc with one shared painter.
// Errors travel upwards as strings, empty meaning success, so main can shut the libraries down
// before it reports. The exit code is 0 on success, 1 on failure and 2 for wrong usage.
constexpr const char* kProgram = "vantrel_placeholder_pack";

// Bold faces for the words on buttons and names; the regular face comes from the engine's list
// of free fonts, the same one a missing game font falls back to.
const std::vector<std::string> kBoldFonts = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
};

// The order of the candidates is their priority. The error_code overload makes a missing or
// unreadable path count as false instead of throwing, and an empty string tells the caller that
// none was found.
std::string firstExisting(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        std::error_code unused;
        if (std::filesystem::is_regular_file(candidate, unused)) return candidate;
    }
    return std::string();
}

// Returns the exit code as well as printing, so main can leave with "return fail(...)".
int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

// Draws every frame of one sheet's catalogue entries and writes them as that sheet and as many
// more as they need; an empty string means success.
std::string writeSheet(Sheet sheet, const std::vector<FrameSpec>& catalogue, placeholder::PlaceholderPainter& painter,
                       int maxSide, const std::filesystem::path& directory,
                       std::vector<placeholder::WrittenSheet>& written, bool picturesOnly) {
    std::vector<SurfacePtr> owned;
    std::vector<placeholder::SheetPicture> pictures;
    for (const FrameSpec& description : catalogue) {
        if (description.sheet != sheet) continue;
        std::string error;
        SurfacePtr picture = painter.paint(description, error);
        if (!picture) return "frame '" + description.name + "': " + error;
        if (picturesOnly) {
            const std::filesystem::path path = directory / description.name;
            if (IMG_SavePNG(picture.get(), path.c_str()) != 0)
                return "cannot write " + path.string() + ": " + IMG_GetError();
            continue;
        }
        pictures.push_back({description.name, picture.get(), {description.width, description.height, 0, 0}});
        owned.push_back(std::move(picture));
    }
    if (picturesOnly) return {};
    return placeholder::SheetWriter::write(placeholder::sheetName(sheet), pictures, maxSide, directory, written);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string output;
    std::string bankPath;
    std::string roster;
    bool picturesOnly = false;
    int maxSide = SheetPacker::kMaxSide;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--pictures") {
            picturesOnly = true;
        } else if ((argument == "--bank" || argument == "--max-sheet" || argument == "--roster") &&
                   at + 1 < arguments.size()) {
            const std::string& value = arguments[++at];
            if (argument == "--bank") {
                bankPath = value;
            } else if (argument == "--roster") {
                roster = value;
            } else if (value == "2048" || value == "4096") {
                maxSide = value == "2048" ? 2048 : 4096;
            } else {
                return fail("--max-sheet takes 2048 or 4096, not '" + value + "'");
            }
        } else if (output.empty() && !argument.starts_with("--")) {
            output = argument;
        } else {
            output.clear();
            break;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_DIR [--bank BANK_JSON | --roster CHAMPIONSxITEMS] [--max-sheet 2048|4096] "
                     "[--pictures]\n",
                     kProgram);
        return 2;
    }
    // A bank of its own: its frames are drawn instead of the built-in tables', and it goes into the pack.
    BankTables bank = BankFile::builtInTables();
    std::string bankText;
    if (!bankPath.empty()) {
        const engine::AssetRead read = engine::readAssetFile(bankPath);
        if (!read.bytes) return fail("'" + bankPath + "': " + read.problem);
        std::string problem;
        std::optional<BankTables> tables = BankFile::parse(*read.bytes, bankPath, problem);
        if (!tables) return fail(problem);
        bank = std::move(*tables);
        bankText = *read.bytes;
    } else if (!roster.empty()) {
        // A made-up roster of that size, for trying the game with as many rows as the real game has.
        const std::size_t times = roster.find('x');
        const auto count = [](const std::string& digits) {
            std::size_t value = 0;
            for (const char c : digits)
                value = c >= '0' && c <= '9' && value <= BankFile::kMaxRows
                            ? value * 10 + static_cast<std::size_t>(c - '0')
                            : BankFile::kMaxRows + 1;
            return digits.empty() ? BankFile::kMaxRows + 1 : value;
        };
        const std::size_t champions = times == std::string::npos ? 0 : count(roster.substr(0, times));
        const std::size_t items = times == std::string::npos ? 0 : count(roster.substr(times + 1));
        if (champions < BankFile::kMinChampions || champions > BankFile::kMaxRows || items < 9 ||
            items > BankFile::kMaxRows)
            return fail("--roster takes CHAMPIONSxITEMS, each from 9 to 1000, not '" + roster + "'");
        bank = placeholder::generatedRoster(champions, items);
        bankText = BankFile::encode(bank);
    }
    const std::filesystem::path directory(output);
    std::error_code made;
    std::filesystem::create_directories(directory, made);
    if (made) return fail("cannot make " + directory.string() + ": " + made.message());

    std::string regular = firstExisting(engine::fallbackFontPaths());
    std::string bold = firstExisting(kBoldFonts);
    if (regular.empty() && bold.empty()) {
        std::string tried;
        for (const std::string& path : engine::fallbackFontPaths())
            tried += "\n  " + path;
        for (const std::string& path : kBoldFonts)
            tried += "\n  " + path;
        return fail("no free TrueType font found to draw the words with (install fonts-dejavu-core); tried:" + tried);
    }
    if (regular.empty()) regular = bold;
    if (bold.empty()) bold = regular;

    if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        TTF_Quit();
        return fail(std::string("cannot start SDL_image for PNG: ") + IMG_GetError());
    }

    const std::vector<FrameSpec> catalogue = placeholder::placeholderCatalogue(bank);
    std::string error;
    std::vector<placeholder::WrittenSheet> written;
    {
        placeholder::PlaceholderPainter painter(regular, bold);
        error = writeSheet(Sheet::Main, catalogue, painter, maxSide, directory, written, picturesOnly);
        if (error.empty())
            error = writeSheet(Sheet::Misc, catalogue, painter, maxSide, directory, written, picturesOnly);
    }
    IMG_Quit();
    TTF_Quit();
    if (!error.empty()) return fail(error);

    // Sheets beyond Main and Misc are named in the manifest the game reads; a pack that needs none has none.
    std::vector<std::string> more;
    for (const placeholder::WrittenSheet& sheet : written)
        if (sheet.name != "Main" && sheet.name != "Misc") more.push_back(sheet.name + ".plist");
    const std::filesystem::path manifest = directory / engine::SheetManifest::kFileName;
    if (!more.empty() && !placeholder::SheetWriter::writeFile(manifest, engine::SheetManifest::text(more)))
        return fail("cannot write " + manifest.string());
    const std::filesystem::path bankFile = directory / BankFile::kFileName;
    if (!bankText.empty() && !placeholder::SheetWriter::writeFile(bankFile, bankText))
        return fail("cannot write " + bankFile.string());

    if (picturesOnly) {
        std::printf("placeholder pictures: %zu frames in %s\n", catalogue.size(), directory.string().c_str());
        return 0;
    }
    std::string summary;
    for (const placeholder::WrittenSheet& sheet : written)
        summary += (summary.empty() ? "" : ", ") + sheet.name + ".png " + std::to_string(sheet.width) + "x" +
                   std::to_string(sheet.height) + " (" + std::to_string(sheet.frames) + " frames)";
    std::printf("placeholder pack: %s in %s\n", summary.c_str(), directory.string().c_str());
    return 0;
}
