// vantrel-pack: makes a pack the game loads with --assets (and the Android build packs) from a
// folder of an owner's pictures. Usage and options: vantrel-pack --help.
#include "tools/pack_builder.h"

#include "engine/core/font.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the pack builder from the command line: it reads the arguments, finds a font, starts the
// SDL libraries, calls PackBuilder::build and reports the outcome. Mistakes in the arguments end
// with status 2 before any library is started, and later failures end with 1. Errors go to stderr,
// while the help text and the closing summary go to stdout.
constexpr const char* kUsage =
    "Usage: vantrel-pack [--max-sheet 2048|4096] SOURCE OUT\n"
    "\n"
    "Makes a pack from SOURCE, a folder of PNG pictures named by their frames (\"Aatrox.png\",\n"
    "\"AatroxQ.png\", \"3072.png\", \"hint.png\", ...): those the bank names and those of the menu and\n"
    "panels, and optionally bank.json (the pack's own champions and items) and fonts/ (TrueType).\n"
    "OUT becomes a folder the game reads with --assets OUT: sprite sheets Main.plist, Misc.plist and,\n"
    "when the pictures need more, further ones named in Sheets.txt; bank.json; contact.png, every\n"
    "picture with its frame name; report.txt. OUT is replaced whole only when the pack is complete;\n"
    "an OUT that is there and not a pack this tool wrote is left alone.\n"
    "\n"
    "  --max-sheet N   the largest sheet side: 2048 (default, what every phone's GLES2 holds) or 4096\n"
    "  --help          this text\n"
    "\n"
    "Refused, with the file named: a picture that is not a PNG, over 2048 a side, damaged, a link out\n"
    "of SOURCE or not a regular file; a bank that fails the game's checks or names a frame SOURCE has\n"
    "no picture for; a missing screen picture. Exit status 0 on success, 1 on a refusal or failure,\n"
    "2 on a wrong command line.\n";

// A free font for the contact sheet's words, the one the game falls back to.
std::string firstFont() {
    // The list's order is the preference: the first path that is a regular file wins. The
    // error_code overload makes a path that cannot be examined count as no file instead of
    // throwing. An empty result makes main stop with status 1.
    for (const std::string& path : engine::fallbackFontPaths()) {
        std::error_code unused;
        if (std::filesystem::is_regular_file(path, unused)) return path;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    placeholder::PackOptions options;
    std::vector<std::string> positional;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Arguments are handled from left to right, so help wins only over what follows it:
        // "--help --bogus" prints the text and returns 0, while "--bogus --help" returns 2.
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--max-sheet") {
            // Advancing `at` consumes the value, so it is not taken for a folder on the next turn.
            // When the option comes last, the value is empty and the check below refuses it.
            const std::string value = at + 1 < arguments.size() ? arguments[++at] : "";
            if (value != "2048" && value != "4096") {
                std::fprintf(stderr, "vantrel-pack: --max-sheet takes 2048 or 4096, not '%s'\n", value.c_str());
                return 2;
            }
            options.maxSide = value == "2048" ? 2048 : 4096;
        } else if (argument.starts_with("-") && argument.size() > 1) {
            // A lone "-" does not get here and counts as a positional argument. A folder whose
            // name starts with a dash has to be given as "./-name".
            std::fprintf(stderr, "vantrel-pack: unknown option '%s' (see --help)\n", argument.c_str());
            return 2;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        std::fputs("vantrel-pack: give SOURCE and OUT (see --help)\n", stderr);
        return 2;
    }
    options.source = positional[0];
    options.out = positional[1];
    options.fontPath = firstFont();
    if (options.fontPath.empty()) {
        std::fputs("vantrel-pack: no free TrueType font for the contact sheet (install fonts-dejavu-core)\n", stderr);
        return 1;
    }
    // IMG_Init returns the set of formats that are ready, not an error code, so the PNG bit itself
    // is tested.
    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "vantrel-pack: cannot start SDL_ttf and SDL_image: %s\n", SDL_GetError());
        return 1;
    }
    placeholder::PackSummary summary;
    const std::string problem = placeholder::PackBuilder::build(options, summary);
    // The libraries are shut down before the result is looked at, so success and failure share the
    // same cleanup. `problem` is a string of its own and stays valid afterwards.
    IMG_Quit();
    TTF_Quit();
    if (!problem.empty()) {
        std::fprintf(stderr, "vantrel-pack: %s\n", problem.c_str());
        return 1;
    }
    std::printf("vantrel-pack: %zu pictures (%zu trimmed) in %zu sheets; bank: %s, %zu champions, %zu items; %zu "
                "pictures left out; see %s\n",
                summary.pictures, summary.trimmed, summary.sheets.size(), summary.ownBank ? "bank.json" : "built-in",
                summary.champions, summary.items, summary.unused.size(),
                (options.out / placeholder::PackBuilder::kReport).string().c_str());
    return 0;
}
