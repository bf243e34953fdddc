// Writing the test sheets: the picture with SDL_image, the property list as text.
#include "tests/render/sheet_fixture.h"

#include "engine/render/render_target.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace render_test {

namespace {
// Makes a sprite sheet on disk for a test: a PNG painted from coloured blocks and a property list
// naming the frames in it. Both go into one temporary directory that lives as long as the
// SheetDirectory object, so the returned paths are good only until it is destroyed. writeSheet
// paints and saves the picture, then passes the frames on to writePlist, which can also be used
// alone.
std::string pair(float a, float b) {
    std::ostringstream out;
    out << '{' << a << ',' << b << '}';
    return out.str();
}
} // namespace

// The process id keeps test programs running side by side apart. Within one process the name is
// the same each time, so a second object would empty the first one's directory.
SheetDirectory::SheetDirectory()
    : directory(std::filesystem::path(::testing::TempDir()) / ("vantrel_render_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
}

SheetDirectory::~SheetDirectory() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::filesystem::remove_all(directory, ignored);
}

std::string SheetDirectory::writePlist(const std::string& plistName, const std::string& pictureName, int width,
                                       int height, const std::vector<FrameEntry>& frames) const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const FrameEntry& frame : frames) {
        // Names are written as they are, so they must hold no XML markup characters. A 24 by 24
        // frame at the origin gives {{0,0},{24,24}}.
        out << "<key>" << frame.name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{" << pair(frame.rect.origin.x, frame.rect.origin.y) << ','
            << pair(frame.rect.size.width, frame.rect.size.height) << "}</string>\n"
            << "<key>offset</key><string>" << pair(frame.offset.x, frame.offset.y) << "</string>\n"
            << "<key>rotated</key>" << (frame.rotated ? "<true/>" : "<false/>") << '\n'
            << "<key>sourceSize</key><string>" << pair(frame.sourceSize.width, frame.sourceSize.height)
            << "</string>\n</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        << "<key>size</key><string>" << pair(static_cast<float>(width), static_cast<float>(height)) << "</string>\n"
        << "<key>textureFileName</key><string>" << pictureName << "</string>\n</dict>\n</dict>\n</plist>\n";
    const std::filesystem::path plist = directory / plistName;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(plist, std::ios::binary) << out.str();
    return plist.string();
}

std::string SheetDirectory::writeSheet(const std::string& plistName, const std::string& pictureName, int width,
                                       int height, const std::vector<Block>& blocks,
                                       const std::vector<FrameEntry>& frames) const {
    EXPECT_TRUE(engine::render::initialise(false));
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(picture, nullptr) << SDL_GetError();
    // EXPECT_NE only records the failure, and gtest's ASSERT macros cannot be used in a function
    // that returns a value, hence the return by hand.
    if (picture == nullptr) return std::string();
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
    for (const Block& block : blocks) {
        const SDL_Rect area{block.x, block.y, block.width, block.height};
        // SDL_FillRect stores the colour without blending, so a translucent block keeps its exact
        // alpha and a later block replaces an earlier one where they overlap.
        SDL_FillRect(picture, &area,
                     SDL_MapRGBA(picture->format, block.color.r, block.color.g, block.color.b, block.color.a));
    }
    EXPECT_EQ(IMG_SavePNG(picture, (directory / pictureName).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(picture);
    return writePlist(plistName, pictureName, width, height, frames);
}

} // namespace render_test
