// The asset reader over SDL's file streams, as the phone's build installs it: files are read whole,
// what is not a regular file is refused before it is opened (a pipe would block), the size bound
// holds, and installed as the engine's reader it serves a sheet to the sprite-frame cache.
#include "engine/platform/sdl_asset_reader.h"

#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using engine::AssetRead;

class StreamReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-streams-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::setLogToStandardError(false);
    }
    void TearDown() override {
        engine::setAssetReader(nullptr);
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::setLogToStandardError(true);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    std::filesystem::path root;
};

TEST_F(StreamReaderTest, ReadsFilesWholeAndRefusesWhatIsNoRegularFile) {
    // More than one piece of the reader's loop, with every byte value.
    std::string large;
    for (int index = 0; index < 100000; ++index)
        large.push_back(static_cast<char>(index * 7));
    std::ofstream(path("large.png"), std::ios::binary) << large;
    std::ofstream(path("empty.plist"), std::ios::binary);
    std::filesystem::create_directory(path("folder.plist"));
    ASSERT_EQ(mkfifo(path("pipe.plist").c_str(), 0600), 0);
    std::filesystem::resize_file((std::ofstream(path("huge.png")), path("huge.png")), engine::kMaxAssetBytes + 1);

    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"large.png", large, ""},
        {"empty.plist", std::string(), ""},
        {"absent.plist", std::nullopt, "not found"},
        {"folder.plist", std::nullopt, "a directory, not a file"},
        {"pipe.plist", std::nullopt, "not a regular file"},
        {"huge.png", std::nullopt, "larger than 67108864 bytes"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const AssetRead read = engine::platform::readAssetStream(path(each.name));
        EXPECT_EQ(read.bytes, each.bytes);
        EXPECT_EQ(read.problem, each.problem);
    }
}

TEST_F(StreamReaderTest, InstalledItServesTheSheetsAndReportsAMissingOne) {
    engine::platform::useStreamAssetReader();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.setSearchPath(std::string(VANTREL_TEST_DATA_DIR) + "/sheets");
    engine::LogCapture capture;
    EXPECT_TRUE(cache.addSpriteFramesWithFile("format2.plist"));
    EXPECT_TRUE(cache.hasSpriteFrame("plain.png"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(capture.count("absent.plist': not found"), 1);
}

} // namespace
