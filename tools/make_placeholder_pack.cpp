// The placeholder-pack generator that the build runs: draws every frame the game names, packs
// them into the Main and Misc sheets with their property lists, and checks the pictures it wrote.
// Usage: vantrel_placeholder_pack OUTPUT_DIR. Prints one summary line on success.
#include "tools/placeholder_catalogue.h"
#include "tools/placeholder_painter.h"
#include "tools/sheet_packer.h"
#include "tools/sheet_property_list.h"

#include "engine/core/font.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using placeholder::FrameSpec;
using placeholder::PackedSheet;
using placeholder::PictureSize;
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

struct SheetResult {
    int width = 0;
    int height = 0;
    std::size_t frames = 0;
};

// Draws, packs, writes and checks one sheet; an empty string means success.
std::string writeSheet(Sheet sheet, const std::vector<FrameSpec>& catalogue, placeholder::PlaceholderPainter& painter,
                       const std::filesystem::path& directory, SheetResult& result) {
    // These four vectors run in parallel: index i is the same frame in each, and frames of the
    // other sheet enter none of them. owned keeps the surfaces alive for the raw pointers in
    // pictures, which are still used after the PNG is read back.
    std::vector<SurfacePtr> owned;
    std::vector<const SDL_Surface*> pictures;
    std::vector<std::string> names;
    std::vector<PictureSize> sizes;
    for (const FrameSpec& description : catalogue) {
        if (description.sheet != sheet) continue;
        std::string error;
        SurfacePtr picture = painter.paint(description, error);
        if (!picture) return "frame '" + description.name + "': " + error;
        // The raw pointer has to be taken before the move on the next line empties picture; the
        // surface itself stays at the same address.
        pictures.push_back(picture.get());
        owned.push_back(std::move(picture));
        names.push_back(description.name);
        sizes.push_back({description.width, description.height});
    }

    const std::string base = placeholder::sheetName(sheet);
    const std::optional<PackedSheet> packed = SheetPacker::pack(sizes);
    if (!packed) {
        return base + ": the frames do not fit a " + std::to_string(SheetPacker::kMaxSide) + "x" +
               std::to_string(SheetPacker::kMaxSide) + " sheet";
    }
    SurfacePtr composed = SheetPacker::compose(*packed, pictures);
    if (!composed) return base + ": cannot make the sheet: " + SDL_GetError();

    const std::filesystem::path picturePath = directory / (base + ".png");
    if (IMG_SavePNG(composed.get(), picturePath.c_str()) != 0) {
        return "cannot write " + picturePath.string() + ": " + IMG_GetError();
    }
    // Check the file as the game will read it, not the picture in memory.
    SurfacePtr loaded(IMG_Load(picturePath.c_str()));
    if (!loaded) return "cannot read back " + picturePath.string() + ": " + IMG_GetError();
    // IMG_Load chooses the pixel format from the file, so the surface is brought to kPixelFormat
    // before it is verified.
    SurfacePtr readBack(SDL_ConvertSurfaceFormat(loaded.get(), placeholder::kPixelFormat, 0));
    if (!readBack) return "cannot convert " + picturePath.string() + ": " + SDL_GetError();
    std::string error;
    if (!SheetPacker::verify(readBack.get(), *packed, pictures, names, error)) {
        return picturePath.string() + ": " + error;
    }

    // The list is written only once the picture has passed its check.
    const std::filesystem::path listPath = directory / (base + ".plist");
    std::ofstream list(listPath, std::ios::binary | std::ios::trunc);
    list << placeholder::sheetPropertyList(base + ".png", *packed, names, sizes);
    // Closing flushes the buffered text, so the single test below covers a failed open, write or
    // flush.
    list.close();
    if (!list) return "cannot write " + listPath.string();

    // Reached only on success; after an early return the caller's result keeps its old values.
    result = {packed->width, packed->height, names.size()};
    return std::string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", kProgram);
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::error_code made;
    // A directory that already exists is no error here, so the error code is tested and not the
    // return value.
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
    // At least one path is set by now, so one face can stand in for the other: with only a bold
    // font installed, both paths name the bold file.
    if (regular.empty()) regular = bold;
    if (bold.empty()) bold = regular;

    if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    // IMG_Init returns a mask of the formats it has ready, so the PNG bit is what counts. SDL_ttf
    // is already running and must be stopped on this way out.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        TTF_Quit();
        return fail(std::string("cannot start SDL_image for PNG: ") + IMG_GetError());
    }

    const std::vector<FrameSpec> catalogue = placeholder::placeholderCatalogue();
    std::string error;
    SheetResult mainSheet;
    SheetResult miscSheet;
    {
        // The enclosing block destroys the painter before TTF_Quit, while SDL_ttf is still
        // running.
        placeholder::PlaceholderPainter painter(regular, bold);
        error = writeSheet(Sheet::Main, catalogue, painter, directory, mainSheet);
        // Misc is attempted only if Main succeeded; if Misc then fails, the finished Main files
        // stay on disk.
        if (error.empty()) error = writeSheet(Sheet::Misc, catalogue, painter, directory, miscSheet);
    }
    IMG_Quit();
    TTF_Quit();
    if (!error.empty()) return fail(error);

    std::printf("placeholder pack: Main.png %dx%d (%zu frames), Misc.png %dx%d (%zu frames) in %s\n", mainSheet.width,
                mainSheet.height, mainSheet.frames, miscSheet.width, miscSheet.height, miscSheet.frames,
                directory.string().c_str());
    return 0;
}
