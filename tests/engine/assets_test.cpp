// The asset seam: the file reader refuses what is not a regular file or is too large, with a reason
// per case; an installed reader serves the sheets and the font (as a phone's package would, with no
// file paths at all), and an asset it cannot give leaves its clear line and no crash.
#include "engine/core/assets.h"

#include "engine/core/font.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using engine::AssetRead;
using engine::FontCache;
using engine::LogCapture;
using engine::SpriteFrameCache;

const std::string kSheets = std::string(VANTREL_TEST_DATA_DIR) + "/sheets";
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setAssetReader(nullptr);
        engine::setAssetDirectory("");
        SpriteFrameCache::getInstance().removeAll();
        SpriteFrameCache::getInstance().setSearchPath("");
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(false);
    }
    void TearDown() override {
        engine::setAssetReader(nullptr);
        engine::setAssetDirectory("");
        SpriteFrameCache::getInstance().removeAll();
        FontCache::getInstance().removeAll();
        engine::setLogToStandardError(true);
    }
};

TEST_F(AssetsTest, TheFileReaderReadsRegularFilesWholeAndSaysWhyNotOtherwise) {
    ScratchDirectory scratch;
    std::ofstream(scratch.path("sheet.plist"), std::ios::binary) << std::string("a\0b", 3);
    std::ofstream(scratch.path("empty.plist"), std::ios::binary);
    std::filesystem::create_directory(scratch.path("folder.plist"));
    ASSERT_EQ(mkfifo(scratch.path("pipe.plist").c_str(), 0600), 0);
    // Sparse: larger than the bound without taking the disk.
    std::filesystem::resize_file((std::ofstream(scratch.path("huge.png")), scratch.path("huge.png")),
                                 engine::kMaxAssetBytes + 1);
    std::filesystem::create_symlink(scratch.path("sheet.plist"), scratch.path("link.plist"));

    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"sheet.plist", std::string("a\0b", 3), ""},
        {"empty.plist", std::string(), ""},
        // A link to a file is read as the file: the asset folder of a desktop may be assembled so.
        {"link.plist", std::string("a\0b", 3), ""},
        {"absent.plist", std::nullopt, "not found"},
        {"folder.plist", std::nullopt, "a directory, not a file"},
        // Opening a pipe would block until a writer came: it is refused before it is opened.
        {"pipe.plist", std::nullopt, "not a regular file"},
        {"huge.png", std::nullopt, "larger than 67108864 bytes"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const AssetRead read = engine::readAsset(scratch.path(each.name));
        EXPECT_EQ(read.bytes, each.bytes);
        EXPECT_EQ(read.problem, each.problem);
    }
    EXPECT_EQ(engine::readAsset("").problem, "no name given");
}

// A package's assets: names, not files. The sheets and the font come from memory here, under a
// prefix that names nothing on disk, so only the seam can have read them.
TEST_F(AssetsTest, SheetsAndTheFontAreReadThroughTheInstalledReader) {
    std::map<std::string, std::string> package;
    for (const char* sheet : {"format2.plist", "format3.plist"})
        package[std::string("apk/") + sheet] = *engine::readAssetFile(kSheets + "/" + sheet).bytes;
    const AssetRead font = engine::readAssetFile(kSans);
    if (!font.bytes) GTEST_SKIP() << kSans << " is not installed";
    package["apk/fonts/Marker Felt.ttf"] = *font.bytes;
    std::vector<std::string> asked;
    engine::setAssetReader([&](const std::string& path) {
        asked.push_back(path);
        const auto found = package.find(path);
        return found != package.end() ? AssetRead::found(found->second) : AssetRead::failed("not found");
    });

    LogCapture capture;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.setSearchPath("apk");
    EXPECT_TRUE(cache.addSpriteFramesWithFile("format2.plist"));
    EXPECT_TRUE(cache.addSpriteFramesWithFile("format3.plist"));
    EXPECT_TRUE(cache.hasSpriteFrame("plain.png"));

    const std::string fontPath = FontCache::getInstance().resolveFontPath("fonts/Marker Felt.ttf", "apk");
    EXPECT_EQ(fontPath, "apk/fonts/Marker Felt.ttf");
    const engine::TextSize size = FontCache::getInstance().measure(fontPath, "Vantrel", 32);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(capture.count("Font:"), 0) << "no fallback: the font came through the reader";
    EXPECT_EQ(asked, (std::vector<std::string>{"apk/format2.plist", "apk/format3.plist", "apk/fonts/Marker Felt.ttf"}));
}

TEST_F(AssetsTest, AnAssetTheReaderCannotGiveLeavesItsLineAndNoCrash) {
    engine::setAssetReader([](const std::string& path) {
        if (path.find("locked") != std::string::npos) return AssetRead::failed("cannot be opened (permission denied)");
        if (path.find("garbage") != std::string::npos) return AssetRead::found("\x89PNG not really");
        return AssetRead::failed("not found");
    });
    LogCapture capture;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.setSearchPath("apk");
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Main.plist"));
    EXPECT_EQ(capture.count("SpriteFrameCache: cannot open sheet 'apk/Main.plist': not found"), 1);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("locked.plist"));
    EXPECT_EQ(capture.count("cannot open sheet 'apk/locked.plist': cannot be opened (permission denied)"), 1);
    EXPECT_FALSE(cache.addSpriteFramesWithFile("garbage.plist"));
    EXPECT_EQ(capture.count("apk/garbage.plist"), 1) << "a sheet that is no property list says so once";
    EXPECT_EQ(cache.getSpriteFrameByName("plain.png"), nullptr);

    // The fallbacks are read through the same reader, which has none of them here.
    EXPECT_EQ(FontCache::getInstance().resolveFontPath("fonts/Marker Felt.ttf", "apk"), "");
    EXPECT_EQ(capture.count("Font: 'fonts/Marker Felt.ttf' not found in 'apk' and no fallback font can be used"), 1);
    EXPECT_EQ(FontCache::getInstance().measure("apk/fonts/locked.ttf", "x", 20), engine::TextSize{});
    EXPECT_EQ(
        capture.count("Font: cannot read 'apk/fonts/locked.ttf' as a font (cannot be opened (permission denied))"), 1);
    EXPECT_EQ(FontCache::getInstance().measure("apk/fonts/garbage.ttf", "x", 20), engine::TextSize{});
    EXPECT_EQ(capture.count("Font: cannot read 'apk/fonts/garbage.ttf' as a font"), 1);
}

} // namespace
