// Tests of sheets prepared for drawing, through the software renderer offscreen: every frame of
// packed sheets (trimmed, turned, odd sizes, both formats) drawn at scale 1 is its original picture
// texel for texel; scaled, no texel from outside a frame shows at its edges; the placeholder pack
// draws exactly; frames packed with no room for an edge ring, frames outside their picture, and
// frames described after their sheet was prepared; and which picture files are read at all.
#include "engine/render/texture_cache.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/testing/harness.h"
#include "tests/render/packed_sheet.h"
#include "tests/render/png_kinds.h"
#include "tests/render/sheet_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;
using render_test::DrawnFrame;
using render_test::PackedFrame;
using render_test::PackedSheet;

constexpr int kTargetWidth = 640;
constexpr int kTargetHeight = 480;

struct SheetCase {
    const char* stem;
    int format;
    int width;
    int height;
    int count;
    unsigned seed;
};
const SheetCase kSheetCases[] = {
    {"format2", 2, 328, 259, 36, 1u},
    {"format3", 3, 301, 263, 32, 2u},
};

class TextureCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory.emplace();
        for (const SheetCase& each : kSheetCases) {
            sheets.emplace(each.stem, PackedSheet(each.count, each.seed, each.width, each.height));
            plists[each.stem] = sheets.at(each.stem).write(directory->path(), each.stem, each.format);
        }
    }
    static void TearDownTestSuite() {
        sheets.clear();
        directory.reset();
    }

    void SetUp() override {
        SpriteFrameCache::getInstance().removeAll();
        harness = std::make_unique<engine::testing::Harness>(Size(kTargetWidth, kTargetHeight));
        target = engine::render::OffscreenTarget::create(kTargetWidth, kTargetHeight);
        ASSERT_NE(target, nullptr);
        renderer = std::make_unique<engine::render::NodeRenderer>(*target);
    }
    void TearDown() override {
        renderer.reset();
        target.reset();
        harness.reset();
        SpriteFrameCache::getInstance().removeAll();
    }

    // Loads a packed sheet and gives its frames' names with their original sizes.
    static std::vector<std::pair<std::string, Size>> load(const SheetCase& each) {
        EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plists.at(each.stem)));
        std::vector<std::pair<std::string, Size>> names;
        for (const PackedFrame& frame : sheets.at(each.stem).frames())
            names.emplace_back(frame.name, Size(frame.original.width, frame.original.height));
        return names;
    }
    static const PackedFrame& frameNamed(const SheetCase& each, const std::string& name) {
        for (const PackedFrame& frame : sheets.at(each.stem).frames())
            if (frame.name == name) return frame;
        throw std::out_of_range(name);
    }

    static inline std::optional<render_test::SheetDirectory> directory;
    static inline std::map<std::string, PackedSheet> sheets;
    static inline std::map<std::string, std::string> plists;
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<engine::render::OffscreenTarget> target;
    std::unique_ptr<engine::render::NodeRenderer> renderer;
};

// --- Section: packed sheets ---

TEST_F(TextureCacheTest, EveryFrameAtScaleOneIsItsOriginalPicture) {
    for (const SheetCase& each : kSheetCases) {
        SCOPED_TRACE(each.stem);
        const PackedSheet& sheet = sheets.at(each.stem);
        // The sheet holds what real packs hold, so a fault in any of it would show here.
        EXPECT_GE(sheet.turnedCount(), 8);
        EXPECT_GE(sheet.trimmedCount(), 16);
        EXPECT_GE(sheet.fractionalOffsetCount(), 8);
        int drawn = 0;
        int differences = 0;
        std::string where;
        render_test::drawFrames(*renderer, *target, harness->scene(), load(each), 1.0f, [&](const DrawnFrame& frame) {
            ++drawn;
            differences += render_test::countDifferences(frame, frameNamed(each, frame.name).original, where);
        });
        EXPECT_EQ(drawn, each.count);
        EXPECT_EQ(differences, 0) << where;
    }
}

