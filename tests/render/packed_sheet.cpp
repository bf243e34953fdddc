// Making packed test sheets (pictures, shelf packing, the PNG with SDL_image and the property list
// as text), and drawing frames through the engine to read them back.
#include "tests/render/packed_sheet.h"

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/render/node_renderer.h"
#include "engine/render/render_target.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

namespace render_test {

namespace {

using engine::Color4B;

// Colour channels are zero as well as alpha, so a clear texel and the black background look the
// same once drawn.
constexpr Color4B kClear{0, 0, 0, 0};
// The gradient starts at 32 in red and blue, so 8 sets the mark apart from it, while staying above
// zero keeps it from passing for undrawn black.
constexpr Color4B kMark{8, 0, 8, 255};

// The gradient texel at x, y of a width by height original: red grows to the right, blue downwards,
// both from 32, so that neighbouring texels differ by at least three in one channel.
Color4B gradient(int x, int y, int width, int height) {
    // Multiplying before dividing keeps the integer steps even: at width 58, x = 57 gives 32 + 223
    // = 255, the top of the range. The max avoids dividing by zero for a side of one texel.
    return Color4B{static_cast<std::uint8_t>(32 + x * 223 / std::max(1, width - 1)), 0,
                   static_cast<std::uint8_t>(32 + y * 223 / std::max(1, height - 1)), 255};
}

// Texels outside the trimmed box stay clear, and the mark and the hole are set over the gradient,
// so they must come after it. Nothing checks bounds: the box must lie within the picture and be at
// least three wide and two high to hold the mark.
Picture makeOriginal(int width, int height, const SDL_Rect& trimmed) {
    Picture picture{width, height, std::vector<Color4B>(static_cast<std::size_t>(width * height), kClear)};
    auto set = [&](int x, int y, Color4B color) { picture.texels[static_cast<std::size_t>(y * width + x)] = color; };
    for (int y = trimmed.y; y < trimmed.y + trimmed.h; ++y)
        for (int x = trimmed.x; x < trimmed.x + trimmed.w; ++x)
            set(x, y, gradient(x, y, width, height));
    // An L in the top-left corner, longer across than down: a turn or a flip moves it.
    for (const SDL_Point mark : {SDL_Point{0, 0}, SDL_Point{1, 0}, SDL_Point{2, 0}, SDL_Point{0, 1}})
        set(trimmed.x + mark.x, trimmed.y + mark.y, kMark);
    // A transparent texel well inside, three or more from every edge.
    if (trimmed.w >= 7 && trimmed.h >= 7) set(trimmed.x + trimmed.w / 2, trimmed.y + trimmed.h / 2, kClear);
    return picture;
}

// A number as packers print it: whole numbers bare, halves with one decimal.
std::string number(double value) {
    // The default stream format drops trailing zeros: 12.0 prints as 12 and -0.5 as -0.5.
    std::ostringstream out;
    out << value;
    return out.str();
}

// For 3 and 4 the spaced form is "{ 3, 4 }" and the other "{3,4}".
std::string pair(double a, double b, bool spaced) {
    return spaced ? "{ " + number(a) + ", " + number(b) + " }" : "{" + number(a) + "," + number(b) + "}";
}

Color4B overBlack(Color4B texel) {
    const auto scaled = [&](std::uint8_t channel) {
        // Adding 127 rounds to the nearest value where plain division would cut: channel 201 at
        // alpha 128 is 25728 / 255, about 100.9, and gives 101.
        return static_cast<std::uint8_t>((channel * texel.a + 127) / 255);
    };
    return Color4B{scaled(texel.r), scaled(texel.g), scaled(texel.b), 255};
}

} // namespace

// --- Section: making and writing sheets ---

PackedSheet::PackedSheet(int count, unsigned seed, int width, int height) : sheetWidth(width), sheetHeight(height) {
    // One generator feeds all pictures in turn, so a seed repeats its sheet, and adding, removing
    // or reordering a draw changes the pictures after it. The distribution's algorithm is left to
    // the standard library, so sizes may differ between libraries.
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int i = 0; i < count; ++i) {
        PackedFrame frame;
        // The seed is part of the name, so frames of sheets made with different seeds do not share
        // names.
        frame.name = "picture_" + std::to_string(seed) + "_" + std::to_string(i) + ".png";
        const int originalWidth = between(9, 58);
        const int originalHeight = between(9, 58);
        // A quarter are not trimmed; the others lose up to five texels on each side, unevenly,
        // keeping at least five across for the corner mark.
        SDL_Rect trimmed{0, 0, originalWidth, originalHeight};
        if (i % 4 != 0) {
            // A width of 9 allows (9 - 5) / 2 = 2 on each side and so keeps at least 5; from 15 on
            // the full margin of 5 is allowed.
            const int acrossMargin = std::min(5, (originalWidth - 5) / 2);
            const int downMargin = std::min(5, (originalHeight - 5) / 2);
            const int left = between(0, acrossMargin), right = between(0, acrossMargin);
            const int top = between(0, downMargin), bottom = between(0, downMargin);
            trimmed = SDL_Rect{left, top, originalWidth - left - right, originalHeight - top - bottom};
        }
        frame.original = makeOriginal(originalWidth, originalHeight, trimmed);
        frame.trimmed = trimmed;
        // Trimming goes by fours and turning by threes, so twelve frames cover all mixes: 0 is
        // neither, 1 both, 2 trimmed only and 4 turned only.
        frame.turned = i % 3 == 1;
        packed.push_back(std::move(frame));
    }

