// Building a pack: looking at every file of the source folder before reading it, decoding and
// trimming the pictures, checking the bank with the game's own code against them, writing sheets,
// manifest, contact sheet and report into a fresh folder beside OUT, loading that folder as the
// game would, and only then putting it in OUT's place.
#include "tools/pack_builder.h"

#include "tools/placeholder_catalogue.h"

#include "bank/bank_file.h"
#include "bank/quiz_bank.h"
#include "engine/core/assets.h"
#include "engine/core/font.h"
#include "engine/core/sheet_manifest.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/picture_header.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace placeholder {

namespace {

namespace fs = std::filesystem;

// One source picture in memory, from loadPicture() until build() returns. It owns its surface,
// while the sheet lists and the contact sheet hold bare pointers to it, so it has to outlive them.
struct Picture {
    std::string name;
    // Cut down to the rectangle around the visible pixels, and never empty: a wholly transparent
    // source keeps one pixel.
    SurfacePtr trimmed;
    // The size before trimming and where the kept rectangle began. A 10x8 picture visible only in
    // columns 2 to 6 and rows 1 to 4 has a 5x4 surface and the trim {10, 8, 2, 1}.
    FrameTrim trim;
};

// Whether the path (both made canonical) lies inside the root.
bool within(const fs::path& root, const fs::path& path) {
    // Compares whole path components, not characters, so "/a/bc" is not inside "/a/b". The path
    // counts as inside when the root runs out first, which also makes a root lie inside itself;
    // build() relies on that to refuse an OUT equal to SOURCE.
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// What a source entry is, before anything is read: a regular file inside the folder, reached
// directly or through links that stay inside it. The file to read goes into `target`.
std::string lookAt(const fs::path& root, const fs::path& entry, fs::path& target) {
    // Returns an empty string when the entry may be read, otherwise the reason, which the caller
    // joins to the entry's name. `target` is only meant to be used after an empty result.
    std::error_code error;
    // The status of the entry itself, without following a link, so that links take the branch
    // below and their destination is checked before anything opens it.
    const fs::file_status link = fs::symlink_status(entry, error);
    if (error) return "cannot be looked at (" + error.message() + ")";
    if (fs::is_symlink(link)) {
        // Resolves the whole chain of links at once, so a link to a link that leaves SOURCE is
        // judged by where it finally ends.
        target = fs::canonical(entry, error);
        if (error) return "a link that leads nowhere";
        if (!within(root, target)) return "a link out of SOURCE";
        const fs::file_status led = fs::status(target, error);
        if (error || !fs::is_regular_file(led)) return "not a regular file";
        return {};
    }
    if (!fs::is_regular_file(link)) return "not a regular file";
    target = entry;
    return {};
}

// Copies a rectangle into a new surface of its own, or returns null when none can be made. The
// rectangle must lie inside the picture, as nothing here clips it.
SurfacePtr cut(const SDL_Surface* picture, int left, int top, int width, int height) {
    SurfacePtr part = makeSurface(width, height);
    if (!part) return nullptr;
    // Goes row by row because the two surfaces differ in width, so their rows start at different
    // distances; each pixel takes four bytes.
    for (int row = 0; row < height; ++row)
        std::memcpy(pixelAt(part.get(), 0, row), pixelAt(picture, left, top + row),
                    static_cast<std::size_t>(width) * 4);
    return part;
}

// Decodes a picture the way the game will and trims its fully transparent border (a picture with
// nothing visible keeps one transparent pixel at its centre).
std::string loadPicture(const fs::path& path, const std::string& name, Picture& picture) {
    const engine::AssetRead read = engine::readAssetFile(path.string());
    if (!read.bytes) return read.problem;
    std::string problem;
    // The size is taken from the header first, so a picture over the limit is refused before
    // memory for its pixels is asked for.
    const std::optional<engine::render::PictureSize> size = engine::render::readPictureHeader(*read.bytes, problem);
    if (!size) return problem;
    if (size->width > PackBuilder::kMaxPictureSide || size->height > PackBuilder::kMaxPictureSide)
        return std::to_string(size->width) + "x" + std::to_string(size->height) + ", more than " +
               std::to_string(PackBuilder::kMaxPictureSide) + " a side";
    // libpng's own reader says what is damaged, and says it to us rather than to standard error.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Fills in the width and height that the surface below is made with. On failure libpng has
    // already released its own state, which is why this branch has no png_image_free, unlike the
    // one for a surface that cannot be made.
    if (png_image_begin_read_from_memory(&image, read.bytes->data(), read.bytes->size()) == 0)
        return std::string("damaged (") + image.message + ")";
    // Asks libpng for four 8-bit channels whatever the file stores, so palette, grey and 16-bit
    // pictures all arrive in the one layout that the alpha test and cut() expect.
    image.format = PNG_FORMAT_RGBA;
    SurfacePtr pixels = makeSurface(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!pixels) {
        png_image_free(&image);
        return std::string("cannot be held (") + SDL_GetError() + ")";
    }
    // The surface's pitch is passed as the row stride, so any padding at the end of its rows is
    // respected.
    if (png_image_finish_read(&image, nullptr, pixels->pixels, pixels->pitch, nullptr) == 0) {
        const std::string why = image.message;
        png_image_free(&image);
        return "damaged (" + why + ")";
    }
    png_image_free(&image);

    // The bounds start inside out, left and top past the far edge and right and bottom before the
    // first pixel, so that the first visible pixel sets all four. If none is found, right is still
    // -1.
    int left = pixels->w;
    int top = pixels->h;
    int right = -1;
    int bottom = -1;
    for (int row = 0; row < pixels->h; ++row) {
        for (int column = 0; column < pixels->w; ++column) {
            // Byte 3 is alpha. Only a value of exactly 0 counts as border; a pixel with alpha 1 is
            // kept.
            if (pixelAt(pixels.get(), column, row)[3] == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // Nothing visible: the box becomes the single centre pixel, (5, 4) for a 10x8 picture, so that
    // the width and height worked out below are 1 and not negative.
    if (right < 0) {
        left = right = pixels->w / 2;
        top = bottom = pixels->h / 2;
    }
    picture.name = name;
    // Must come before the surface is moved from below, since it reads the untrimmed size.
    picture.trim = {pixels->w, pixels->h, left, top};
    const bool whole = left == 0 && top == 0 && right == pixels->w - 1 && bottom == pixels->h - 1;
    // Right and bottom are inclusive, hence the + 1. A picture without a border hands over its
    // surface instead of being copied.
    picture.trimmed = whole ? std::move(pixels) : cut(pixels.get(), left, top, right - left + 1, bottom - top + 1);
    if (!picture.trimmed) return std::string("cannot be trimmed (") + SDL_GetError() + ")";
    return {};
}

// --- Section: an OUT already there ---

bool nameOfOurs(const std::string& name) {
    // Accepts the base name, then digits or nothing, then one of the two endings: "Main.png" and
    // "Misc2.plist" pass, "MainMenu.png" and "Main2.txt" do not.
    const auto sheet = [&name](const char* base) {
        if (name.rfind(base, 0) != 0) return false;
        std::string rest = name.substr(std::strlen(base));
        for (const char* ending : {".png", ".plist"}) {
            const std::size_t length = std::strlen(ending);
            if (rest.size() < length || rest.compare(rest.size() - length, length, ending) != 0) continue;
            rest = rest.substr(0, rest.size() - length);
            // With the ending cut off, an empty rest is the first sheet of that name, and finding
            // no character other than a digit covers both cases.
            return rest.find_first_not_of("0123456789") == std::string::npos;
        }
        return false;
    };
    return sheet("Main") || sheet("Misc") || name == engine::SheetManifest::kFileName || name == BankFile::kFileName ||
           name == PackBuilder::kReport || name == PackBuilder::kContactSheet;
}

// Written by reportText() as the first line and looked for by ourPack(). If the wording changes,
// packs written before the change are no longer recognised and build() refuses to replace them.
constexpr const char* kReportHeader = "vantrel-pack report";

// Whether a folder is a pack this tool wrote: its report says so and it holds nothing else.
bool ourPack(const fs::path& folder) {
    // build() deletes the folder it replaces with everything in it, so this test errs towards no:
    // a missing report, one foreign name, a link or a listing that fails all make the folder count
    // as somebody else's.
    const engine::AssetRead report = engine::readAssetFile((folder / PackBuilder::kReport).string());
    // Searching backwards from position 0 can only match at the very start; the newline makes the
    // header a whole line and not the beginning of a longer one.
    if (!report.bytes || report.bytes->rfind(std::string(kReportHeader) + "\n", 0) != 0) return false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Links are not followed, so a link bearing one of our names is not a regular file and
        // fails the test below.
        const fs::file_status status = fs::symlink_status(entry.path(), error);
        if (error) return false;
        // The one subfolder a pack may have. Its files may have any name but must be regular
        // files, so a folder or a link among them fails the test.
        if (name == "fonts" && fs::is_directory(status)) {
            for (const fs::directory_entry& font : fs::directory_iterator(entry.path(), error))
                if (!fs::is_regular_file(fs::symlink_status(font.path(), error))) return false;
            continue;
        }
        if (!fs::is_regular_file(status) || !nameOfOurs(name)) return false;
    }
    return !error;
}

// --- Section: the contact sheet ---

constexpr int kCellWidth = 128;
// The longest side of a drawn picture. The 24 pixels added for the cell height hold the line with
// the name.
constexpr int kThumbnail = 100;
constexpr int kCellHeight = kThumbnail + 24;
// Sixteen cells of 128 pixels make the sheet 2048 pixels wide; only its height grows with the
// number of pictures.
constexpr int kColumns = 16;

// Every picture of the pack at most 100 pixels a side on a grey cell, its frame name under it.
std::string writeContactSheet(const std::vector<const Picture*>& pictures, const std::string& fontPath,
                              const fs::path& path) {
    // TTF_OpenFont needs SDL_ttf to be started beforehand, which nothing in this function does.
    // After this point failures go into `problem` instead of returning, so that the font is closed
    // on every path.
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 12);
    if (font == nullptr) return "cannot open the font " + fontPath + " for the contact sheet: " + TTF_GetError();
    // Rounds up: 17 pictures give (17 + 15) / 16 = 2 rows. With no pictures the sheet still gets
    // one row, so its height is never 0.
    const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
    SurfacePtr sheet = makeSurface(kCellWidth * kColumns, std::max(1, rows) * kCellHeight);
    std::string problem;
    if (!sheet) problem = std::string("cannot make the contact sheet: ") + SDL_GetError();
    for (std::size_t at = 0; problem.empty() && at < pictures.size(); ++at) {
        const Picture& picture = *pictures[at];
        const int x = static_cast<int>(at % kColumns) * kCellWidth;
        const int y = static_cast<int>(at / kColumns) * kCellHeight;
        // One pixel is left free on each side, which shows as a thin transparent line between
        // neighbouring cells.
        SDL_Rect cell{x + 1, y + 1, kCellWidth - 2, kCellHeight - 2};
        SDL_FillRect(sheet.get(), &cell, SDL_MapRGBA(sheet->format, 210, 210, 214, 255));
        // The whole original, trimmed border included, scaled down to fit.
        const FrameTrim& trim = picture.trim;
        // Never above 1, so small pictures keep their size. A 200x50 original gets 0.5 and is
        // drawn as 100x25.
        const float scale = std::min(1.0f, static_cast<float>(kThumbnail) /
                                               static_cast<float>(std::max(trim.sourceWidth, trim.sourceHeight)));
        // At least one pixel, because a very thin picture would otherwise round down to 0 and
        // disappear.
        const auto scaled = [scale](int value) {
            return std::max(1, static_cast<int>(static_cast<float>(value) * scale));
        };
        // Centres the untrimmed size, then moves the trimmed part by its scaled offset, so the
        // border is seen where it was. The 100x25 example starts 14 pixels from the left of its
        // cell and 39 from the top.
        const int boxLeft = x + (kCellWidth - scaled(trim.sourceWidth)) / 2;
        const int boxTop = y + 2 + (kThumbnail - scaled(trim.sourceHeight)) / 2;
        SDL_Rect target{boxLeft + static_cast<int>(static_cast<float>(trim.left) * scale),
                        boxTop + static_cast<int>(static_cast<float>(trim.top) * scale), scaled(picture.trimmed->w),
                        scaled(picture.trimmed->h)};
        // Lets the grey cell show through transparent parts. The mode stays set on the picture's
        // own surface, and build() calls this function only after the sheets have been written
        // from those surfaces.
        SDL_SetSurfaceBlendMode(picture.trimmed.get(), SDL_BLENDMODE_BLEND);
        if (SDL_BlitScaled(picture.trimmed.get(), nullptr, sheet.get(), &target) != 0)
            problem = "cannot draw '" + picture.name + "' on the contact sheet: " + SDL_GetError();
        // A name that cannot be rendered gives null, and its cell simply has no label; that is not
        // a reason to fail the pack.
        SurfacePtr words(TTF_RenderUTF8_Blended(font, picture.name.c_str(), SDL_Color{20, 20, 30, 255}));
        if (words) {
            // A name wider than 124 pixels is cut off at its right end so that it does not run
            // into the next cell; a narrower one is centred by the line below.
            SDL_Rect source{0, 0, std::min(words->w, kCellWidth - 4), words->h};
            SDL_Rect place{x + 2 + std::max(0, (kCellWidth - 4 - words->w) / 2), y + kThumbnail + 5, 0, 0};
            SDL_BlitSurface(words.get(), &source, sheet.get(), &place);
        }
    }
    TTF_CloseFont(font);
    if (problem.empty() && IMG_SavePNG(sheet.get(), path.c_str()) != 0)
        problem = "cannot write " + path.string() + ": " + IMG_GetError();
    return problem;
}

// --- Section: the report ---

std::string reportText(const PackOptions& options, const PackSummary& summary, const std::vector<Picture>& pictures,
                       const std::string& fingerprint) {
    // Needs the summary complete, sheets included, and the pictures with their surfaces, as sizes
    // are read from both. The pictures come sorted by name, so their lines do too.
    std::string text = std::string(kReportHeader) + "\n";
    text += summary.ownBank ? "bank: bank.json, " : "bank: none, the built-in tables: ";
    text += std::to_string(summary.champions) + " champions, " + std::to_string(summary.items) +
            " items (fingerprint " + fingerprint + ")\n";
    text += "sheets (at most " + std::to_string(options.maxSide) +
            " a side): " + std::to_string(summary.sheets.size()) + "\n";
    for (const WrittenSheet& sheet : summary.sheets)
        text += "  " + sheet.name + ".png " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) + ", " +
                std::to_string(sheet.frames) + " frames\n";
    text += "pictures: " + std::to_string(summary.pictures) + ", trimmed: " + std::to_string(summary.trimmed) + "\n";
    for (const Picture& picture : pictures) {
        const FrameTrim& trim = picture.trim;
        // An unchanged size means nothing was trimmed, so only pictures that lost a border get a
        // line.
        if (picture.trimmed->w == trim.sourceWidth && picture.trimmed->h == trim.sourceHeight) continue;
        text += "  " + picture.name + " " + std::to_string(trim.sourceWidth) + "x" + std::to_string(trim.sourceHeight) +
                " -> " + std::to_string(picture.trimmed->w) + "x" + std::to_string(picture.trimmed->h) + " at (" +
                std::to_string(trim.left) + "," + std::to_string(trim.top) + ")\n";
    }
    text += "pictures no row or screen uses (left out): " + std::to_string(summary.unused.size()) + "\n";
    for (const std::string& name : summary.unused)
        text += "  " + name + "\n";
    return text;
}

// --- Section: the written pack, loaded as the game loads it ---

std::string startsAsTheGame(const fs::path& folder, const std::vector<std::string>& screens) {
    // The asset directory and the frame cache are shared by the whole process, so their settings
    // are remembered here and put back at the end. There must be no return in between, which is
    // why each step tests `problem` and does nothing once it is set.
    const std::string previousDirectory = engine::getAssetDirectory();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const std::string previousSearch = cache.getSearchPath();
    engine::setAssetDirectory(folder.string());
    cache.setSearchPath(folder.string());
    std::string problem;
    // The two sheets the game opens without being told; the manifest adds the others, and a pack
    // may have no manifest.
    std::vector<std::string> sheets = {"Main.plist", "Misc.plist"};
    if (const std::optional<std::vector<std::string>> more = engine::SheetManifest::readFromPack(problem))
        sheets.insert(sheets.end(), more->begin(), more->end());
    for (const std::string& sheet : sheets)
        if (problem.empty() && !cache.addSpriteFramesWithFile(sheet)) problem = "'" + sheet + "' does not load";
    // The frames the interface asks for by name have to be found in the loaded sheets, which tests
    // the written property lists and not just the source folder.
    for (const std::string& screen : screens)
        if (problem.empty() && !cache.hasSpriteFrame(screen)) problem = "no frame '" + screen + "' in its sheets";
    if (problem.empty()) QuizBank::loadFromPack(problem);
    // Undoes the trial load, whether it worked or not, before the earlier directories are
    // restored.
    QuizBank::resetForTests();
    cache.removeAll();
    engine::setAssetDirectory(previousDirectory);
    cache.setSearchPath(previousSearch);
    return problem;
}

// A folder of its own beside OUT, for the pack while it is written.
std::optional<fs::path> freshFolderBeside(const fs::path& out, const char* purpose) {
    // For OUT "packs/my" and the purpose "vantrel-pack" this gives
    // "packs/.my.vantrel-pack-XXXXXX". Sharing OUT's parent lets the finished folder be moved into
    // place with a rename instead of a copy.
    std::string pattern = (out.parent_path() / ("." + out.filename().string() + "." + purpose + "-XXXXXX")).string();
    // mkdtemp replaces the six X in the string itself and creates the folder, so the name cannot
    // belong to something already there. On failure the caller takes the reason from errno.
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return fs::path(pattern);
}

} // namespace

// Returns an empty string on success, otherwise the message to show. Until the fresh folder is
// made nothing is written, so every earlier refusal leaves the disk as it was; later failures go
// through abandon(). After a failure the summary may be partly filled.
std::string PackBuilder::build(const PackOptions& options, PackSummary& summary) {
    summary = {};
    if (options.maxSide != 2048 && options.maxSide != 4096) return "--max-sheet takes 2048 or 4096";
    std::error_code error;
    // Made canonical because within() compares components as they stand and would be misled by
    // links or "..".
    const fs::path source = fs::canonical(options.source, error);
    if (error || !fs::is_directory(source)) return "'" + options.source.string() + "': not a folder";
    // After normalising, a path such as "packs/" or "packs/my/.." ends in a separator and has no
    // last name, so it is refused here.
    const fs::path out = fs::absolute(options.out, error).lexically_normal();
    if (error || out.filename().empty()) return "'" + options.out.string() + "': not a name for a folder";
    // Only the parent is resolved, since OUT itself need not exist yet. The parent must exist: it
    // is not created.
    const fs::path outParent = fs::canonical(out.parent_path(), error);
    if (error || !fs::is_directory(outParent)) return "'" + out.parent_path().string() + "': not a folder";
    const fs::path target = outParent / out.filename();
    if (within(source, target)) return "'" + options.out.string() + "': inside SOURCE; write the pack elsewhere";
    // Looks at OUT itself and not at what a link leads to, so that a link in its place can be
    // refused rather than replaced.
    const fs::file_status outStatus = fs::symlink_status(target, error);
    const bool replacing = fs::exists(outStatus);
    if (replacing) {
        if (fs::is_symlink(outStatus)) return "'" + options.out.string() + "': a symbolic link, not a pack folder";
        if (!fs::is_directory(outStatus) || !ourPack(target))
            return "'" + options.out.string() +
                   "': there already, and not a pack vantrel-pack wrote; choose another OUT";
    }

    // --- Every entry of SOURCE, looked at before it is read ---
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
        // Tested before adding, so exactly kMaxEntries are accepted, and listing stops at the
        // first one too many.
        if (names.size() == kMaxEntries)
            return "'" + options.source.string() + "': more than " + std::to_string(kMaxEntries) + " files";
        names.push_back(entry.path().filename().string());
    }
    if (error) return "'" + options.source.string() + "': cannot be listed (" + error.message() + ")";
    // Directory order is arbitrary. Sorting makes the first refusal and the order of pictures in
    // the report the same on every run.
    std::sort(names.begin(), names.end());
    // Messages show the path as the caller gave it, not the canonical one.
    const auto refuse = [&options](const std::string& name, const std::string& why) {
        return "'" + (options.source / name).string() + "': " + why;
    };
    // Stays empty when SOURCE has no bank, which selects the built-in tables below. When set,
    // these exact bytes are what goes into the pack.
    std::optional<std::string> bankText;
    std::map<std::string, std::string> fonts; // name in fonts/ to its bytes
    std::vector<Picture> pictures;
    for (const std::string& name : names) {
        fs::path file;
        // A link named "fonts" is not taken for the folder. It falls through to lookAt() and the
        // .png test, one of which refuses it.
        if (name == "fonts" && fs::is_directory(fs::symlink_status(source / name, error))) {
            std::vector<std::string> fontNames;
            for (const fs::directory_entry& entry : fs::directory_iterator(source / name, error)) {
                if (fontNames.size() == kMaxEntries) return refuse(name, "more files than a pack's fonts");
                fontNames.push_back(entry.path().filename().string());
            }
            std::sort(fontNames.begin(), fontNames.end());
            for (const std::string& fontName : fontNames) {
                const std::string shown = "fonts/" + fontName;
                // The root is still SOURCE and not its fonts folder, so a font may be a link to a
                // file elsewhere in SOURCE.
                const std::string why = lookAt(source, source / name / fontName, file);
                if (!why.empty()) return refuse(shown, why);
                if (!fontName.ends_with(".ttf")) return refuse(shown, "not a TrueType font (.ttf)");
                const engine::AssetRead read = engine::readAssetFile(file.string());
                if (!read.bytes) return refuse(shown, read.problem);
                std::string whyNot;
                // Opened only to find out whether the engine can use it; the opened font is
                // dropped at once and the bytes are kept for writing.
                if (!engine::Font::open(file.string(), whyNot))
                    return refuse(shown, "not a usable font (" + whyNot + ")");
                fonts.emplace(fontName, *read.bytes);
            }
            continue;
        }
        // Any folder other than fonts is refused here, because it is not a regular file.
        const std::string why = lookAt(source, source / name, file);
        if (!why.empty()) return refuse(name, why);
        if (name == BankFile::kFileName) {
            const engine::AssetRead read = engine::readAssetFile(file.string());
            if (!read.bytes) return refuse(name, read.problem);
            bankText = *read.bytes;
            continue;
        }
        if (!name.ends_with(".png"))
            return refuse(name, "not a PNG picture (a pack holds PNG pictures, bank.json and fonts/)");
        Picture picture;
        // The frame is named after the entry, not the file a link leads to, so two links to one
        // file make two frames.
        const std::string pictureWhy = loadPicture(file, name, picture);
        if (!pictureWhy.empty()) return refuse(name, pictureWhy);
        pictures.push_back(std::move(picture));
    }

