// Tests of the sprite-frame cache: both key sets of the sheet format, aliases, search path,
// later sheets replacing names, malformed sheets reported by file, line and key (and summed up per
// sheet), missing frames.
#include "engine/core/sprite_frame_cache.h"

#include "engine/core/log.h"
#include "tests/engine/locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

// Expected texture paths below are built from this same prefix and compared as plain text, so the
// cache has to keep the sheet's folder as it was given and only append the picture's name.
const std::string kSheets = std::string(VANTREL_TEST_DATA_DIR) + "/sheets";

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned, so the cache can open it at once. Binary mode keeps the newlines as
// written, which the line numbers in the reports count on. A second call with the same name
// overwrites the first file.
std::string writeTempFile(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
}

// The cache is one instance for the whole process, so frames, search path and log setting would
// leak from test to test. The fixture clears them on both sides: SetUp against whatever ran
// before, TearDown for the suites that follow. TearDown also runs when an ASSERT has ended the
// test early.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache().removeAll();
        cache().setSearchPath("");
        // Many tests provoke reports on purpose. They read them through a LogCapture, which still
        // receives the lines while standard error is turned off.
        engine::setLogToStandardError(false);
    }
    void TearDown() override {
        cache().removeAll();
        cache().setSearchPath("");
        engine::setLogToStandardError(true);
    }
    static SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
};

// Builds the expected value for a whole-frame comparison. The rect takes the picture's upright
// width and height even when it is stored turned: 16 by 48 for turned.png, whose stored area is 48
// by 16.
SpriteFrame makeFrame(const std::string& texture, Rect rect, Vec2 offset, bool rotated, Size original) {
    SpriteFrame frame;
    frame.texturePath = texture;
    frame.rect = rect;
    frame.offset = offset;
    frame.rotated = rotated;
    frame.originalSize = original;
    return frame;
}

// --- Section: reading both key sets ---

TEST_F(SpriteFrameCacheTest, ReadsEveryFieldOfBothKeySets) {
    // Made before the first load, so that the line count at the end covers both sheets. The load
    // order matters too: the second sheet is the one that replaces shared.png.
    LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format3.plist"));

    const std::string texture2 = kSheets + "/format2.png";
    const std::string texture3 = kSheets + "/pictures/format3.png";
    const struct {
        const char* name;
        SpriteFrame expected;
    } cases[] = {
        // Format 2, keys in the usual order.
        {"plain.png", makeFrame(texture2, Rect(2, 4, 30, 20), Vec2(0, 0), false, Size(30, 20))},
        // Keys in another order, spaces inside the braces, a negative offset.
        {"trimmed.png", makeFrame(texture2, Rect(40, 4, 60, 40), Vec2(5, -3), false, Size(100, 80))},
        // Fractional numbers and the rotated flag.
        {"turned.png", makeFrame(texture2, Rect(110.5f, 2.25f, 16, 48), Vec2(-0.5f, 1.5f), true, Size(17, 51))},
        // Format 3, metadata before frames, texture in a subdirectory.
        {"button.png", makeFrame(texture3, Rect(0, 0, 20, 10), Vec2(1, 2), false, Size(22, 14))},
        {"arrow.png", makeFrame(texture3, Rect(30, 0.75f, 12.5f, 24), Vec2(0.25f, 0), true, Size(13, 24))},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SpriteFrame* frame = cache().getSpriteFrameByName(testCase.name);
        // Ends the test on a missing name, since the next line dereferences the pointer.
        ASSERT_NE(frame, nullptr);
        // Exact comparison of floats works here because the fractions in the sheets, such as
        // 110.5, 2.25 and 0.75, have exact binary forms. A new case with a value like 0.1 would
        // depend on how the text is rounded.
        EXPECT_EQ(*frame, testCase.expected);
    }
    // Both sheets define shared.png; only that replacement is worth a line.
    EXPECT_EQ(capture.lines().size(), 1u);
}

// Compares addresses, not values: an alias has to lead to the very same frame object, and an equal
// copy under a second name would fail.
TEST_F(SpriteFrameCacheTest, AliasesNameTheSameFrame) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format3.plist"));
    const SpriteFrame* frame = cache().getSpriteFrameByName("button.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("button_alias.png"), frame);
    EXPECT_EQ(cache().getSpriteFrameByName("menu/button.png"), frame);
    // The list has to come in byte order with aliases among the names; '.' sorts before '_', so
    // button.png precedes button_alias.png.
    EXPECT_EQ(cache().frameNames(), (std::vector<std::string>{"arrow.png", "button.png", "button_alias.png",
                                                              "menu/button.png", "shared.png"}));
}