    // Shelves, tallest stored area first, kPadding between areas and round the sheet's border.
    std::vector<std::size_t> order(packed.size());
    // Indexes are sorted instead of the frames, so packed keeps its creation order and each
    // position is written back to its own frame.
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The trimmed box keeps the original's orientation, so a turned frame swaps its sides on the
    // sheet: 10 by 4 takes up 4 across and 10 down.
    const auto storedHeight = [&](std::size_t i) {
        return packed[i].turned ? packed[i].trimmed.w : packed[i].trimmed.h;
    };
    const auto storedWidth = [&](std::size_t i) {
        return packed[i].turned ? packed[i].trimmed.h : packed[i].trimmed.w;
    };
    // Equal heights stay in creation order, which keeps the layout the same from run to run.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return storedHeight(a) > storedHeight(b); });
    int x = kPadding;
    int y = kPadding;
    int shelf = 0;
    for (const std::size_t i : order) {
        // The right border needs its padding too. A new shelf starts below the tallest area of the
        // last one. The final check weighs height alone, so the sheet must be wide enough for the
        // widest stored area, up to 58, with padding on both sides.
        if (x + storedWidth(i) + kPadding > sheetWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        packed[i].stored = SDL_Point{x, y};
        x += storedWidth(i) + kPadding;
        shelf = std::max(shelf, storedHeight(i));
    }
    // y is the top of the last shelf and shelf its height, so the sum is the lowest edge used plus
    // the border.
    EXPECT_LE(y + shelf + kPadding, sheetHeight) << count << " pictures do not fit " << width << 'x' << height;
}

int PackedSheet::turnedCount() const {
    return static_cast<int>(std::count_if(packed.begin(), packed.end(), [](const PackedFrame& f) { return f.turned; }));
}

// Sizes are compared, not the rule that chose the frames: one whose four random margins all came
// out as zero counts as untrimmed.
int PackedSheet::trimmedCount() const {
    return static_cast<int>(std::count_if(packed.begin(), packed.end(), [](const PackedFrame& f) {
        return f.trimmed.w != f.original.width || f.trimmed.h != f.original.height;
    }));
}

// An offset is the left or top margin less half the total margin, up to its sign, so it ends in a
// half exactly when the total is odd: 20 trimmed to 17 with 1 off the left gives 1 - 1.5 = -0.5.
int PackedSheet::fractionalOffsetCount() const {
    return static_cast<int>(std::count_if(packed.begin(), packed.end(), [](const PackedFrame& f) {
        return (f.original.width - f.trimmed.w) % 2 != 0 || (f.original.height - f.trimmed.h) % 2 != 0;
    }));
}

// Puts the picture and the property list side by side in a directory that must already exist, and
// returns the list's path. Problems are recorded as non-fatal failures, since the fatal kind
// cannot leave a method that returns a value; without a surface the path is empty.
std::string PackedSheet::write(const std::filesystem::path& directory, const std::string& stem, int format) const {
    EXPECT_TRUE(engine::render::initialise(false));
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetWidth, sheetHeight, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(sheet, nullptr) << SDL_GetError();
    if (sheet == nullptr) return std::string();
    const auto put = [sheet](int x, int y, Color4B color) {
        // The colour is copied as it lies in memory, so Color4B must stay four bytes in the order
        // red, green, blue, alpha, which is the layout of RGBA32.
        std::memcpy(static_cast<std::uint8_t*>(sheet->pixels) + y * sheet->pitch + x * 4, &color, 4);
    };
    // Every texel starts as free, padding included. The pictures hold no green, which lets
    // countBleeding recognise a texel drawn from outside a frame.
    for (int y = 0; y < sheetHeight; ++y)
        for (int x = 0; x < sheetWidth; ++x)
            put(x, y, kFree);
    for (const PackedFrame& frame : packed) {
        const SDL_Rect& box = frame.trimmed;
        for (int v = 0; v < box.h; ++v) {
            for (int u = 0; u < box.w; ++u) {
                // For a turned box 10 wide and 4 high, the texel at u 0, v 0 lands 3 columns right
                // of the stored corner, and u 9, v 3 lands in its first column, 9 rows down. That
                // fills the 4 by 10 area the packing reserved; pictureFromSheet reverses the same
                // mapping.
                const Color4B texel = frame.original.at(box.x + u, box.y + v);
                // Turned a quarter clockwise: the picture's top row runs down the stored right column.
                if (frame.turned)
                    put(frame.stored.x + box.h - 1 - v, frame.stored.y + u, texel);
                else
                    put(frame.stored.x + u, frame.stored.y + v, texel);
            }
        }
    }
    const std::string picture = stem + ".png";
    EXPECT_EQ(IMG_SavePNG(sheet, (directory / picture).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);

    // Keys in each dictionary sorted, as packers write them; format 3 with spaces in its braces.
    const bool three = format == 3;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const PackedFrame& frame : packed) {
        const SDL_Rect& box = frame.trimmed;
        // The offset runs from the original's middle to the trimmed box's middle, with up as
        // positive, so the vertical subtraction is reversed. In a 20 by 10 original, a box at 1, 2
        // of 17 by 8 gives 9.5 - 10 = -0.5 and 5 - 6 = -1.
        const double offsetX = (box.x + box.w / 2.0) - frame.original.width / 2.0;
        const double offsetY = frame.original.height / 2.0 - (box.y + box.h / 2.0);
        // The size is written unturned even for a turned frame, so a reader has to swap it to find
        // the area on the sheet.
        const std::string rect =
            "{" + pair(frame.stored.x, frame.stored.y, three) + "," + pair(box.w, box.h, three) + "}";
        const std::string offset = pair(offsetX, offsetY, three);
        const std::string source = pair(frame.original.width, frame.original.height, three);
        const char* turned = frame.turned ? "<true/>" : "<false/>";
        out << "<key>" << frame.name << "</key>\n<dict>\n";
        if (three) {
            out << "<key>aliases</key><array/>\n"
                << "<key>spriteOffset</key><string>" << offset << "</string>\n"
                << "<key>spriteSize</key><string>" << pair(box.w, box.h, true) << "</string>\n"
                << "<key>spriteSourceSize</key><string>" << source << "</string>\n"
                << "<key>textureRect</key><string>" << rect << "</string>\n"
                << "<key>textureRotated</key>" << turned << "\n";
        } else {
            // Any format but 3 gets these keys; between such formats just the number in the
            // metadata differs.
            out << "<key>frame</key><string>" << rect << "</string>\n"
                << "<key>offset</key><string>" << offset << "</string>\n"
                << "<key>rotated</key>" << turned << "\n"
                << "<key>sourceColorRect</key><string>{" << pair(box.x, box.y, false) << ','
                << pair(box.w, box.h, false) << "}</string>\n"
                << "<key>sourceSize</key><string>" << source << "</string>\n";
        }
        out << "</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>" << format << "</integer>\n";
    if (three) out << "<key>pixelFormat</key><string>RGBA8888</string>\n<key>premultiplyAlpha</key><false/>\n";
    // The picture is named without its directory, so the two files have to stay together.
    out << "<key>realTextureFileName</key><string>" << picture << "</string>\n"
        << "<key>size</key><string>" << pair(sheetWidth, sheetHeight, three) << "</string>\n"
        << "<key>textureFileName</key><string>" << picture << "</string>\n</dict>\n</dict>\n</plist>\n";
    const std::filesystem::path plist = directory / (stem + ".plist");
    std::ofstream file(plist, std::ios::binary);
    file << out.str();
    EXPECT_TRUE(file.good()) << "cannot write " << plist;
    return plist.string();
}

// --- Section: pictures from sheets ---

Picture readPicture(const std::string& path) {
    EXPECT_TRUE(engine::render::initialise(false));
    Picture picture;
    SDL_Surface* read = IMG_Load(path.c_str());
    EXPECT_NE(read, nullptr) << path << ": " << IMG_GetError();
    // On failure the caller gets a picture without texels, next to the failure already recorded.
    if (read == nullptr) return picture;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    EXPECT_NE(rgba, nullptr) << SDL_GetError();
    if (rgba == nullptr) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.texels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    // Copied row by row because the surface's pitch may include padding, while texels holds its
    // rows without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&picture.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w)],
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return picture;
}

Picture pictureFromSheet(const Picture& sheet, const engine::Rect& rect, bool rotated, const engine::Vec2& topLeft,
                         const engine::Size& originalSize) {
    // Rounds instead of cutting, so a size that arrives as 41.9999 counts as 42.
    const auto whole = [](float value) { return static_cast<int>(std::lround(value)); };
    Picture picture{whole(originalSize.width), whole(originalSize.height), {}};
    // Whatever the frame does not cover stays clear, which restores the trimmed margins of the
    // original.
    picture.texels.assign(static_cast<std::size_t>(picture.width * picture.height), kClear);
    const int x = whole(rect.origin.x), y = whole(rect.origin.y);
    const int width = whole(rect.size.width), height = whole(rect.size.height);
    const int left = whole(topLeft.x), top = whole(topLeft.y);
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            // Width and height are those of the unturned picture. For a turned 10 by 4 frame at
            // 50, 20, the first texel comes from 53, 20 and the last, at u 9, v 3, from 50, 29.
            const int sheetX = rotated ? x + height - 1 - v : x + u;
            const int sheetY = rotated ? y + u : y + v;
            const int px = left + u, py = top + v;
            // A wrong rectangle or corner is clipped here and on the next line, so it yields a
            // picture that differs from the original instead of a read or write out of bounds.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            if (sheetX < 0 || sheetY < 0 || sheetX >= sheet.width || sheetY >= sheet.height) continue;
            picture.texels[static_cast<std::size_t>(py * picture.width + px)] = sheet.at(sheetX, sheetY);
        }
    }
    return picture;
}

