// Tests of the pack builder behind vantrel-pack: a folder of pictures becomes a pack the game starts
// with, trimmed frames keep their original size and place, the same folder gives the same bytes,
// pictures split over sheets of the largest side asked, and every bad picture, bank or OUT is
// refused with its name and leaves OUT as it was.
#include "tools/pack_builder.h"

#include "tools/generated_roster.h"
#include "tools/placeholder_catalogue.h"

#include "bank/quiz_bank.h"
#include "engine/core/assets.h"
#include "engine/core/font.h"
#include "engine/core/sheet_manifest.h"
#include "engine/core/sprite_frame_cache.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using placeholder::PackBuilder;

// A folder of this process's own: other test runs on the machine use the same temporary folder.
fs::path scratchFolder(const std::string& name) {
    return fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

// Opened as binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not a failure.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture of that size in one colour, with a transparent border of `border` pixels.
void writePicture(const fs::path& path, int width, int height, int border, std::uint8_t shade) {
    // Only the pixels inside the border are written; with a border of 0 every pixel is opaque and
    // nothing is left to trim.
    placeholder::SurfacePtr picture = placeholder::makeSurface(width, height);
    for (int row = border; row < height - border; ++row)
        for (int column = border; column < width - border; ++column) {
            std::uint8_t* pixel = placeholder::pixelAt(picture.get(), column, row);
            pixel[0] = shade;
            pixel[1] = static_cast<std::uint8_t>(255 - shade);
            // Blue follows the column and wraps at 256: column 37 gives 259, stored as 3.
            pixel[2] = static_cast<std::uint8_t>(column * 7);
            pixel[3] = 255;
        }
    // A failed ASSERT returns from this helper only; the caller carries on with the test marked as
    // failed.
    ASSERT_EQ(IMG_SavePNG(picture.get(), path.c_str()), 0) << IMG_GetError();
}

// Each test works in a folder of its own, root, with the pictures in root/art and the pack due in
// root/pack. SetUp makes a complete, valid source but only names OUT, so a test starts with no
// pack there and breaks or builds from that state.
class PackBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0);
        // IMG_Init returns the set of formats that are ready, so the mask asks about PNG alone.
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        TTF_Quit();
    }

    void SetUp() override {
        root = scratchFolder("pack_builder_" +
                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run left, and also lets a test call SetUp again to get an
        // undamaged source. Removing a folder that is not there is no error.
        fs::remove_all(root);
        source = root / "art";
        fs::create_directories(source);
        // The smallest bank, with a picture for every frame it names and every screen picture.
        const BankTables bank = placeholder::generatedRoster(9, 9);
        // The temporary stream closes at the end of the statement, so the bank is fully on disk
        // before a build reads it.
        std::ofstream(source / "bank.json", std::ios::binary) << BankFile::encode(bank);
        // One byte that goes up by 3 for each picture: 3, 6, up to 255, then 2. As 3 and 256 share
        // no factor, a shade comes back only after 256 pictures.
        std::uint8_t shade = 0;
        for (const std::string& frame : BankFile::frames(bank))
            writePicture(source / frame, 64, 64, 0, shade += 3);
        for (const std::string& frame : placeholder::interfaceFrameNames())
            writePicture(source / frame, 96, 48, 0, shade += 3);
        // One picture with a transparent border to trim, off centre: 8 left and top, 3 right and bottom.
        placeholder::SurfacePtr portrait = placeholder::makeSurface(120, 100);
        // Rows 8 to 96 and columns 8 to 116 make the 109x89 part that must survive trimming. Its
        // alpha is 200, so a trim that kept only fully opaque pixels would fail here.
        for (int row = 8; row < 97; ++row)
            for (int column = 8; column < 117; ++column)
                placeholder::pixelAt(portrait.get(), column, row)[3] = 200;
        // Saved after the loops, so that it replaces a picture of the same name written by them.
        ASSERT_EQ(IMG_SavePNG(portrait.get(), (source / "C0001.png").c_str()), 0);
        options.source = source;
        options.out = root / "pack";
        // The first font file that exists wins: once fontPath is set, the empty() check passes
        // over the rest.
        for (const std::string& font : engine::fallbackFontPaths())
            if (fs::is_regular_file(font) && options.fontPath.empty()) options.fontPath = font;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a machine with none of
        // these fonts is reported here.
        ASSERT_FALSE(options.fontPath.empty());
    }
    // The bank, the frame cache and the asset directory outlive a test, so they are reset before
    // the folder they may point into is removed.
    void TearDown() override {
        QuizBank::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().setSearchPath("");
        engine::setAssetDirectory("");
        fs::remove_all(root);
    }

    // Gives the builder's answer: empty when the pack was written, otherwise the line that says
    // why it was refused.
    std::string build() {
        placeholder::PackSummary summary;
        return PackBuilder::build(options, summary);
    }
    // What lies beside OUT besides OUT itself and the source: nothing, after any build.
    std::vector<std::string> leftBeside() const {
        std::vector<std::string> names;
        // Only the direct children of root are listed. The iterator gives them as root / name, the
        // way source and options.out were formed, so comparing the paths is enough.
        for (const fs::directory_entry& entry : fs::directory_iterator(root))
            if (entry.path() != source && entry.path() != options.out)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path root;
    fs::path source;
    placeholder::PackOptions options;
};

TEST_F(PackBuilderTest, APackItBuildsIsOneTheGameStartsWithTrimmedFramesInTheirPlace) {
    placeholder::PackSummary summary;
    ASSERT_EQ(PackBuilder::build(options, summary), "");
    // Only the portrait has a transparent border; the other pictures are opaque to their edges.
    EXPECT_EQ(summary.trimmed, 1u);
    EXPECT_EQ(summary.champions, 9u);
    EXPECT_TRUE(summary.ownBank);
    EXPECT_TRUE(leftBeside().empty());
    for (const char* name :
         {"Main.plist", "Main.png", "Misc.plist", "Misc.png", "bank.json", "contact.png", "report.txt"})
        EXPECT_TRUE(fs::is_regular_file(options.out / name)) << name;

    // The asset directory and the cache's search path are separate settings, and both must name
    // the new pack for the bank and the sheets to come from it.
    engine::setAssetDirectory(options.out.string());
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.setSearchPath(options.out.string());
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist"));
    std::string problem;
    ASSERT_TRUE(QuizBank::loadFromPack(problem)) << problem;
    // Nine champions end at index 10: the last index is not the count.
    EXPECT_EQ(QuizBank::lastChampion(), 10);
    // The trimmed portrait is 109x89 in the sheet, and still 120x100 with its picture where it was.
    const engine::SpriteFrame* portrait = cache.getSpriteFrameByName("C0001.png");
    ASSERT_NE(portrait, nullptr);
    const engine::FrameTexels texels = portrait->texels();
    EXPECT_EQ(texels.originalWidth, 120);
    EXPECT_EQ(texels.originalHeight, 100);
    EXPECT_EQ(texels.width, 109);
    EXPECT_EQ(texels.height, 89);
    // Left at (120 - 109) / 2 + ox = 8, top at (100 - 89) / 2 - oy = 8, as the picture had it.
    EXPECT_EQ(portrait->offset.x, 2.5f);
    // The offset's y points up while picture rows run down. The trimmed part sits 2.5 below the
    // centre, hence the minus: 5.5 + 2.5 = 8 rows from the top.
    EXPECT_EQ(portrait->offset.y, -2.5f);
    EXPECT_EQ(texels.left, 8);
    EXPECT_EQ(texels.top, 8);
}

TEST_F(PackBuilderTest, TheSameSourceGivesTheSameBytesAndAPackOfItsOwnIsReplacedWhole) {
    ASSERT_EQ(build(), "");
    // Keyed by file name, so the order in which the folder is listed does not matter, and a
    // missing, extra or changed file makes the two maps differ.
    std::map<std::string, std::string> first;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.out))
        first[entry.path().filename().string()] = readAll(entry.path());
    // Built again over the pack it wrote: replaced, byte for byte the same, nothing left beside it.
    ASSERT_EQ(build(), "");
    std::map<std::string, std::string> second;
    for (const fs::directory_entry& entry : fs::directory_iterator(options.out))
        second[entry.path().filename().string()] = readAll(entry.path());
    EXPECT_EQ(first, second);
    EXPECT_TRUE(leftBeside().empty());
}