TEST_F(TextureCacheTest, ScaledFramesShowNoTexelFromOutsideTheirRectangle) {
    for (const float scale : {1.875f, 2.8125f}) {
        for (const SheetCase& each : kSheetCases) {
            SCOPED_TRACE(::testing::Message() << each.stem << " at scale " << scale);
            int bleeding = 0;
            std::string where;
            render_test::drawFrames(
                *renderer, *target, harness->scene(), load(each), scale, [&](const DrawnFrame& frame) {
                    const PackedFrame& packed = frameNamed(each, frame.name);
                    bleeding += render_test::countBleeding(frame, packed.original, packed.trimmed, where);
                });
            EXPECT_EQ(bleeding, 0) << where;
        }
    }
}

// --- Section: the placeholder pack ---

TEST_F(TextureCacheTest, PlaceholderPackFramesAreExact) {
    const std::string pack = std::string(VANTREL_BINARY_DIR) + "/assets/";
    // Big enough for the largest picture, a whole portrait screen.
    renderer.reset();
    target.reset();
    harness.reset();
    harness = std::make_unique<engine::testing::Harness>(Size(2048, 2048));
    target = engine::render::OffscreenTarget::create(2048, 2048);
    ASSERT_NE(target, nullptr);
    renderer = std::make_unique<engine::render::NodeRenderer>(*target);
    for (const char* sheetName : {"Main", "Misc"}) {
        SCOPED_TRACE(sheetName);
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        cache.removeAll();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(pack + sheetName + ".plist"));
        const render_test::Picture sheet = render_test::readPicture(pack + sheetName + ".png");
        ASSERT_GT(sheet.width, 0);
        std::vector<std::pair<std::string, Size>> frames;
        for (const std::string& name : cache.frameNames())
            frames.emplace_back(name, cache.getSpriteFrameByName(name)->originalSize);
        ASSERT_GT(frames.size(), 10u);
        int drawn = 0;
        int differences = 0;
        std::string where;
        render_test::drawFrames(*renderer, *target, harness->scene(), frames, 1.0f, [&](const DrawnFrame& frame) {
            const engine::SpriteFrame* described = cache.getSpriteFrameByName(frame.name);
            const render_test::Picture original = render_test::pictureFromSheet(
                sheet, described->rect, described->rotated, described->trimmedTopLeft(), described->originalSize);
            ++drawn;
            // The pack's labels have smoothed edges; the software renderer blends those over black
            // with its own rounding (a product shifted by 8 bits), up to 3 below the exact blend.
            differences += render_test::countDifferences(frame, original, where, 3);
        });
        EXPECT_EQ(drawn, static_cast<int>(frames.size()));
        EXPECT_EQ(differences, 0) << where;
    }
}

// --- Section: frames the sheet cannot ring in place ---

