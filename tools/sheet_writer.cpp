// Splitting pictures over sheets by the largest run that fits, and writing and checking each sheet.
#include "tools/sheet_writer.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <optional>

namespace placeholder {

namespace {

// Sorts the pictures by size, cuts that order into runs that each fill one sheet, and turns each
// run into a PNG and a property list. sizesOf hands a run's sizes to the packer, and writeOne
// composes, saves, reloads and verifies the picture before it writes the list. Errors travel as
// strings, empty meaning success, and the first one ends the work, with earlier sheets left on
// disk and in `written`. The surfaces are borrowed: they must be non-null and outlive the call.
std::vector<PictureSize> sizesOf(const std::vector<SheetPicture>& pictures, std::size_t first, std::size_t count,
                                 const std::vector<std::size_t>& order) {
    std::vector<PictureSize> sizes;
    sizes.reserve(count);
    for (std::size_t at = first; at < first + count; ++at)
        sizes.push_back({pictures[order[at]].pixels->w, pictures[order[at]].pixels->h});
    return sizes;
}

std::string writeOne(const std::string& name, const std::vector<SheetPicture>& pictures,
                     const std::vector<std::size_t>& members, const PackedSheet& packed,
                     const std::filesystem::path& directory) {
    std::vector<const SDL_Surface*> pixels;
    std::vector<std::string> names;
    std::vector<PictureSize> sizes;
    std::vector<FrameTrim> trims;
    // These vectors are filled in the order of members, the same order sizesOf used for packing,
    // so entry i of each belongs to packed.places[i].
    for (const std::size_t index : members) {
        pixels.push_back(pictures[index].pixels);
        names.push_back(pictures[index].name);
        sizes.push_back({pictures[index].pixels->w, pictures[index].pixels->h});
        trims.push_back(pictures[index].trim);
    }
    SurfacePtr composed = SheetPacker::compose(packed, pixels);
    if (!composed) return name + ": cannot make the sheet: " + SDL_GetError();
    const std::filesystem::path picturePath = directory / (name + ".png");
    if (IMG_SavePNG(composed.get(), picturePath.c_str()) != 0)
        return "cannot write " + picturePath.string() + ": " + IMG_GetError();
    // Check the file as the game will read it, not the picture in memory.
    SurfacePtr loaded(IMG_Load(picturePath.c_str()));
    if (!loaded) return "cannot read back " + picturePath.string() + ": " + IMG_GetError();
    // A PNG may load in another pixel layout, while pixelAt assumes four bytes a pixel, red first.
    SurfacePtr readBack(SDL_ConvertSurfaceFormat(loaded.get(), kPixelFormat, 0));
    if (!readBack) return "cannot convert " + picturePath.string() + ": " + SDL_GetError();
    std::string error;
    if (!SheetPacker::verify(readBack.get(), packed, pixels, names, error)) return picturePath.string() + ": " + error;
    // The list comes last, so a picture that fails its check gets no new list beside it.
    const std::filesystem::path listPath = directory / (name + ".plist");
    if (!SheetWriter::writeFile(listPath, sheetPropertyList(name + ".png", packed, names, sizes, trims)))
        return "cannot write " + listPath.string();
    return {};
}

} // namespace

std::string SheetWriter::write(const std::string& base, const std::vector<SheetPicture>& pictures, int maxSide,
                               const std::filesystem::path& directory, std::vector<WrittenSheet>& written) {
    // The packer's own order (tallest, then widest, first), so that a run of this order is what
    // the packer would place, and a single sheet is exactly its packing of all of them.
    if (pictures.empty()) return base + ": no pictures for this sheet";
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort keeps pictures of equal size in the order given, so the same input is split
    // the same way each time.
    std::stable_sort(order.begin(), order.end(), [&pictures](std::size_t a, std::size_t b) {
        const SDL_Surface* left = pictures[a].pixels;
        const SDL_Surface* right = pictures[b].pixels;
        if (left->h != right->h) return left->h > right->h;
        return left->w > right->w;
    });
    std::size_t first = 0;
    for (int sheet = 1; first < order.size(); ++sheet) {
        const std::size_t left = order.size() - first;
        // Shelves only grow as pictures are added, so whether a run fits is monotone in its length:
        // the longest run that fits is found by bisection.
        std::size_t fits = 0;
        std::optional<PackedSheet> packed;
        // Trying everything that is left first settles the last sheet in one call, and a failure
        // here establishes that `high` below does not fit.
        if (SheetPacker::pack(sizesOf(pictures, first, left, order), maxSide)) {
            fits = left;
        } else {
            std::size_t low = 0;
            std::size_t high = left;
            // Throughout, a run of low fits (zero trivially) and a run of high does not. With 10
            // left of which 6 fit, middle 5 raises low to 5, 7 lowers high to 7, and 6 raises low
            // to 6, where the gap of 1 ends the search.
            while (high - low > 1) {
                const std::size_t middle = low + (high - low) / 2;
                if (SheetPacker::pack(sizesOf(pictures, first, middle, order), maxSide))
                    low = middle;
                else
                    high = middle;
            }
            fits = low;
        }
        // Zero means that even a run of one failed, so the first remaining picture is itself too
        // large. Returning here also keeps the outer loop from running forever, since first would
        // not advance.
        if (fits == 0) {
            const SDL_Surface* big = pictures[order[first]].pixels;
            return "'" + pictures[order[first]].name + "' (" + std::to_string(big->w) + "x" + std::to_string(big->h) +
                   ") does not fit a " + std::to_string(maxSide) + "x" + std::to_string(maxSide) + " sheet";
        }
        // The trial packings were not kept, and the last one tried may have been a failure, so the
        // chosen run is packed again.
        packed = SheetPacker::pack(sizesOf(pictures, first, fits, order), maxSide);
        if (!packed) return base + ": nothing to pack";
        const std::vector<std::size_t> members(order.begin() + static_cast<std::ptrdiff_t>(first),
                                               order.begin() + static_cast<std::ptrdiff_t>(first + fits));
        const std::string name = sheet == 1 ? base : base + std::to_string(sheet);
        const std::string error = writeOne(name, pictures, members, *packed, directory);
        if (!error.empty()) return error;
        written.push_back({name, packed->width, packed->height, fits});
        first += fits;
    }
    return {};
}

bool SheetWriter::writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // stream state tested next. A failed open leaves that state set as well.
    out.close();
    return static_cast<bool>(out);
}

} // namespace placeholder