TEST_F(PackBuilderTest, EveryBadPictureBankOrOutIsRefusedWithItsNameAndOutStaysAsItWas) {
    // `damage` spoils a fresh source or OUT, and `line` is how the refusal must begin. It is a
    // beginning only, so a message may go on with details the table does not fix, such as the
    // decoder's reason after "damaged (".
    struct Case {
        std::string what;
        std::function<void()> damage;
        std::string line;
    };
    const fs::path outside = root / "outside.png";
    // The expected lines are put together once, before the loop calls SetUp again. They stay right
    // because SetUp derives the same paths from the same test name each time.
    const std::string art = source.string() + "/";
    const std::vector<Case> cases = {
        {"not a PNG", [&] { std::ofstream(source / "C0002Q.png") << "GIF89a, not at all"; },
         "'" + art + "C0002Q.png': not a PNG picture"},
        {"too large", [&] { writePicture(source / "hint.png", 2049, 16, 0, 9); },
         "'" + art + "hint.png': 2049x16, more than 2048 a side"},
        {"damaged",
         [&] {
             // Read before the file is opened for writing, which empties it. The cut leaves the
             // PNG signature in place, so the picture counts as damaged rather than as no PNG; 30
             // bytes take the 12-byte end chunk and the tail of the chunk before it.
             const std::string bytes = readAll(source / "I0003.png");
             std::ofstream(source / "I0003.png", std::ios::binary) << bytes.substr(0, bytes.size() - 30);
         },
         "'" + art + "I0003.png': damaged ("},
        {"a link out of SOURCE",
         [&] {
             // The target is a sound picture, so where it lies is the only reason to refuse it.
             // The name must be freed first, since a link cannot be made over an existing file.
             writePicture(outside, 8, 8, 0, 1);
             fs::remove(source / "K0002.png");
             fs::create_symlink(outside, source / "K0002.png");
         },
         "'" + art + "K0002.png': a link out of SOURCE"},
        {"a folder", [&] { fs::create_directory(source / "extra.png"); }, "'" + art + "extra.png': not a regular file"},
        {"a pipe", [&] { ::mkfifo((source / "pipe.png").c_str(), 0600); }, "'" + art + "pipe.png': not a regular file"},
        {"not a picture at all", [&] { std::ofstream(source / "notes.txt") << "to do"; },
         "'" + art + "notes.txt': not a PNG picture"},
        {"a bank that fails a check",
         [&] {
             BankTables bank = placeholder::generatedRoster(9, 9);
             // Index 2 is the third champion, which the message calls row 3: rows are counted from
             // 1 there.
             bank.champions[2][ChampionField::kFeaturedKey] = "ult";
             std::ofstream(source / "bank.json", std::ios::binary) << BankFile::encode(bank);
         },
         "'" + art + "bank.json': 'champions' row 3, field 'featuredKey': \"ult\" is not one of"},
        {"a frame with no picture", [&] { fs::remove(source / "C0007R.png"); },
         "'" + art + "bank.json': 'champions' row 7, field 'r': no frame \"C0007R.png\" in '" + source.string() + "'"},
        {"a screen picture missing",
         [&] {
             // Two pictures go, to show that the line names the first and counts both.
             fs::remove(source / "hint.png");
             fs::remove(source / "retry.png");
         },
         "'" + art + "hint.png': missing: the screens show it (2 of 35 screen pictures are missing)"},
        {"an OUT that is not a pack",
         [&] {
             fs::create_directories(options.out);
             std::ofstream(options.out / "keep.txt") << "mine";
         },
         "'" + options.out.string() + "': there already, and not a pack vantrel-pack wrote; choose another OUT"},
        {"an OUT that is a link",
         [&] {
             fs::create_directories(root / "elsewhere");
             fs::create_directory_symlink(root / "elsewhere", options.out);
         },
         "'" + options.out.string() + "': a symbolic link, not a pack folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to undo the previous case's damage, so the cases do not depend on their
        // order. TearDown still runs only once, after the last.
        SetUp();
        c.damage();
        // symlink_status looks at the link itself instead of following it. OUT is there beforehand
        // only in the last two cases; in the others a refusal must not create it.
        const bool outThere = fs::exists(fs::symlink_status(options.out));
        const std::string line = build();
        // rfind from position 0 asks whether the text starts with c.line. A build that wrongly
        // succeeds returns an empty string and fails here too.
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
        EXPECT_EQ(fs::exists(fs::symlink_status(options.out)), outThere);
        if (c.what == "an OUT that is not a pack") {
            EXPECT_EQ(readAll(options.out / "keep.txt"), "mine");
        }
        std::vector<std::string> beside = leftBeside();
        // These two are made by the cases themselves; anything else beside OUT was left by the
        // builder.
        beside.erase(
            std::remove_if(beside.begin(), beside.end(),
                           [](const std::string& name) { return name == "outside.png" || name == "elsewhere"; }),
            beside.end());
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(beside.empty()) << beside.front();
    }
}

// The program's own words: --help, a wrong command line (status 2), a refusal (status 1, one line).
TEST(VantrelPackProgram, SaysHowItIsUsedAndRefusesInOneLine) {
    const fs::path scratch = scratchFolder("vantrel_pack_program");
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // Joined at compile time, so VANTREL_BINARY_DIR has to be a string literal. The program must
    // be built before this test runs.
    const std::string program = VANTREL_BINARY_DIR "/tools/vantrel-pack";
    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {"--help", 0, "Usage: vantrel-pack [--max-sheet 2048|4096] SOURCE OUT"},
        {"", 2, "vantrel-pack: give SOURCE and OUT (see --help)"},
        {"--max-sheet 1000 a b", 2, "vantrel-pack: --max-sheet takes 2048 or 4096, not '1000'"},
        {"--colour red a b", 2, "vantrel-pack: unknown option '--colour' (see --help)"},
        {"/nonexistent/art " + (scratch / "out").string(), 1, "vantrel-pack: '/nonexistent/art': not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const fs::path said = scratch / "said.txt";
        // The file redirection comes first, so that 2>&1 sends the error output into the same
        // file.
        const int status = std::system((program + " " + c.arguments + " > " + said.string() + " 2>&1").c_str());
        // std::system returns a wait status, not the exit code, and WEXITSTATUS means something
        // only after a normal exit. A program the shell cannot find ends with 127 and fails the
        // next check.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string text = readAll(said);
        // Without a newline find gives npos, and substr then takes the whole text.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        // The help may run over several lines; a refusal must be one line with its newline.
        if (c.status != 0) {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
    }
    EXPECT_FALSE(fs::exists(scratch / "out"));
    fs::remove_all(scratch);
}

TEST(SheetWriterTest, PicturesBeyondOneSheetGoToMoreOfTheLargestSideAsked) {
    // This test is outside the fixture, so it starts SDL_image and shuts it down itself.
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0);
    const fs::path directory = scratchFolder("sheet_writer_split");
    fs::remove_all(directory);
    fs::create_directories(directory);
    // Nine 300-pixel pictures fit a 1024 sheet (three shelves of three); twenty need three sheets.
    std::vector<placeholder::SurfacePtr> owned;
    // These entries hold plain pointers into the surfaces that `owned` keeps, so `owned` must
    // outlive them. Its growth moves the owners, not the surfaces.
    std::vector<placeholder::SheetPicture> pictures;
    for (int at = 0; at < 20; ++at) {
        owned.push_back(placeholder::makeSurface(300, 300));
        // One opaque pixel on the diagonal, at a different place in each picture, so no two are
        // alike.
        placeholder::pixelAt(owned.back().get(), at, at)[3] = 255;
        pictures.push_back({"P" + std::to_string(at) + ".png", owned.back().get(), {300, 300, 0, 0}});
    }
    struct Case {
        int maxSide;
        std::vector<std::size_t> frames;
    };
    // At 1024 a sheet takes 3 x 3 = 9 pictures, so twenty go 9, 9 and 2. At 2048 six fit side by
    // side, and one sheet holds them all.
    for (const Case& c : {Case{1024, {9, 9, 2}}, Case{2048, {20}}}) {
        SCOPED_TRACE(c.maxSide);
        std::vector<placeholder::WrittenSheet> written;
        // Both cases write to the same folder under the same name. The checks follow `written`,
        // which is new for each case, so further sheets from the first case are not looked at in
        // the second.
        ASSERT_EQ(placeholder::SheetWriter::write("Main", pictures, c.maxSide, directory, written), "");
        std::vector<std::size_t> frames;
        std::set<std::string> names;
        for (std::size_t at = 0; at < written.size(); ++at) {
            // The first sheet has the bare name and the next ones count from 2: Main, Main2,
            // Main3.
            EXPECT_EQ(written[at].name, at == 0 ? "Main" : "Main" + std::to_string(at + 1));
            EXPECT_LE(std::max(written[at].width, written[at].height), c.maxSide);
            frames.push_back(written[at].frames);
            // Each sheet loads, and the frames of all of them are the pictures, each once.
            engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
            cache.setSearchPath(directory.string());
            ASSERT_TRUE(cache.addSpriteFramesWithFile(written[at].name + ".plist"));
            for (const std::string& name : cache.frameNames())
                names.insert(name);
            // Emptied after each sheet, so frameNames() lists the frames of one sheet at a time.
            cache.removeAll();
        }
        EXPECT_EQ(frames, c.frames);
        // Together with the frame counts, which add up to 20, twenty different names show that no
        // picture is lost or placed twice.
        EXPECT_EQ(names.size(), 20u);
    }
    // A picture larger than a sheet is named.
    owned.push_back(placeholder::makeSurface(2100, 10));
    // Added to the twenty that fit, so one picture that is too wide, 2100 against 2048, is enough
    // for the whole write to be refused.
    pictures.push_back({"wide.png", owned.back().get(), {2100, 10, 0, 0}});
    std::vector<placeholder::WrittenSheet> written;
    EXPECT_EQ(placeholder::SheetWriter::write("Main", pictures, 2048, directory, written),
              "'wide.png' (2100x10) does not fit a 2048x2048 sheet");
    engine::SpriteFrameCache::getInstance().setSearchPath("");
    fs::remove_all(directory);
    IMG_Quit();
}

} // namespace