TEST_F(TextureCacheTest, FramesPackedWithoutPaddingAreCopiedWithTheirOwnRing) {
    using render_test::Block;
    constexpr engine::Color4B kRed{255, 0, 0, 255};
    constexpr engine::Color4B kBlue{0, 0, 255, 255};
    constexpr engine::Color4B kGreen{0, 255, 0, 255};
    // Red and blue 6 x 6 side by side with no texel between them; green fills the rest. Scaled up,
    // neither may pick up the other's colour, nor the green.
    const std::string plist = directory->writeSheet("tight.plist", "tight.png", 15, 9,
                                                    {{0, 0, 15, 9, kGreen}, {1, 1, 6, 6, kRed}, {7, 1, 6, 6, kBlue}},
                                                    {{"red.png", Rect(1, 1, 6, 6), false, Vec2(), Size(6, 6)},
                                                     {"blue.png", Rect(7, 1, 6, 6), false, Vec2(), Size(6, 6)}});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    const std::vector<std::pair<std::string, Size>> frames = {{"red.png", Size(6, 6)}, {"blue.png", Size(6, 6)}};
    for (const float scale : {1.0f, 2.8125f}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        int wrong = 0;
        render_test::drawFrames(*renderer, *target, harness->scene(), frames, scale, [&](const DrawnFrame& frame) {
            const bool red = frame.name == "red.png";
            // Every pixel whose middle lies in the box: only the frame's own colour.
            for (int y = static_cast<int>(frame.top); y < static_cast<int>(frame.top + 6 * scale); ++y) {
                for (int x = static_cast<int>(frame.left); x < static_cast<int>(frame.left + 6 * scale); ++x) {
                    const engine::Color4B seen = frame.target->at(x, y);
                    if (seen.g != 0 || (red ? seen.b : seen.r) != 0) ++wrong;
                }
            }
        });
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TextureCacheTest, FrameOutsideItsPictureIsReportedOnceAndDrawsNothing) {
    const std::string plist =
        directory->writeSheet("small.plist", "small.png", 16, 16, {{0, 0, 16, 16, engine::Color4B{255, 255, 255, 255}}},
                              {{"inside.png", Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8)},
                               {"beyond.png", Rect(12, 12, 8, 8), false, Vec2(), Size(8, 8)}});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    engine::LogCapture capture;
    int white = 0;
    for (int frame = 0; frame < 2; ++frame) {
        render_test::drawFrames(
            *renderer, *target, harness->scene(), {{"beyond.png", Size(8, 8)}, {"inside.png", Size(8, 8)}}, 1.0f,
            [&](const DrawnFrame& drawn) {
                if (drawn.target->at(static_cast<int>(drawn.left) + 4, static_cast<int>(drawn.top) + 4).r == 255)
                    white += drawn.name == "inside.png" ? 1 : 100;
            });
    }
    EXPECT_EQ(capture.count("does not lie inside the picture"), 1);
    EXPECT_EQ(white, 2) << "the frame inside is drawn each time, the one beyond never";
}

TEST_F(TextureCacheTest, FrameDescribedAfterItsSheetWasPreparedIsDrawnExactly) {
    const SheetCase& each = kSheetCases[0];
    const PackedSheet& sheet = sheets.at(each.stem);
    load(each);
    const PackedFrame* turned = nullptr;
    for (const PackedFrame& frame : sheet.frames())
        if (frame.turned) turned = &frame;
    ASSERT_NE(turned, nullptr);
    std::string where;
    int differences = 0;
    const Size size(turned->original.width, turned->original.height);
    // Drawing the turned frame prepares the sheet.
    render_test::drawFrames(
        *renderer, *target, harness->scene(), {{turned->name, size}}, 1.0f,
        [&](const DrawnFrame& frame) { differences += render_test::countDifferences(frame, turned->original, where); });

    // A second description of the same picture, loaded later, takes the turned frame's stored
    // area as an upright picture of its own: the sheet is prepared again, and both still draw.
    const Rect stored(turned->stored.x, turned->stored.y, turned->trimmed.h, turned->trimmed.w);
    const std::string later =
        directory->writePlist("later.plist", std::string(each.stem) + ".png", sheet.width(), sheet.height(),
                              {{"later.png", stored, false, Vec2(), stored.size}});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(later));
    const render_test::Picture picture =
        render_test::readPicture((directory->path() / (std::string(each.stem) + ".png")).string());
    const render_test::Picture storedAsItIs =
        render_test::pictureFromSheet(picture, stored, false, Vec2(), stored.size);
    render_test::drawFrames(*renderer, *target, harness->scene(), {{"later.png", stored.size}, {turned->name, size}},
                            1.0f, [&](const DrawnFrame& frame) {
                                differences += render_test::countDifferences(
                                    frame, frame.name == "later.png" ? storedAsItIs : turned->original, where);
                            });
    EXPECT_EQ(differences, 0) << where;
}

// --- Section: damaged pictures ---

