// Writing a packed sheet's property list: plain XML text, names escaped, numbers whole.
#include "tools/sheet_property_list.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace placeholder {

namespace {

// Builds the property list as one string in memory; writing it to disk is left to the caller. The
// shorter sheetPropertyList gives each picture a trim with no margins and forwards to the longer
// one, which visits the pictures in name order, emits one entry for each and closes with the
// sheet's metadata. The helpers above them only turn text and numbers into their written form.
// Names, sizes, trims and places are read with one shared index and no bounds check, so none may
// be shorter than names.
std::string escaped(const std::string& text) {
    std::string out;
    for (char character : text) {
        switch (character) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += character;
        }
    }
    return out;
}

std::string rect(int x, int y, int width, int height) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(width) + "," +
           std::to_string(height) + "}}";
}

std::string size(int width, int height) { return "{" + std::to_string(width) + "," + std::to_string(height) + "}"; }

// Half of a whole number, written as a whole number or with ".5".
std::string half(int twice) {
    // Division truncates toward zero, so 3 gives "1.5" and -3 gives "-1.5". For -1 the quotient is
    // 0 and the sign is lost, which is why "-" is put back by hand to give "-0.5".
    const std::string whole = std::to_string(twice / 2);
    if (twice % 2 == 0) return whole;
    return (twice < 0 && twice / 2 == 0 ? "-" : "") + whole + ".5";
}

} // namespace

std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes) {
    std::vector<FrameTrim> untrimmed;
    untrimmed.reserve(sizes.size());
    // With the source size equal to the picture's and a zero corner, both offsets below come out
    // as 0.
    for (const PictureSize& picture : sizes)
        untrimmed.push_back({picture.width, picture.height, 0, 0});
    return sheetPropertyList(textureFileName, packed, names, sizes, untrimmed);
}

std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes,
                              const std::vector<FrameTrim>& trims) {
    // Indices are sorted instead of the names, so that the parallel vectors stay aligned. The
    // comparison goes character by character, which puts "A10" before "A2".
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n"
        << "    <dict>\n"
        << "        <key>frames</key>\n"
        << "        <dict>\n";
    for (std::size_t index : order) {
        const SDL_Point place = packed.places[index];
        const PictureSize picture = sizes[index];
        const FrameTrim& trim = trims[index];
        // The trimmed centre's offset from the original's, y up.
        const int offsetX = 2 * trim.left + picture.width - trim.sourceWidth;
        // Both offsets are kept doubled to stay in whole numbers until half() writes them. A 5
        // wide picture at left 2 of a 10 wide original gives 4 + 5 - 10 = -1, written "-0.5". A 4
        // high one at top 1 of 10 gives 10 - 2 - 4 = 4, so 2 upward.
        const int offsetY = trim.sourceHeight - 2 * trim.top - picture.height;
        out << "            <key>" << escaped(names[index]) << "</key>\n"
            << "            <dict>\n"
            << "                <key>frame</key>\n"
            << "                <string>" << rect(place.x, place.y, picture.width, picture.height) << "</string>\n"
            << "                <key>offset</key>\n"
            << "                <string>{" << half(offsetX) << "," << half(offsetY) << "}</string>\n"
            << "                <key>rotated</key>\n"
            << "                <false/>\n"
            << "                <key>sourceColorRect</key>\n"
            << "                <string>" << rect(trim.left, trim.top, picture.width, picture.height) << "</string>\n"
            << "                <key>sourceSize</key>\n"
            << "                <string>" << size(trim.sourceWidth, trim.sourceHeight) << "</string>\n"
            << "            </dict>\n";
    }
    out << "        </dict>\n"
        << "        <key>metadata</key>\n"
        << "        <dict>\n"
        << "            <key>format</key>\n"
        << "            <integer>2</integer>\n"
        << "            <key>realTextureFileName</key>\n"
        << "            <string>" << escaped(textureFileName) << "</string>\n"
        << "            <key>size</key>\n"
        << "            <string>" << size(packed.width, packed.height) << "</string>\n"
        << "            <key>textureFileName</key>\n"
        << "            <string>" << escaped(textureFileName) << "</string>\n"
        << "        </dict>\n"
        << "    </dict>\n"
        << "</plist>\n";
    return out.str();
}

} // namespace placeholder
