// Tests of the offscreen target: sizes it refuses, and PNG files that read back with the pixels
// drawn (or a logged failure when the file cannot be written).
#include "engine/render/offscreen_target.h"

#include "engine/core/log.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using engine::LogCapture;
using engine::render::OffscreenTarget;

// The bad value falls on the width in two pairs and on the height in one, so a check of a single
// axis does not pass.
TEST(OffscreenTargetTest, RefusesSizesThatAreNotPositive) {
    const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << 'x' << size[1]);
        // A new capture for each size, so that the line logged for one size cannot satisfy the
        // check for the next.
        LogCapture capture;
        EXPECT_EQ(OffscreenTarget::create(size[0], size[1]), nullptr);
        EXPECT_TRUE(capture.contains("not positive"));
    }
}

TEST(OffscreenTargetTest, PngReadsBackWithTheDrawnPixels) {
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(40, 30);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = target->sdlRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 200, 40, 10, 255);
    // Covers columns 30 to 39 and rows 0 to 4, against the top-right corner alone, so a mirrored
    // or upside-down picture leaves pixel 35, 2 black.
    const SDL_Rect area{30, 0, 10, 5};
    SDL_RenderFillRect(renderer, &area);
    target->present();
    EXPECT_EQ(target->pixel(35, 2), (engine::Color4B{200, 40, 10, 255}));
    EXPECT_EQ(target->pixel(0, 29), (engine::Color4B{0, 0, 0, 255}));
    // Column 40 is one past the last, 39. The expected value differs from the cleared black in its
    // alpha alone.
    EXPECT_EQ(target->pixel(40, 0), (engine::Color4B{0, 0, 0, 0})) << "outside reads as transparent";

    // The process id keeps test runs that share a temporary folder from writing over each other's
    // picture.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("vantrel_offscreen_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(target->writePng(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader chooses its own pixel format; RGBA32 fixes the bytes as red, green, blue, alpha
    // on any machine, which the indexes below rely on.
    SDL_Surface* readable = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->w, 40);
    EXPECT_EQ(readable->h, 30);
    const auto* pixels = static_cast<const std::uint8_t*>(readable->pixels);
    // Rows are stepped by the pitch, which may be more than 40 * 4 bytes. Two rows and 140 bytes
    // lead to pixel 35, 2, the one checked before writing.
    const std::uint8_t* topRight = pixels + 2 * readable->pitch + 35 * 4;
    const std::uint8_t* bottomLeft = pixels + 29 * readable->pitch;
    EXPECT_EQ(topRight[0], 200);
    EXPECT_EQ(topRight[1], 40);
    EXPECT_EQ(topRight[2], 10);
    EXPECT_EQ(bottomLeft[0] + bottomLeft[1] + bottomLeft[2], 0);
    SDL_FreeSurface(readable);
    std::filesystem::remove(path);
}

TEST(OffscreenTargetTest, UnwritablePathFailsWithALogLine) {
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(8, 8);
    ASSERT_NE(target, nullptr);
    LogCapture capture;
    // The parent directory is missing, so the file cannot be created whatever rights the test runs
    // with.
    EXPECT_FALSE(target->writePng("/nonexistent-directory/picture.png"));
    EXPECT_TRUE(capture.contains("/nonexistent-directory/picture.png"));
}

// A scratch folder of the test's own, removed with what is left in it.
class PngFileTest : public ::testing::Test {
protected:
    // A failed assertion here returns early; the test body is then skipped, but TearDown still
    // runs.
    void SetUp() override {
        // mkdtemp replaces the six X's in place and creates the directory, so it needs a writable
        // string, and the real name is known after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-png-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        target = OffscreenTarget::create(64, 48);
        ASSERT_NE(target, nullptr);
        // Noise compresses badly, so the file is several kilobytes.
        SDL_Renderer* renderer = target->sdlRenderer();
        std::uint32_t state = 12345;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Unsigned arithmetic wraps, so the fixed start gives the same noise in each run.
                // The lowest byte is left out of the colour, as the low bits of such a generator
                // repeat soonest.
                state = state * 1664525u + 1013904223u;
                SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(state >> 24), static_cast<Uint8>(state >> 16),
                                       static_cast<Uint8>(state >> 8), 255);
                SDL_RenderDrawPoint(renderer, x, y);
            }
        }
        target->present();
    }
    void TearDown() override {
        // With an error code remove_all reports trouble without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Directory order is unspecified, hence the sort before comparing with a written list. Folders
    // and links are listed too, so a leftover temporary file shows up.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string folder;
    std::unique_ptr<OffscreenTarget> target;
};

// A missing file gives an empty string, the same as an empty one; check names() first where the
// difference matters.
std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(PngFileTest, ReplacesAnOlderPictureWholeAndLeavesNoOtherFile) {
    const std::string path = folder + "/shot.png";
    // The unnamed stream is destroyed at the end of the statement, so the old content is flushed
    // and closed before writePng runs.
    std::ofstream(path) << "an older picture";
    ASSERT_TRUE(target->writePng(path));
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 64);
    EXPECT_EQ(loaded->h, 48);
    SDL_FreeSurface(loaded);
}

TEST_F(PngFileTest, RefusesWhatIsNotARegularFile) {
    struct Case {
        std::string path;
        std::string reason;
    };
    std::filesystem::create_directory(folder + "/folder.png");
    // The link's target does not exist. A writer that followed the link would create
    // elsewhere.png, which the list of names below would show.
    std::filesystem::create_symlink(folder + "/elsewhere.png", folder + "/link.png");
    const std::vector<Case> cases = {
        {"/dev/full", "is a character device"},
        {folder + "/folder.png", "is a directory"},
        {folder + "/link.png", "is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture capture;
        EXPECT_FALSE(target->writePng(c.path));
        EXPECT_TRUE(capture.contains("cannot write '" + c.path + "'"));
        EXPECT_TRUE(capture.contains(c.reason));
    }
    // The link still points nowhere, and nothing was made beside the refused paths.
    EXPECT_EQ(names(), (std::vector<std::string>{"folder.png", "link.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/folder.png"));
}

// A file-size limit fails the writes partway, as a full disk does.
TEST_F(PngFileTest, AWriteThatFailsPartwayKeepsTheOlderPictureAndNoPartOfTheNewOne) {
    const std::string path = folder + "/shot.png";
    std::ofstream(path) << "an older picture";
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Past the limit a write fails with EFBIG instead of ending the process.
    const sighandler_t previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. 1024 bytes
    // hold the 16 of the older picture but not the several kilobytes of noise.
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    LogCapture capture;
    // The result is kept and checked later, so that no failing check can leave the test while the
    // limit and the ignored signal are still in force.
    const bool written = target->writePng(path);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // The handler comes back after the limit; the other way round, a write in between could still
    // end the process.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(capture.contains("cannot write '" + path + "'"));
    EXPECT_TRUE(capture.contains(std::strerror(EFBIG)));
    EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(contentsOf(path), "an older picture");
}

} // namespace