// A picture whose texels cannot all be decoded, whether libpng or SDL_image reads its kind, draws
// nothing, frame after frame, and is one line; the same picture whole draws.
TEST_F(TextureCacheTest, APictureWithADamagedBodyDrawsNothingAndIsOneLine) {
    constexpr int kSide = 16;
    for (const render_test::PngKind& kind : render_test::pngKinds()) {
        if (std::string(kind.name) != "rgba8" && std::string(kind.name) != "palette_one_transparent") continue;
        const std::string whole = render_test::writePng(kind, kSide, kSide);
        const std::size_t texels = render_test::chunkAt(whole, "IDAT");
        ASSERT_NE(texels, std::string::npos);
        for (const bool damaged : {false, true}) {
            const std::string stem = std::string(kind.name) + (damaged ? "_cut" : "_whole");
            SCOPED_TRACE(stem);
            const std::string picture = (directory->path() / (stem + ".png")).string();
            std::ofstream(picture, std::ios::binary) << (damaged ? whole.substr(0, texels + 20) : whole);
            const std::string frame = stem + "_frame.png";
            ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(
                directory->writePlist(stem + ".plist", stem + ".png", kSide, kSide,
                                      {{frame, Rect(0, 0, kSide, kSide), false, Vec2(), Size(kSide, kSide)}})));
            engine::LogCapture capture;
            engine::setLogToStandardError(false);
            int lit = 0;
            for (int pass = 0; pass < 2; ++pass) {
                render_test::drawFrames(*renderer, *target, harness->scene(), {{frame, Size(kSide, kSide)}}, 1.0f,
                                        [&](const DrawnFrame& drawn) {
                                            for (int y = 0; y < kSide; ++y) {
                                                for (int x = 0; x < kSide; ++x) {
                                                    const engine::Color4B seen =
                                                        drawn.target->at(static_cast<int>(drawn.left) + x,
                                                                         static_cast<int>(drawn.top) + y);
                                                    if (seen.r != 0 || seen.g != 0 || seen.b != 0) ++lit;
                                                }
                                            }
                                        });
            }
            engine::setLogToStandardError(true);
            EXPECT_EQ(lit == 0, damaged) << lit << " pixels drawn";
            EXPECT_EQ(capture.count("Render: cannot read the picture '" + picture + "'"), damaged ? 1 : 0);
            EXPECT_EQ(capture.lines().size(), damaged ? 1u : 0u);
        }
    }
}

} // namespace

// --- Section: what a picture file holds ---

// One 5 x 3 frame over a picture file that the test writes in a chosen form, read straight through
// the cache: only a regular file holding a PNG of at most kMaxSide a side becomes a texture.
class TexturePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::render::initialise(false));
        target = engine::render::OffscreenTarget::create(8, 8);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override { cache.clear(true); }

    static SDL_Surface* grey(int width, int height) {
        SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (made != nullptr) SDL_FillRect(made, nullptr, SDL_MapRGBA(made->format, 128, 128, 128, 255));
        return made;
    }
    std::string path(const std::string& name) const { return (directory.path() / name).string(); }
    const engine::render::TextureCache::Placement* place(const std::string& name) {
        engine::SpriteFrame frame;
        frame.texturePath = path(name);
        frame.rect = Rect(0, 0, 5, 1);
        frame.originalSize = Size(5, 1);
        return cache.place(target->sdlRenderer(), frame);
    }

    render_test::SheetDirectory directory;
    std::unique_ptr<engine::render::OffscreenTarget> target;
    engine::render::TextureCache cache;
};