// The top left is half the trimmed-off space, moved by the offset with y turned over. For
// trimmed.png that is x = (100 - 60) / 2 + 5 = 25 and y = (80 - 40) / 2 - (-3) = 23; for
// turned.png it is (17 - 16) / 2 - 0.5 = 0 and (51 - 48) / 2 - 1.5 = 0.
TEST_F(SpriteFrameCacheTest, PlacesTrimmedAndTurnedPictures) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format3.plist"));
    const struct {
        const char* name;
        Vec2 topLeft;
        Rect stored;
        engine::FrameTexels texels; // x, y, width, height, left, top, original width and height, turned
    } cases[] = {
        // Untrimmed: the picture fills its original size.
        {"plain.png", Vec2(0, 0), Rect(2, 4, 30, 20), {2, 4, 30, 20, 0, 0, 30, 20, false}},
        // 60x40 inside 100x80, moved 5 right and 3 down (the offset is y up).
        {"trimmed.png", Vec2(25, 23), Rect(40, 4, 60, 40), {40, 4, 60, 40, 25, 23, 100, 80, false}},
        // 16x48 inside 17x51, moved half a pixel left and 1.5 up; stored 48 wide and 16 high. The
        // fractional corner names the texel it rounds to.
        {"turned.png", Vec2(0, 0), Rect(110.5f, 2.25f, 48, 16), {111, 2, 16, 48, 0, 0, 17, 51, true}},
        {"button.png", Vec2(2, 0), Rect(0, 0, 20, 10), {0, 0, 20, 10, 2, 0, 22, 14, false}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SpriteFrame* frame = cache().getSpriteFrameByName(testCase.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->trimmedTopLeft(), testCase.topLeft);
        // The stored rectangle swaps width and height for a turned frame and keeps its corner,
        // fractions included.
        EXPECT_EQ(frame->storedRect(), testCase.stored);
        // The texels hold whole numbers, so the corner 110.5, 2.25 becomes 111, 2. Their width and
        // height stay upright, unlike those of the stored rectangle.
        EXPECT_EQ(frame->texels(), testCase.texels);
        // Ties the two views together: for turned.png the upright texel width is 16, but the
        // stored width has to be 48, as in the stored rectangle.
        EXPECT_EQ(frame->texels().storedWidth(), static_cast<int>(std::lround(testCase.stored.size.width)));
    }
    // Every frame of a picture, and none of another.
    const std::string picture = cache().getSpriteFrameByName("plain.png")->texturePath;
    // Both sheets are loaded at this point, so frames of another picture are there to be left out.
    for (const SpriteFrame& frame : cache().framesOfPicture(picture))
        EXPECT_EQ(frame.texturePath, picture);
    // Without this check the loop above would pass on an empty result.
    EXPECT_FALSE(cache().framesOfPicture(picture).empty());
    // The longer path begins with the real one, so a lookup that matched by prefix would be caught
    // here.
    EXPECT_TRUE(cache().framesOfPicture(picture + ".other").empty());
}

// --- Section: where sheets come from ---

TEST_F(SpriteFrameCacheTest, SearchPathResolvesBareSheetNames) {
    LogCapture capture;
    // The same bare name is tried before and after the search path is set, so only that setting
    // can explain the change. It also shows that a failed attempt is not remembered against the
    // name.
    EXPECT_FALSE(cache().addSpriteFramesWithFile("format2.plist"));
    EXPECT_EQ(capture.count("cannot open sheet 'format2.plist'"), 1);

    cache().setSearchPath(kSheets);
    EXPECT_TRUE(cache().addSpriteFramesWithFile("format2.plist"));
    const SpriteFrame* frame = cache().getSpriteFrameByName("plain.png");
    ASSERT_NE(frame, nullptr);
    // The picture's path carries the folder in which the sheet was found, not just the name
    // written in the sheet.
    EXPECT_EQ(frame->texturePath, kSheets + "/format2.png");
    // An absolute path ignores the search path.
    EXPECT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format3.plist"));
}

