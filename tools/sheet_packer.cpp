// Shelf packing of padded pictures, composing the sheet, and checking a sheet read back from disk.
#include "tools/sheet_packer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace placeholder {

namespace {

// The picture pixel that sheet pixel (column, row), relative to the picture's top-left and
// possibly in the padding ring, shows: the nearest edge pixel for the ring.
const std::uint8_t* sourceFor(const SDL_Surface* picture, int column, int row) {
    // Clamping sends a ring position to the closest real pixel: in a picture 64 wide, column -1
    // reads column 0 and column 64 reads column 63. The picture must be at least 1 x 1, or the
    // clamp's bounds cross.
    return pixelAt(picture, std::clamp(column, 0, picture->w - 1), std::clamp(row, 0, picture->h - 1));
}

} // namespace

// Packs the whole list afresh at each candidate width and keeps the sheet of least area; the
// result is empty when no width gives a height within maxSide. An empty list yields a sheet of
// height 0, provided maxSide is at least 64.
std::optional<PackedSheet> SheetPacker::pack(const std::vector<PictureSize>& sizes, int maxSide) {
    // Indices are sorted rather than sizes, so places stays in the caller's order, which compose
    // and verify rely on to pair pictures with places.
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    int widestCell = 0;
    for (const PictureSize& size : sizes)
        widestCell = std::max(widestCell, size.width + 2 * kPadding);

    std::optional<PackedSheet> best;
    // Widths are powers of two, so a maxSide of 3000 tries nothing wider than 2048.
    for (int width = 64; width <= maxSide; width *= 2) {
        // Opening a shelf below does not check the width, so a sheet narrower than the widest cell
        // has to be ruled out here.
        if (width < widestCell) continue;
        PackedSheet candidate;
        candidate.width = width;
        candidate.places.resize(sizes.size());
        // First fit by decreasing height: each picture goes on the first shelf with room left,
        // and every shelf is as tall as the first picture put on it.
        struct Shelf {
            int y = 0;
            int height = 0;
            int usedWidth = 0;
        };
        std::vector<Shelf> shelves;
        int usedHeight = 0;
        for (std::size_t index : order) {
            const int cellWidth = sizes[index].width + 2 * kPadding;
            const int cellHeight = sizes[index].height + 2 * kPadding;
            auto shelf = std::find_if(shelves.begin(), shelves.end(), [&](const Shelf& candidateShelf) {
                return candidateShelf.usedWidth + cellWidth <= width && cellHeight <= candidateShelf.height;
            });
            if (shelf == shelves.end()) {
                shelves.push_back({usedHeight, cellHeight, 0});
                usedHeight += cellHeight;
                // push_back may move the shelves, so the iterator is taken again.
                shelf = shelves.end() - 1;
            }
            // The place is the picture's own corner, not its cell's: the ring lies outside it, and
            // neighbouring pictures stay two paddings apart.
            candidate.places[index] = SDL_Point{shelf->usedWidth + kPadding, shelf->y + kPadding};
            shelf->usedWidth += cellWidth;
        }
        // Rounds up to a multiple of 4: 133 becomes 136, while 136 stays.
        const int height = (usedHeight + 3) / 4 * 4;
        if (height > maxSide) continue;
        candidate.height = height;
        const long area = static_cast<long>(width) * height;
        const long bestArea = best ? static_cast<long>(best->width) * best->height : 0;
        // On equal areas the shorter longest side wins: 256 x 256 replaces 128 x 512. A full tie
        // keeps the narrower sheet, found first.
        if (!best || area < bestArea ||
            (area == bestArea && std::max(width, height) < std::max(best->width, best->height))) {
            best = std::move(candidate);
        }
    }
    return best;
}

// Pictures must come in the order and sizes given to pack, since nothing here checks bounds.
// Pixels are copied as four raw bytes, without blending or conversion.
SurfacePtr SheetPacker::compose(const PackedSheet& sheet, const std::vector<const SDL_Surface*>& pictures) {
    SurfacePtr target = makeSurface(sheet.width, sheet.height);
    if (!target) return nullptr;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const SDL_Surface* picture = pictures[index];
        const SDL_Point place = sheet.places[index];
        for (int row = -kPadding; row < picture->h + kPadding; ++row) {
            for (int column = -kPadding; column < picture->w + kPadding; ++column) {
                std::memcpy(pixelAt(target.get(), place.x + column, place.y + row), sourceFor(picture, column, row), 4);
            }
        }
    }
    return target;
}

// Recomputes each expected pixel through sourceFor, as compose does, and stops at the first
// mismatch; error is left untouched on success.
bool SheetPacker::verify(const SDL_Surface* sheet, const PackedSheet& packed,
                         const std::vector<const SDL_Surface*>& pictures, const std::vector<std::string>& names,
                         std::string& error) {
    if (sheet->w != packed.width || sheet->h != packed.height) {
        error = "sheet is " + std::to_string(sheet->w) + "x" + std::to_string(sheet->h) + ", expected " +
                std::to_string(packed.width) + "x" + std::to_string(packed.height);
        return false;
    }
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const SDL_Surface* picture = pictures[index];
        const SDL_Point place = packed.places[index];
        for (int row = -kPadding; row < picture->h + kPadding; ++row) {
            for (int column = -kPadding; column < picture->w + kPadding; ++column) {
                const int x = place.x + column;
                const int y = place.y + row;
                const bool inside = x >= 0 && y >= 0 && x < sheet->w && y < sheet->h;
                // The bounds test comes first, so a place outside the sheet is reported instead of
                // read.
                if (inside && std::memcmp(pixelAt(sheet, x, y), sourceFor(picture, column, row), 4) == 0) continue;
                const bool ring = row < 0 || column < 0 || row >= picture->h || column >= picture->w;
                error = "frame '" + names[index] + "': " + (ring ? "padding" : "picture") + " pixel at sheet (" +
                        std::to_string(x) + ", " + std::to_string(y) + ") " +
                        (inside ? "differs from the picture" : "lies outside the sheet");
                return false;
            }
        }
    }
    return true;
}

} // namespace placeholder
