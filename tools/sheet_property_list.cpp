// Writing a packed sheet's property list: plain XML text, names escaped, numbers whole.
#include "tools/sheet_property_list.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace placeholder {

namespace {

// Reads the input once and appends to a separate string, so the ampersand that begins each
// replacement is not escaped again. Other bytes pass through unchanged, which keeps multi-byte
// UTF-8 names intact. Apostrophes need no escape in element text, the only place the result is
// used.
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

// Corner first, then extent, without spaces: 16, 2, 10, 20 gives {{16,2},{10,20}}.
std::string rect(int x, int y, int width, int height) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(width) + "," +
           std::to_string(height) + "}}";
}

std::string size(int width, int height) { return "{" + std::to_string(width) + "," + std::to_string(height) + "}"; }

} // namespace

// The number of names drives the loop, and the same index reads sizes and packed.places unchecked,
// so both must be at least as long. Names serve as dictionary keys and should therefore be
// distinct.
std::string sheetPropertyList(const std::string& textureFileName, const PackedSheet& packed,
                              const std::vector<std::string>& names, const std::vector<PictureSize>& sizes) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices leaves the three parallel lists aligned. The comparison is by character
    // code, so "b10" comes before "b2" and capitals before small letters.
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
        // This is the corner inside the padding, so the frame written below leaves the ring out.
        const SDL_Point place = packed.places[index];
        const PictureSize picture = sizes[index];
        // Nothing is trimmed or turned, so the offset is zero and the source rectangle covers the
        // whole source size. A 10 by 20 picture at (16, 2) gets frame {{16,2},{10,20}},
        // sourceColorRect {{0,0},{10,20}} and sourceSize {10,20}.
        out << "            <key>" << escaped(names[index]) << "</key>\n"
            << "            <dict>\n"
            << "                <key>frame</key>\n"
            << "                <string>" << rect(place.x, place.y, picture.width, picture.height) << "</string>\n"
            << "                <key>offset</key>\n"
            << "                <string>{0,0}</string>\n"
            << "                <key>rotated</key>\n"
            << "                <false/>\n"
            << "                <key>sourceColorRect</key>\n"
            << "                <string>" << rect(0, 0, picture.width, picture.height) << "</string>\n"
            << "                <key>sourceSize</key>\n"
            << "                <string>" << size(picture.width, picture.height) << "</string>\n"
            << "            </dict>\n";
    }
    // The size here is the whole sheet's, including padding and the rounded-up height, unlike the
    // frame sizes above. Both texture name keys carry the same escaped file name.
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