    // --- The bank, checked by the game's own code against the pictures ---
    std::string problem;
    BankTables bank = BankFile::builtInTables();
    const std::string bankName = (options.source / BankFile::kFileName).string();
    if (bankText) {
        std::optional<BankTables> tables = BankFile::parse(*bankText, bankName, problem);
        if (!tables) return problem;
        bank = std::move(*tables);
    }
    // Points into `pictures`, which must not grow from here on: adding to it could move its
    // elements and leave these pointers dangling. The sheet lists and `packed` depend on the same
    // rule.
    std::map<std::string, const Picture*> byName;
    for (const Picture& picture : pictures)
        byName.emplace(picture.name, &picture);
    const auto present = [&byName](const std::string& frame) { return byName.count(frame) != 0; };
    // Without a bank of its own the pack plays the built-in tables, whose pictures it must hold.
    if (!BankFile::checkFrames(bank, bankText ? bankName : "the built-in tables", present, problem,
                               "in '" + options.source.string() + "'"))
        return problem;
    const std::vector<std::string> screens = interfaceFrameNames();
    // Counts every missing screen picture but keeps only the first name, so one message shows both
    // an example and how much is left to do.
    std::size_t missingScreens = 0;
    std::string firstMissing;
    for (const std::string& screen : screens) {
        if (present(screen)) continue;
        if (missingScreens++ == 0) firstMissing = screen;
    }
    if (missingScreens != 0)
        return refuse(firstMissing, "missing: the screens show it (" + std::to_string(missingScreens) + " of " +
                                        std::to_string(screens.size()) + " screen pictures are missing)");