TEST_F(SpriteFrameCacheTest, LaterSheetWinsAndEachNameIsReportedOnce) {
    LogCapture capture;
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format3.plist"));
    // This pointer is kept across the later loads on purpose; the last check of the test reads
    // through it after its name has passed to another frame.
    const SpriteFrame* shared = cache().getSpriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->rect, Rect(50, 0, 6, 6));
    EXPECT_EQ(capture.count("frame 'shared.png'"), 1);
    EXPECT_EQ(capture.count("format3.plist replaces the one from"), 1);

    // A third definition replaces it again without another line.
    const std::string third = writeTempFile("third.plist", R"(<plist><dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
            <key>textureFileName</key><string>third.png</string></dict>
        <key>frames</key><dict><key>shared.png</key><dict>
            <key>frame</key><string>{{1,1},{3,3}}</string><key>sourceSize</key><string>{3,3}</string></dict></dict>
    </dict></plist>)");
    // The order so far is format2, format3, third, and each load has taken the name shared.png
    // from the one before.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(third));
    EXPECT_EQ(cache().getSpriteFrameByName("shared.png")->rect, Rect(1, 1, 3, 3));
    // Loading a sheet a second time changes nothing and says nothing.
    EXPECT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    // Had the repeated load of format2.plist been read in again, its own shared.png would have won
    // over the third sheet's rectangle. The call still returns true, so a caller may ask for a
    // sheet it already has.
    EXPECT_EQ(cache().getSpriteFrameByName("shared.png")->rect, Rect(1, 1, 3, 3));
    // One line for two replacements: the report is held back by frame name, not by pair of sheets.
    EXPECT_EQ(capture.lines().size(), 1u);
    // The replaced frame is still alive for whoever kept it.
    EXPECT_EQ(shared->rect, Rect(50, 0, 6, 6));
}