// --- Section: drawing and reading back ---

void drawFrames(engine::render::NodeRenderer& renderer, engine::render::RenderTarget& target, engine::Scene* scene,
                const std::vector<std::pair<std::string, engine::Size>>& frames, float scale,
                const std::function<void(const DrawnFrame&)>& check) {
    const int width = target.pixelWidth();
    const int height = target.pixelHeight();
    constexpr int kGap = 4;
    std::size_t next = 0;
    // Each pass lays out as many frames as the target holds, draws and reads them together, then
    // hands them to check. next carries over between passes.
    while (next < frames.size()) {
        // Sprites of the pass before would otherwise be drawn again under the new ones.
        scene->removeAllChildren();
        std::vector<DrawnFrame> pass;
        int x = kGap;
        int y = kGap;
        int shelf = 0;
        for (; next < frames.size(); ++next) {
            // Rounded up so the box covers a part pixel: 9 texels at scale 1.5 are 13.5 and
            // reserve 14.
            const int boxWidth = static_cast<int>(std::ceil(frames[next].second.width * scale));
            const int boxHeight = static_cast<int>(std::ceil(frames[next].second.height * scale));
            if (x + boxWidth + kGap > width) {
                x = kGap;
                y += shelf + kGap;
                shelf = 0;
            }
            if (y + boxHeight + kGap > height) {
                // Leaving the loop keeps next on this frame, so the following pass starts with it.
                // With nothing placed yet, a new pass would meet the same frame and never end, so
                // the assertion returns from the function.
                ASSERT_FALSE(pass.empty()) << frames[next].first << " does not fit the target";
                break;
            }
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frames[next].first);
            sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            sprite->setScale(scale);
            // The scene's y grows upwards while the layout counts rows down, and the anchor is the
            // bottom-left corner. In a target 200 high, a 30 high frame at scale 2 and row 4 goes
            // to 200 - 4 - 60 = 136, which puts its top edge on row 4.
            sprite->setPosition(engine::Vec2(static_cast<float>(x),
                                             static_cast<float>(height - y) - frames[next].second.height * scale));
            scene->addChild(sprite);
            pass.push_back(
                DrawnFrame{frames[next].first, static_cast<float>(x), static_cast<float>(y), scale, nullptr});
            x += boxWidth + kGap;
            shelf = std::max(shelf, boxHeight);
        }
        SDL_Renderer* sdl = target.sdlRenderer();
        // Opaque black is the background that overBlack assumes when it works out the expected
        // colours.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        renderer.drawTree(scene);
        Picture pixels{width, height, std::vector<Color4B>(static_cast<std::size_t>(width * height))};
        // Read before present, as SDL does not keep the drawn contents valid once they have been
        // presented.
        ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.texels.data(), width * 4), 0)
            << SDL_GetError();
        target.present();
        for (DrawnFrame& drawn : pass) {
            // pixels lives for this pass only, so check must not keep the pointer after it
            // returns.
            drawn.target = &pixels;
            check(drawn);
        }
    }
    scene->removeAllChildren();
}