    // The bank's pictures go to the Main sheets and the screens' to Misc, as in every pack.
    const std::vector<std::string> bankFrames = BankFile::frames(bank);
    // Sets for the lookups only; the order of packing follows the lists.
    const std::set<std::string> used(bankFrames.begin(), bankFrames.end());
    const std::set<std::string> screenSet(screens.begin(), screens.end());
    std::vector<SheetPicture> mainPictures;
    std::vector<SheetPicture> miscPictures;
    std::vector<const Picture*> packed;
    for (const std::vector<std::string>* group : {&bankFrames, &screens}) {
        for (const std::string& frame : *group) {
            // at() throws for an unknown name, so this relies on the checks above having returned
            // already when a frame of the bank or the screens has no picture.
            const Picture& picture = *byName.at(frame);
            // A screen picture that a row also names is the row's.
            if (group == &screens && used.count(frame) != 0) continue;
            (group == &bankFrames ? mainPictures : miscPictures)
                .push_back({frame, picture.trimmed.get(), picture.trim});
            // Bank frames first, then the remaining screens; the contact sheet shows them in this
            // order.
            packed.push_back(&picture);
        }
    }
    for (const Picture& picture : pictures) {
        // A picture nobody names is no error: it is listed in the report and stays out of the
        // sheets.
        if (used.count(picture.name) == 0 && screenSet.count(picture.name) == 0) summary.unused.push_back(picture.name);
        const bool trimmed =
            picture.trimmed->w != picture.trim.sourceWidth || picture.trimmed->h != picture.trim.sourceHeight;
        if (trimmed && (used.count(picture.name) != 0 || screenSet.count(picture.name) != 0)) ++summary.trimmed;
    }
    summary.pictures = packed.size();
    summary.champions = bank.champions.size();
    summary.items = bank.items.size();
    summary.ownBank = bankText.has_value();