// A sheet's numbers read the same whatever the process's locale: under one that writes "0,5",
// "{0.5,0.5}" is still two halves.
TEST_F(SpriteFrameCacheTest, ReadsFractionsTheSameInALocaleWithADecimalComma) {
    const std::string sheet = writeTempFile("halves.plist", R"(<plist><dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
            <key>textureFileName</key><string>halves.png</string></dict>
        <key>frames</key><dict><key>half.png</key><dict>
            <key>frame</key><string>{{0.5,1.5},{2.5,3.5}}</string><key>offset</key><string>{0.5,0.5}</string>
            <key>sourceSize</key><string>{ 4.5 , 5.5 }</string></dict></dict>
    </dict></plist>)");
    // Has to be in force before the sheet is loaded, as that is when the numbers are parsed. A C
    // function such as strtod follows the locale's decimal sign and would stop at the point in
    // "0.5", giving 0.
    LocaleGuard locale(kDecimalCommaLocale);
    // A missing locale fails the test rather than skipping it: under the usual decimal point the
    // checks below would pass without showing anything.
    ASSERT_TRUE(locale.active()) << kDecimalCommaLocale << " is not installed (scripts/setup.sh generates it)";
    ASSERT_TRUE(cache().addSpriteFramesWithFile(sheet));
    const SpriteFrame* frame = cache().getSpriteFrameByName("half.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->offset, Vec2(0.5f, 0.5f));
    EXPECT_EQ(frame->rect, Rect(0.5f, 1.5f, 2.5f, 3.5f));
    EXPECT_EQ(frame->originalSize, Size(4.5f, 5.5f));
}

// --- Section: malformed sheets ---

// A sheet with one good and one bad frame; the bad frame's keys sit on line 10, its <dict> on
// line 9 and the metadata on line 14.
std::string brokenSheet(const std::string& badFrame, const std::string& format = "2") {
    // The good frame uses the key names of the sheet's format, so that only the bad one can fail.
    // Any format other than "3" gets the format 2 keys, including the unknown "1", where the whole
    // sheet is refused anyway.
    const std::string good = format == "3" ? "<key>textureRect</key><string>{{0,0},{4,4}}</string>"
                                             "<key>spriteSourceSize</key><string>{4,4}</string>"
                                           : "<key>frame</key><string>{{0,0},{4,4}}</string>"
                                             "<key>sourceSize</key><string>{4,4}</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "    <key>frames</key>\n"
           "    <dict>\n"
           "        <key>good.png</key>\n"
           "        <dict>" +
           good +
           "</dict>\n"
           "        <key>bad.png</key>\n"
           "        <dict>\n"
           "            " +
           badFrame +
           "\n"
           "        </dict>\n"
           "    </dict>\n"
           "    <key>metadata</key>\n"
           "    <dict><key>format</key><integer>" +
           format +
           "</integer>"
           "<key>textureFileName</key><string>broken.png</string></dict>\n"
           "</dict>\n"
           "</plist>\n";
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsAreReportedWithFileLineAndKey) {
    // Valid format 2 entries. A case adds them around its one fault, so that the report can only
    // be about that fault.
    const std::string kRect = "<key>frame</key><string>{{0,0},{4,4}}</string>";
    const std::string kSource = "<key>sourceSize</key><string>{4,4}</string>";
    const struct {
        const char* what;
        std::string contents;
        // The last text of each list is also looked for in the summary, so it has to be part of
        // the problem itself and not the file and line prefix.
        std::vector<std::string> expected; // all in the one line that names the file
        // True when the fault lies in one frame, which costs only that frame; false when it
        // concerns the sheet as a whole, such as its format or metadata.
        bool goodFrameLoads;
    } cases[] = {
        {"rectangle missing a number",
         brokenSheet("<key>frame</key><string>{{0,0},{10}}</string>" + kSource),
         {"broken.plist:10:", "frame 'bad.png', key 'frame'", "'{{0,0},{10}}'"},
         true},
        {"rectangle with text after it",
         brokenSheet("<key>frame</key><string>{{0,0},{4,4}} x</string>" + kSource),
         {"broken.plist:10:", "key 'frame'", "rectangle"},
         true},
        {"rectangle not a string",
         brokenSheet("<key>frame</key><integer>4</integer>" + kSource),
         {"broken.plist:10:", "key 'frame'", "expected a <string>, got <integer>"},
         true},
        {"negative width",
         brokenSheet("<key>frame</key><string>{{0,0},{-4,5}}</string>" + kSource),
         {"broken.plist:10:", "key 'frame'", "negative size"},
         true},
        {"negative original size",
         brokenSheet(kRect + "<key>sourceSize</key><string>{4,-1}</string>"),
         {"broken.plist:10:", "key 'sourceSize'", "negative size"},
         true},
        {"missing rectangle", brokenSheet(kSource), {"broken.plist:9:", "frame 'bad.png': missing key 'frame'"}, true},
        {"missing original size", brokenSheet(kRect), {"broken.plist:9:", "missing key 'sourceSize'"}, true},
        {"broken offset",
         brokenSheet(kRect + kSource + "<key>offset</key><string>{1 2}</string>"),
         {"broken.plist:10:", "key 'offset'", "'{1 2}'"},
         true},
        {"rotated flag not a boolean",
         brokenSheet(kRect + kSource + "<key>rotated</key><string>yes</string>"),
         {"broken.plist:10:", "key 'rotated'"},
         true},
        {"format 2 keys in a format 3 sheet",
         brokenSheet(kRect + kSource, "3"),
         {"broken.plist:9:", "frame 'bad.png': missing key 'textureRect'"},
         true},
        {"aliases not an array",
         brokenSheet("<key>textureRect</key><string>{{0,0},{4,4}}</string>"
                     "<key>spriteSourceSize</key><string>{4,4}</string><key>aliases</key><string>x.png</string>",
                     "3"),
         {"broken.plist:10:", "key 'aliases'"},
         true},
        {"unknown format",
         brokenSheet(kRect + kSource, "1"),
         {"broken.plist:14:", "key 'format'", "unknown format '1'"},
         false},
        {"not XML", "<plist><dict><key>frames</key>\n<dict>\n", {"broken.plist:", "not a property list"}, false},
        {"no frames dictionary",
         "<plist><dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>broken.png</string></dict></dict></plist>",
         {"broken.plist:1:", "no 'frames' dictionary"},
         false},
        {"no metadata", "<plist><dict><key>frames</key><dict/></dict></plist>", {"no 'metadata' dictionary"}, false},
        {"no frames",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>broken.png</string></dict></dict></plist>",
         {"broken.plist:1:", "the sheet has no frames"},
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Each round writes the same path and may load the same good.png. A frame left from the
        // round before would make a refused sheet look as if it had loaded.
        cache().removeAll();
        const std::string path = writeTempFile("broken.plist", testCase.contents);
        LogCapture capture;
        // False means that something was wrong, not that nothing was loaded: in the frame-level
        // cases good.png is available all the same.
        EXPECT_FALSE(cache().addSpriteFramesWithFile(path));
        ASSERT_EQ(capture.count("broken.plist"), 1);
        // An ASSERT, because the messages below index the first line and need it to exist.
        ASSERT_EQ(capture.lines().size(), 1u);
        for (const std::string& text : testCase.expected)
            EXPECT_TRUE(capture.contains(text)) << capture.lines()[0];
        EXPECT_EQ(cache().hasSpriteFrame("good.png"), testCase.goodFrameLoads);
        // The summary tells a sheet that gave nothing from one that lost a frame, and why.
        const std::optional<SpriteFrameCache::SheetSummary> summary = cache().sheetSummary(path);
        // A sheet that could be opened gets a summary even when its text is not a property list.
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->frameCount, testCase.goodFrameLoads ? 1u : 0u);
        EXPECT_NE(summary->firstProblem.find(testCase.expected.back()), std::string::npos) << summary->firstProblem;
        EXPECT_FALSE(cache().hasSpriteFrame("bad.png"));
        // The other sheets still load.
        EXPECT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
        // From the second round on, this also shows that removeAll forgets which sheets were
        // loaded. Otherwise the load above would be taken as a repeat and plain.png would stay
        // gone.
        EXPECT_TRUE(cache().hasSpriteFrame("plain.png"));
    }
}

TEST_F(SpriteFrameCacheTest, EachBadFrameIsReportedAndAMissingFileLoadsNothing) {
    // The inserted text closes bad.png's dictionary and opens one for worse.png, which
    // brokenSheet's own closing tag then ends. The first has three numbers in its rectangle, the
    // second a 'frame' key with no value.
    const std::string path = writeTempFile(
        "two_bad.plist",
        brokenSheet("<key>frame</key><string>{{0,0},{4}}</string></dict><key>worse.png</key><dict><key>frame</key>"));
    LogCapture capture;
    EXPECT_FALSE(cache().addSpriteFramesWithFile(path));
    // One report for each bad frame: reading goes on after the first fault, and good.png is kept.
    EXPECT_EQ(capture.count("frame 'bad.png'"), 1);
    EXPECT_EQ(capture.count("frame 'worse.png'"), 1);
    EXPECT_TRUE(cache().hasSpriteFrame("good.png"));

    EXPECT_FALSE(cache().addSpriteFramesWithFile(kSheets + "/absent.plist"));
    EXPECT_EQ(capture.count("cannot open sheet '" + kSheets + "/absent.plist'"), 1);
    // Unlike a malformed sheet, a file that could not be opened leaves no summary at all.
    EXPECT_FALSE(cache().sheetSummary(kSheets + "/absent.plist").has_value());

    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    const std::optional<SpriteFrameCache::SheetSummary> good = cache().sheetSummary(kSheets + "/format2.plist");
    ASSERT_TRUE(good.has_value());
    // The four are plain.png, trimmed.png, turned.png and shared.png.
    EXPECT_EQ(good->frameCount, 4u);
    EXPECT_EQ(good->texturePath, kSheets + "/format2.png");
    EXPECT_EQ(good->firstProblem, "");
}

// --- Section: where a sheet's picture may be ---

// A sheet's picture is a file of the pack: a name inside the sheet's folder, reached by no link that
// leaves it. A sheet naming anything else loads nothing, with the name and what it does; each
// picture outside the pack is a real file, so only the refusal keeps it from being read.
TEST_F(SpriteFrameCacheTest, APictureNameThatLeavesTheSheetsFolderIsRefused) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::path(::testing::TempDir()) / "vantrel-sheet-paths-XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer, so the pattern has to be writable,
    // and the root is taken from it only afterwards. A fresh folder matters because create_symlink
    // throws if the link already exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root(pattern);
    const fs::path pack = root / "pack";
    fs::create_directories(pack / "pictures");
    fs::create_directories(root / "outside");
    std::ofstream(pack / "pictures" / "sheet.png") << "inside";
    std::ofstream(root / "outside" / "secret.png") << "outside";
    // A relative link target is resolved from the folder the link lies in, not from the working
    // directory: "../outside/secret.png" inside the pack means the outside folder next to it.
    fs::create_symlink("pictures/sheet.png", pack / "inside_link.png");
    fs::create_symlink("../outside/secret.png", pack / "out_link.png");
    fs::create_symlink(root / "outside" / "secret.png", pack / "absolute_link.png");
    // Here the link is a folder in the middle of the path, so checking only the last part of a
    // picture's name would miss it.
    fs::create_symlink("../outside", pack / "linked_folder");
    // A link to itself never resolves, which gives the case where following fails with an error
    // instead of ending somewhere.
    fs::create_symlink("loop.png", pack / "loop.png");
    // The pack reached through a link of its own is still the pack.
    fs::create_symlink("pack", root / "pack_link");

    struct Case {
        std::string name;
        fs::path folder;     // where the sheet lies
        std::string refusal; // "" when the sheet loads
    };
    // The climbing names are judged after the dots are worked out:
    // "pictures/../../outside/secret.png" comes to "../outside/secret.png". "pictures/.." comes to
    // the sheet's own folder, which is refused as well.
    const std::vector<Case> cases = {
        {"pictures/sheet.png", pack, ""},
        {"inside_link.png", pack, ""},
        {"./pictures/sheet.png", pack, ""},
        {"pictures/sheet.png", root / "pack_link", ""},
        // Not there yet: nothing is followed, so the reader says "not found" when it is drawn.
        {"missing.png", pack, ""},
        {"../outside/secret.png", pack, "climbs out of its folder"},
        {"pictures/../../outside/secret.png", pack, "climbs out of its folder"},
        {"pictures/..", pack, "climbs out of its folder"},
        {(root / "outside" / "secret.png").string(), pack, "is an absolute path"},
        {"out_link.png", pack, "leads out of its folder through a symbolic link"},
        {"absolute_link.png", pack, "leads out of its folder through a symbolic link"},
        {"linked_folder/secret.png", pack, "leads out of its folder through a symbolic link"},
        {"loop.png", pack, "cannot be followed ("},
    };
    for (const auto& [name, folder, refusal] : cases) {
        SCOPED_TRACE(name + " from " + folder.string());
        // All cases use the frame name a.png, and most write the same sheet path, so what an
        // earlier case loaded has to go first.
        cache().removeAll();
        const std::string sheet = (folder / "sheet.plist").string();
        std::ofstream(sheet) << "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"
                                "<key>frame</key><string>{{0,0},{4,4}}</string>"
                                "<key>sourceSize</key><string>{4,4}</string></dict></dict>\n"
                                "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                "<key>textureFileName</key><string>"
                             << name << "</string></dict></dict></plist>\n";
        LogCapture capture;
        const bool loaded = cache().addSpriteFramesWithFile(sheet);
        const std::optional<SpriteFrameCache::SheetSummary> summary = cache().sheetSummary(sheet);
        ASSERT_TRUE(summary.has_value());
        if (refusal.empty()) {
            EXPECT_TRUE(loaded) << (capture.lines().empty() ? "" : capture.lines()[0]);
            // The path is tidied as text only: "./pictures/sheet.png" loses its dot, while
            // inside_link.png and pack_link stay in the path instead of being replaced by their
            // targets.
            EXPECT_EQ(summary->texturePath, (folder / name).lexically_normal().string());
            EXPECT_TRUE(cache().hasSpriteFrame("a.png"));
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(cache().hasSpriteFrame("a.png"));
        EXPECT_EQ(summary->frameCount, 0u);
        ASSERT_EQ(capture.lines().size(), 1u);
        const std::string expected =
            "SpriteFrameCache: " + sheet + ":2: metadata, key 'textureFileName': '" + name + "' " + refusal;
        // rfind with position 0 is a test for a prefix. The looping link needs it, as its report
        // goes on after the opening parenthesis with text that is not pinned here.
        EXPECT_EQ(capture.lines()[0].rfind(expected, 0), 0u) << capture.lines()[0];
        EXPECT_EQ(summary->firstProblem.rfind("line 2: metadata, key 'textureFileName': '" + name + "' " + refusal, 0),
                  0u)
            << summary->firstProblem;
    }
    cache().removeAll();
    std::error_code ignored;
    // remove_all deletes symbolic links themselves and does not follow them, so the looping link
    // is no obstacle. The error code keeps a failed cleanup from throwing.
    fs::remove_all(root, ignored);
}

// --- Section: missing frames ---

TEST_F(SpriteFrameCacheTest, MissingFrameIsLoggedOncePerName) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile(kSheets + "/format2.plist"));
    // Opened after the load, so that the total below counts lookups only.
    LogCapture capture;
    EXPECT_EQ(cache().getSpriteFrameByName("Nowhere.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("Nowhere.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("Elsewhere.png"), nullptr);
    EXPECT_EQ(capture.count("SpriteFrameCache: frame 'Nowhere.png' not found"), 1);
    EXPECT_EQ(capture.count("frame 'Elsewhere.png' not found"), 1);
    // Three failed lookups give two lines: the repeated name returns null again but is not logged
    // again.
    EXPECT_EQ(capture.lines().size(), 2u);
    // Asking quietly does not report.
    EXPECT_FALSE(cache().hasSpriteFrame("Quiet.png"));
    EXPECT_EQ(capture.lines().size(), 2u);
}

} // namespace