// Compares one texel with one pixel, so the frame must be drawn at scale 1; drawn.scale is not
// consulted. All differences are counted, but only the first three are described, added to the end
// of where.
int countDifferences(const DrawnFrame& drawn, const Picture& original, std::string& where, int translucentTolerance) {
    const Picture& target = *drawn.target;
    const int left = static_cast<int>(drawn.left);
    const int top = static_cast<int>(drawn.top);
    int differences = 0;
    // One texel beyond each side is checked as well and must be black, which catches a frame drawn
    // too large. The gap of 4 in drawFrames keeps neighbours out of this ring.
    for (int y = -1; y <= original.height; ++y) {
        for (int x = -1; x <= original.width; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
            const bool inside = x >= 0 && y >= 0 && x < original.width && y < original.height;
            const Color4B texel = inside ? original.at(x, y) : kClear;
            const Color4B wanted = overBlack(texel);
            const Color4B seen = target.at(px, py);
            // Opaque and clear texels must match exactly; the tolerance is for blended ones, whose
            // rounding may differ between renderers.
            const int tolerance = texel.a == 0 || texel.a == 255 ? 0 : translucentTolerance;
            if (std::abs(seen.r - wanted.r) <= tolerance && std::abs(seen.g - wanted.g) <= tolerance &&
                std::abs(seen.b - wanted.b) <= tolerance) {
                continue;
            }
            if (++differences <= 3) {
                std::ostringstream out;
                out << "  " << drawn.name << " texel " << x << ',' << y << ": drew (" << int(seen.r) << ','
                    << int(seen.g) << ',' << int(seen.b) << "), wanted (" << int(wanted.r) << ',' << int(wanted.g)
                    << ',' << int(wanted.b) << ")\n";
                where += out.str();
            }
        }
    }
    return differences;
}