    // --- Written beside OUT, loaded as the game loads it, then put in OUT's place ---
    const std::optional<fs::path> fresh = freshFolderBeside(target, "vantrel-pack");
    if (!fresh) return "cannot make a folder beside '" + options.out.string() + "': " + std::strerror(errno);
    // Removes the half-written folder and hands the reason back. An error while removing is
    // ignored so that it does not hide the first one.
    const auto abandon = [&fresh](std::string why) {
        std::error_code ignored;
        fs::remove_all(*fresh, ignored);
        return why;
    };
    // Both calls add to summary.sheets, which the manifest and the report are then made from, so
    // the sheets have to be written first.
    problem = SheetWriter::write("Main", mainPictures, options.maxSide, *fresh, summary.sheets);
    if (problem.empty()) problem = SheetWriter::write("Misc", miscPictures, options.maxSide, *fresh, summary.sheets);
    if (!problem.empty()) return abandon(problem);
    std::vector<std::string> more;
    for (const WrittenSheet& sheet : summary.sheets)
        if (sheet.name != "Main" && sheet.name != "Misc") more.push_back(sheet.name + ".plist");
    // Gives an empty string on success, like the other steps, so each following step can run only
    // while `problem` is empty.
    const auto put = [&fresh](const std::string& name, const std::string& bytes) {
        return SheetWriter::writeFile(*fresh / name, bytes) ? std::string()
                                                            : "cannot write " + (*fresh / name).string();
    };
    if (!more.empty()) problem = put(engine::SheetManifest::kFileName, engine::SheetManifest::text(more));
    if (problem.empty() && bankText) problem = put(BankFile::kFileName, *bankText);
    if (problem.empty() && !fonts.empty()) {
        fs::create_directory(*fresh / "fonts", error);
        if (error) problem = "cannot make " + (*fresh / "fonts").string() + ": " + error.message();
        for (const auto& [name, bytes] : fonts)
            if (problem.empty()) problem = put("fonts/" + name, bytes);
    }
    if (problem.empty()) problem = writeContactSheet(packed, options.fontPath, *fresh / kContactSheet);
    // Written after everything else because it lists the finished sheets, and because its first
    // line is what lets a later run recognise the folder as a pack it may replace.
    if (problem.empty()) problem = put(kReport, reportText(options, summary, pictures, BankFile::fingerprint(bank)));
    if (!problem.empty()) return abandon(problem);
    problem = startsAsTheGame(*fresh, screens);
    if (!problem.empty()) return abandon("the pack written would not start the game: " + problem);

    // Two renames swap the packs: OUT moves to an empty folder beside it, then the fresh one takes
    // its name. Until the second rename OUT is absent, and the old pack is kept whole until that
    // has succeeded.
    std::optional<fs::path> old;
    if (replacing) {
        old = freshFolderBeside(target, "vantrel-pack-old");
        if (!old) return abandon("cannot make a folder beside '" + options.out.string() + "': " + std::strerror(errno));
        // Renaming a folder onto an empty one replaces it.
        fs::rename(target, *old, error);
        if (error) {
            fs::remove(*old, error);
            return abandon("cannot move the old pack aside: " + error.message());
        }
    }
    fs::rename(*fresh, target, error);
    if (error) {
        // Copied first, because the rename that brings the old pack back reuses `error`.
        const std::string why = error.message();
        if (old) fs::rename(*old, target, error);
        return abandon("cannot put the pack in place: " + why);
    }
    // The new pack is already in place, so failing to delete the old one does not turn the build
    // into a failure.
    if (old) fs::remove_all(*old, error);
    return {};
}

} // namespace placeholder