TEST_F(TexturePictureTest, OnlyAPngBecomesATextureAndAnythingElseIsOneLine) {
    SDL_Surface* picture = grey(5, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(IMG_SavePNG(picture, path("sheet.png").c_str()), 0) << IMG_GetError();
    // Forms SDL_image would read through another decoder if it were asked to guess the format.
    ASSERT_EQ(SDL_SaveBMP(picture, path("bitmap.png").c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(picture);
    std::ofstream(path("drawing.png")) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"3\"><rect "
                                          "width=\"5\" height=\"3\"/></svg>\n";
    std::filesystem::create_directory(path("folder.png"));

    const engine::render::TextureCache::Placement* loaded = place("sheet.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->textureWidth, 5);
    EXPECT_EQ(loaded->textureHeight, 3);

    for (const char* name : {"bitmap.png", "drawing.png", "folder.png", "missing.png"}) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        engine::setLogToStandardError(false);
        EXPECT_EQ(place(name), nullptr);
        EXPECT_EQ(place(name), nullptr);
        engine::setLogToStandardError(true);
        EXPECT_EQ(capture.count("cannot read the picture '" + path(name) + "'"), 1);
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

// As on a phone, the picture is an asset of the package, not a file: served here from memory under
// a name that is nothing on disk, it can only have come through the seam. What the reader cannot
// give is one line with its reason.
TEST_F(TexturePictureTest, PicturesAreReadThroughTheAssetSeam) {
    SDL_Surface* picture = grey(5, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(IMG_SavePNG(picture, path("sheet.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(picture);
    const std::string png = *engine::readAssetFile(path("sheet.png")).bytes;
    std::vector<std::string> asked;
    engine::setAssetReader([&](const std::string& name) {
        asked.push_back(name);
        if (name == "apk/sheet.png") return engine::AssetRead::found(png);
        return engine::AssetRead::failed("no such asset in the package");
    });
    engine::SpriteFrame frame;
    frame.texturePath = "apk/sheet.png";
    frame.rect = Rect(0, 0, 5, 1);
    frame.originalSize = Size(5, 1);
    const engine::render::TextureCache::Placement* loaded = cache.place(target->sdlRenderer(), frame);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->textureWidth, 5);
    EXPECT_EQ(loaded->textureHeight, 3);

    engine::LogCapture capture;
    engine::setLogToStandardError(false);
    frame.texturePath = "apk/absent.png";
    EXPECT_EQ(cache.place(target->sdlRenderer(), frame), nullptr);
    engine::setLogToStandardError(true);
    engine::setAssetReader(nullptr);
    EXPECT_EQ(capture.count("Render: cannot read the picture 'apk/absent.png': no such asset in the package"), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"apk/sheet.png", "apk/absent.png"}));
}

// Every kind of PNG becomes the texels SDL_image and SDL's conversion always made of it. On the
// software renderer they are decoded into the texture's own texels, a streaming texture there, so
// the picture is never held twice.
TEST_F(TexturePictureTest, EveryKindOfPictureBecomesTheTexelsItAlwaysGave) {
    constexpr int kSide = 8;
    SDL_Renderer* drawer = target->sdlRenderer();
    for (const render_test::PngKind& kind : render_test::pngKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string png = render_test::writePng(kind, kSide, kSide);
        std::ofstream(path(std::string(kind.name) + ".png"), std::ios::binary) << png;
        // A frame of the whole picture: its ring lies outside, so every texel stays the picture's.
        engine::SpriteFrame frame;
        frame.texturePath = path(std::string(kind.name) + ".png");
        frame.rect = Rect(0, 0, kSide, kSide);
        frame.originalSize = Size(kSide, kSide);
        const engine::render::TextureCache::Placement* placed = cache.place(drawer, frame);
        ASSERT_NE(placed, nullptr);
        int access = -1;
        ASSERT_EQ(SDL_QueryTexture(placed->texture, nullptr, &access, nullptr, nullptr), 0);
        EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
        // Copied onto the target unblended, the texture's texels are what the target then holds.
        SDL_SetTextureBlendMode(placed->texture, SDL_BLENDMODE_NONE);
        const SDL_Rect whole{0, 0, kSide, kSide};
        ASSERT_EQ(SDL_RenderCopy(drawer, placed->texture, &whole, &whole), 0) << SDL_GetError();
        const std::vector<std::uint8_t> expected = render_test::texelsBySdlImage(png);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kSide * kSide * 4));
        int differences = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const engine::Color4B seen = target->pixel(x, y);
                const std::uint8_t* wanted = &expected[static_cast<std::size_t>((y * kSide + x) * 4)];
                if (seen.r != wanted[0] || seen.g != wanted[1] || seen.b != wanted[2] || seen.a != wanted[3])
                    ++differences;
            }
        }
        EXPECT_EQ(differences, 0);
        cache.clear(true);
    }
}

TEST_F(TexturePictureTest, APictureLargerThanAnySheetIsRefused) {
    const int most = engine::render::TextureCache::kMaxSide;
    const struct {
        const char* name;
        int width;
        int height;
        bool loads;
    } cases[] = {
        {"widest.png", most, 1, true},
        {"too_wide.png", most + 1, 1, false},
        {"too_tall.png", 5, most + 1, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        SDL_Surface* strip = grey(each.width, each.height);
        ASSERT_NE(strip, nullptr) << SDL_GetError();
        ASSERT_EQ(IMG_SavePNG(strip, path(each.name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(strip);
        engine::LogCapture capture;
        engine::setLogToStandardError(false);
        const engine::render::TextureCache::Placement* loaded = place(each.name);
        engine::setLogToStandardError(true);
        EXPECT_EQ(loaded != nullptr, each.loads);
        EXPECT_EQ(capture.count("more than " + std::to_string(most) + " a side"), each.loads ? 0 : 1);
    }
}

// --- Section: how much preparing a sheet costs ---

// A sheet may describe areas of its picture thousands of times over, each at another offset (all
// 1,089 places of a 32 x 32 frame in a 64 x 64 picture here). Preparing it costs a few passes over
// the picture, not the frames times their area; an honest sheet, whose frames do not overlap, loses
// none of them.
TEST_F(TexturePictureTest, PreparingASheetCostsWhatItsPictureHoldsHoweverManyFramesItClaims) {
    using engine::render::TextureCache;
    constexpr int kSide = 64;
    // As many whole 32 x 32 frames as cover the picture kFrameCover times.
    constexpr std::size_t kOverlappingPrepared = TextureCache::kFrameCover * kSide * kSide / (32 * 32);
    const auto sheetOf = [&](const std::string& stem, int frameSide) {
        std::vector<render_test::FrameEntry> frames;
        const int step = frameSide == 32 ? 1 : frameSide;
        for (int y = 0; y + frameSide <= kSide; y += step) {
            for (int x = 0; x + frameSide <= kSide; x += step) {
                frames.push_back({stem + std::to_string(x) + "_" + std::to_string(y) + ".png",
                                  Rect(x, y, frameSide, frameSide), false, Vec2(), Size(frameSide, frameSide)});
            }
        }
        const std::string plist =
            directory.writeSheet(stem + ".plist", stem + ".png", kSide, kSide,
                                 {{0, 0, kSide, kSide, engine::Color4B{90, 90, 90, 255}}}, frames);
        EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
        return frames.size();
    };
    const struct {
        const char* stem;
        int frameSide;
        std::size_t prepared;
        std::size_t leftOut;
    } cases[] = {
        {"overlapping", 32, kOverlappingPrepared, 33 * 33 - kOverlappingPrepared},
        {"packed", 16, 16, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stem);
        SpriteFrameCache& frames = SpriteFrameCache::getInstance();
        frames.removeAll();
        const std::size_t described = sheetOf(each.stem, each.frameSide);
        const std::string first = std::string(each.stem) + "0_0.png";
        const std::string last = std::string(each.stem) + std::to_string(kSide - each.frameSide) + "_" +
                                 std::to_string(kSide - each.frameSide) + ".png";
        engine::LogCapture capture;
        engine::setLogToStandardError(false);
        EXPECT_NE(cache.place(target->sdlRenderer(), *frames.getSpriteFrameByName(first)), nullptr);
        const TextureCache::Preparation done = cache.lastPreparation();
        EXPECT_EQ(done.framesPrepared, each.prepared);
        EXPECT_EQ(done.framesLeftOut, each.leftOut);
        EXPECT_EQ(done.framesPrepared + done.framesLeftOut, described);
        EXPECT_LE(done.texelsVisited, 20u * kSide * kSide);
        // A frame left out is not one the sheet lacks: asking for it prepares nothing again.
        EXPECT_EQ(cache.place(target->sdlRenderer(), *frames.getSpriteFrameByName(last)) != nullptr, each.leftOut == 0);
        engine::setLogToStandardError(true);
        EXPECT_EQ(capture.count("frames are left out"), each.leftOut == 0 ? 0 : 1);
        EXPECT_EQ(capture.lines().size(), each.leftOut == 0 ? 0u : 1u);
        cache.clear(true);
    }
    SpriteFrameCache::getInstance().removeAll();
}

// Under a frame's opaque core nothing ever shows: it must hold only opaque texels, and for a panel
// with cut corners it must still take in most of it.
TEST_F(TexturePictureTest, AnOpaqueCoreHoldsOnlyOpaqueTexels) {
    using render_test::Block;
    constexpr engine::Color4B kInk{40, 90, 200, 255};
    constexpr engine::Color4B kHalf{40, 90, 200, 128};
    // Two panels 40 x 30, their corners cut by three texels, the second with a translucent notch
    // six texels deep in its top edge; a ring 40 x 40, opaque round a translucent middle; a chip
    // 16 x 16, opaque but too small to hide much.
    const std::vector<Block> blocks = {{3, 0, 34, 30, kInk},    {0, 3, 40, 24, kInk},  {3, 40, 34, 30, kInk},
                                       {0, 43, 40, 24, kInk},   {12, 40, 4, 6, kHalf}, {50, 0, 40, 40, kInk},
                                       {60, 10, 20, 20, kHalf}, {50, 50, 16, 16, kInk}};
    directory.writeSheet("cores.plist", "cores.png", 96, 100, blocks, {});
    const auto alphaAt = [&](int x, int y) {
        std::uint8_t alpha = 0;
        for (const Block& block : blocks)
            if (x >= block.x && x < block.x + block.width && y >= block.y && y < block.y + block.height)
                alpha = block.color.a;
        return alpha;
    };
    // The frames lie in place in this sheet, so a core is in the frame's own texels plus its place.
    const auto coreOf = [&](Rect rect) {
        engine::SpriteFrame frame;
        frame.texturePath = path("cores.png");
        frame.rect = rect;
        frame.originalSize = rect.size;
        const engine::render::TextureCache::Placement* placed = cache.place(target->sdlRenderer(), frame);
        return placed != nullptr ? placed->core : SDL_Rect{-1, -1, -1, -1};
    };
    for (const Rect& rect : {Rect(0, 0, 40, 30), Rect(0, 40, 40, 30)}) {
        SCOPED_TRACE(rect.origin.y);
        const SDL_Rect core = coreOf(rect);
        ASSERT_GT(core.w, 0);
        ASSERT_GT(core.h, 0);
        const int top = static_cast<int>(rect.origin.y);
        EXPECT_TRUE(core.x >= 0 && core.y >= top && core.x + core.w <= 40 && core.y + core.h <= top + 30);
        int translucent = 0;
        for (int y = core.y; y < core.y + core.h; ++y)
            for (int x = core.x; x < core.x + core.w; ++x)
                translucent += alphaAt(x, y) != 255 ? 1 : 0;
        EXPECT_EQ(translucent, 0);
        if (top == 0) {
            EXPECT_GE(core.w * core.h, 40 * 30 / 2);
        }
    }
    EXPECT_EQ(coreOf(Rect(50, 0, 40, 40)).w, 0) << "a translucent middle";
    EXPECT_EQ(coreOf(Rect(50, 50, 16, 16)).w, 0) << "too small to hide much";
}