// Looks at a frame drawn at any scale for colour from outside its stored area: first for green,
// then, near the trimmed edges, for values its own texels cannot mix to. Finally it checks that
// the frame was drawn at all.
int countBleeding(const DrawnFrame& drawn, const Picture& original, const SDL_Rect& trimmed, std::string& where) {
    const Picture& target = *drawn.target;
    const float scale = drawn.scale;
    int bleeding = 0;
    const auto report = [&](int px, int py, const Color4B& seen, const char* what) {
        if (++bleeding > 3) return;
        std::ostringstream out;
        out << "  " << drawn.name << " at pixel " << px << ',' << py << ": (" << int(seen.r) << ',' << int(seen.g)
            << ',' << int(seen.b) << ") " << what << '\n';
        where += out.str();
    };
    // The window reaches about two pixels past the drawn original, clipped to the target, and so
    // stays inside the gap of 4 that drawFrames leaves.
    const int firstX = std::max(0, static_cast<int>(drawn.left) - 2);
    const int firstY = std::max(0, static_cast<int>(drawn.top) - 2);
    const int lastX = std::min(target.width - 1, static_cast<int>(std::ceil(drawn.left + original.width * scale)) + 2);
    const int lastY = std::min(target.height - 1, static_cast<int>(std::ceil(drawn.top + original.height * scale)) + 2);
    for (int py = firstY; py <= lastY; ++py) {
        for (int px = firstX; px <= lastX; ++px) {
            const Color4B seen = target.at(px, py);
            // Comes before the limits below, so green counts anywhere in the window, the trimmed
            // margins included.
            if (seen.g != 0) {
                report(px, py, seen, "holds the sheet's free green");
                continue;
            }
            // The pixel's middle in texels of the original; only pixels within a texel and a
            // half of the trimmed box's edges, inside it, are weighed.
            const float sx = (static_cast<float>(px) + 0.5f - drawn.left) / scale;
            const float sy = (static_cast<float>(py) + 0.5f - drawn.top) / scale;
            // One drawn pixel measured in texels, 0.5 at scale 2. Pixels whose middle is nearer to
            // an edge than that may be partly background, so they get the green check alone.
            const float inset = 1.0f / scale;
            if (sx < static_cast<float>(trimmed.x) + inset || sy < static_cast<float>(trimmed.y) + inset ||
                sx > static_cast<float>(trimmed.x + trimmed.w) - inset ||
                sy > static_cast<float>(trimmed.y + trimmed.h) - inset) {
                continue;
            }
            const float edge = std::min({sx - static_cast<float>(trimmed.x), sy - static_cast<float>(trimmed.y),
                                         static_cast<float>(trimmed.x + trimmed.w) - sx,
                                         static_cast<float>(trimmed.y + trimmed.h) - sy});
            if (edge > 1.5f) continue;
            // Filtering mixes the texels round the sample; whatever the renderer's exact weights,
            // the result lies within the frame's own texels nearest to it.
            const int tx = static_cast<int>(std::floor(sx));
            const int ty = static_cast<int>(std::floor(sy));
            // The bounds start crossed, so the first texel sets both. There is at least one, as
            // the inset keeps tx and ty inside the trimmed box.
            int low[3] = {255, 255, 255};
            int high[3] = {0, 0, 0};
            // Takes the sampled texel and its neighbours, up to 3 by 3. The clamp to the trimmed
            // box matters: a clear texel from the margin would pull the lower bound to zero and
            // hide a wrong colour.
            for (int ny = std::max(trimmed.y, ty - 1); ny <= std::min(trimmed.y + trimmed.h - 1, ty + 1); ++ny) {
                for (int nx = std::max(trimmed.x, tx - 1); nx <= std::min(trimmed.x + trimmed.w - 1, tx + 1); ++nx) {
                    const Color4B texel = overBlack(original.at(nx, ny));
                    const int channels[3] = {texel.r, texel.g, texel.b};
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min(low[c], channels[c]);
                        high[c] = std::max(high[c], channels[c]);
                    }
                }
            }
            // Black is nothing drawn: the software renderer truncates a scaled rectangle's
            // corner and size each, so its right and bottom edges may fall short by up to two
            // pixels. Free texels are green and pictures never black, so a texel from outside
            // never shows as black.
            if (seen.r == 0 && seen.b == 0) continue;
            const int drawnChannels[3] = {seen.r, seen.g, seen.b};
            for (int c = 0; c < 3; ++c) {
                // Two levels of slack allow for rounding: reds from 40 to 48 accept 38 to 50.
                // Stopping at the first bad channel counts a pixel once.
                if (drawnChannels[c] < low[c] - 2 || drawnChannels[c] > high[c] + 2) {
                    report(px, py, seen, "lies outside the frame's own texels round it");
                    break;
                }
            }
        }
    }
    // The frame was drawn at all: a gradient texel next to its corner mark.
    const int insideX = static_cast<int>(drawn.left + (static_cast<float>(trimmed.x) + 1.5f) * scale);
    const int insideY = static_cast<int>(drawn.top + (static_cast<float>(trimmed.y) + 1.5f) * scale);
    const Color4B inside = target.at(insideX, insideY);
    if (inside.r == 0 && inside.b == 0) report(insideX, insideY, inside, "should show the frame, not black");
    return bleeding;
}

} // namespace render_test
