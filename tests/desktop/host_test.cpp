// End-to-end tests of the desktop host run as a process, headless: a script's pictures and dumps,
// the defaults, bad arguments and bad script lines, keys and taps reaching the right buttons,
// background and foreground, the seed, where the store goes, and a store that another game or
// program holds.
#include "tests/desktop/host_process.h"

#include "bank/bank_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using hosttest::kHostPath;
using hosttest::ProcessResult;

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }

    std::string path(const std::string& name) const { return scratch.path(name); }

    // The host, headless, with a store of the test's own unless the arguments name one.
    ProcessResult host(std::vector<std::string> arguments, const hosttest::EnvironmentChanges& changes = {},
                       bool ownStore = true) {
        std::vector<std::string> command = {kHostPath, "--headless"};
        if (ownStore) {
            command.push_back("--store");
            command.push_back(path("store.db"));
        }
        command.insert(command.end(), arguments.begin(), arguments.end());
        return hosttest::runProcess(scratch, "host" + std::to_string(++runs), command, changes);
    }

    std::string script(const std::string& text) {
        const std::string file = path("script" + std::to_string(++scripts) + ".txt");
        hosttest::writeFile(file, text);
        return file;
    }

    hosttest::TempDirectory scratch;
    int runs = 0;
    int scripts = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<SDL_Color> probes;
};

// The size of a PNG and its colour near the corners and at the centre; a zero size when unreadable.
Picture readPicture(const std::string& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) return picture;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    // A few pixels in from each corner: the pictures' outlines may leave the very edge uncovered.
    const int in = 4;
    const int points[][2] = {{in, in},
                             {rgba->w - 1 - in, in},
                             {in, rgba->h - 1 - in},
                             {rgba->w - 1 - in, rgba->h - 1 - in},
                             {rgba->w / 2, rgba->h / 2}};
    for (const auto& point : points) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(point[1]) * rgba->pitch;
        const Uint8* pixel = row + static_cast<std::ptrdiff_t>(point[0]) * 4;
        picture.probes.push_back(SDL_Color{pixel[0], pixel[1], pixel[2], pixel[3]});
    }
    SDL_FreeSurface(rgba);
    return picture;
}

bool isWhite(const SDL_Color& color) { return color.r == 255 && color.g == 255 && color.b == 255; }

// The menu on its white layer: the banners cover the four corners, so none of them is white.
void expectMenuPicture(const std::string& file, int width, int height) {
    SCOPED_TRACE(file);
    const Picture picture = readPicture(file);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    ASSERT_EQ(picture.probes.size(), 5u);
    for (std::size_t corner = 0; corner < 4; ++corner)
        EXPECT_FALSE(isWhite(picture.probes[corner])) << "corner " << corner;
}

// In a dump, the type and the world bounds of the node with that name ("" when absent).
struct DumpedNode {
    std::string type;
    std::string bounds;
};

DumpedNode findInDump(const std::string& json, const std::string& name) {
    DumpedNode node;
    const std::size_t at = json.find("\"name\": \"" + name + "\"");
    if (at == std::string::npos) return node;
    const std::size_t typeKey = json.rfind("\"type\": \"", at);
    if (typeKey != std::string::npos) {
        const std::size_t start = typeKey + std::strlen("\"type\": \"");
        node.type = json.substr(start, json.find('"', start) - start);
    }
    const std::size_t boundsKey = json.find("\"bounds\": ", at);
    if (boundsKey != std::string::npos) {
        const std::size_t start = boundsKey + std::strlen("\"bounds\": ");
        node.bounds = json.substr(start, json.find('}', start) + 1 - start);
    }
    return node;
}

// The log lines of the test scene's buttons, in order.
std::vector<std::string> buttonLines(const std::string& logText) {
    std::vector<std::string> result;
    for (const std::string& line : hosttest::lines(logText)) {
        const std::string suffix = " pressed";
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            result.push_back(line);
    }
    return result;
}

// --- Section: pictures and dumps ---

TEST_F(HostTest, ScriptShotAndDumpAndTheExitFilesShowTheMenu) {
    const std::string commands = script("# the menu, half a second in\n"
                                        "\n"
                                        "wait 0.5\n"
                                        "shot " +
                                        path("mid.png") +
                                        "   # now\n"
                                        "dump " +
                                        path("mid.json") + "\n");
    const ProcessResult run =
        host({"--size", "270x480", "--script", commands, "--screenshot", path("end.png"), "--dump", path("end.json")});
    ASSERT_EQ(run.status, 0) << run.err;

    for (const std::string& picture : {path("mid.png"), path("end.png")})
        expectMenuPicture(picture, 270, 480);
    for (const std::string& dump : {path("mid.json"), path("end.json")}) {
        SCOPED_TRACE(dump);
        const std::string json = hosttest::readFile(dump);
        EXPECT_EQ(json.rfind("{\n  \"scene\": {", 0), 0u);
        const DumpedNode layer = findInDump(json, "HelloWorld");
        EXPECT_EQ(layer.type, "ColorLayer");
        EXPECT_EQ(layer.bounds, "{\"x\": 0, \"y\": 0, \"width\": 270, \"height\": 480}");
        EXPECT_EQ(findInDump(json, "MainScene").type, "Layer");
        EXPECT_EQ(findInDump(json, "tapButton").type, "ImageButton");
    }
}

TEST_F(HostTest, WithoutAScriptOneFrameAtTheDefaultSize) {
    const ProcessResult run = host({"--screenshot", path("one.png"), "--log", path("log.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    expectMenuPicture(path("one.png"), 540, 960);
    const std::vector<std::string> logged = hosttest::lines(hosttest::readFile(path("log.txt")));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "width: 540.000000, height: 960.000000"), 1);
}

TEST_F(HostTest, DrawingEveryFrameHeadlessEndsOnTheSamePicture) {
    // The menu a second in, after frames drawn only for the picture or every one of them.
    // Each from a fresh store, so that both show the first launch's introduction.
    const ProcessResult once = host({"--store", path("once.db"), "--size", "270x480", "--seed", "7", "--frames", "60",
                                     "--screenshot", path("once.png")},
                                    {}, false);
    const ProcessResult every = host({"--store", path("every.db"), "--size", "270x480", "--seed", "7", "--frames", "60",
                                      "--draw-every-frame", "--screenshot", path("every.png")},
                                     {}, false);
    ASSERT_EQ(once.status, 0) << once.err;
    ASSERT_EQ(every.status, 0) << every.err;
    expectMenuPicture(path("every.png"), 270, 480);
    EXPECT_TRUE(hosttest::readFile(path("once.png")) == hosttest::readFile(path("every.png")));
}

// --- Section: bad arguments and script lines ---

TEST_F(HostTest, BadArgumentGivesOneLineErrorTheUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "vantrel: unknown option '--bogus'"},
        {{"stray"}, "vantrel: unexpected argument 'stray'"},
        {{"--size"}, "vantrel: option '--size' needs a value"},
        {{"--size", "0x960"}, "vantrel: --size: '0x960'"},
        {{"--size", "540x100000"}, "vantrel: --size: '540x100000'"},
        {{"--size", "540*960"}, "vantrel: --size: '540*960'"},
        {{"--safe-area", "110,63,0"}, "vantrel: --safe-area: '110,63,0' is not TOP,BOTTOM,LEFT,RIGHT"},
        {{"--safe-area", "110,63,0,0,0"}, "vantrel: --safe-area: '110,63,0,0,0'"},
        {{"--safe-area", "110,-63,0,0"}, "vantrel: --safe-area: '110,-63,0,0'"},
        {{"--safe-area", "110,63,,0"}, "vantrel: --safe-area: '110,63,,0'"},
        {{"--safe-area", "1e2,0,0,0"}, "vantrel: --safe-area: '1e2,0,0,0'"},
        {{"--safe-area", "110,63,0,99999"}, "vantrel: --safe-area: '110,63,0,99999'"},
        {{"--safe-area", "500,460,0,0"}, "vantrel: --safe-area: 500,460,0,0 leaves nothing of a 540x960 frame"},
        {{"--safe-area", "0,0,100,0", "--size", "100x200"},
         "vantrel: --safe-area: 0,0,100,0 leaves nothing of a 100x200 frame"},
        {{"--frames", "ten"}, "vantrel: --frames: 'ten'"},
        {{"--frames", "-3"}, "vantrel: --frames: '-3'"},
        {{"--seed", "4294967296"}, "vantrel: --seed: '4294967296'"},
        {{"--assets", path("nowhere")}, "vantrel: --assets: '" + path("nowhere") + "'"},
        {{"--script", path("missing.txt")}, "vantrel: --script: cannot read '" + path("missing.txt") + "'"},
        {{"--log", path("no/such/dir/log.txt")}, "vantrel: --log: cannot open"},
        {{"--test-scene", "maze"}, "vantrel: --test-scene: no test scene 'maze'"},
        {{"--bot", "1.5"}, "vantrel: --bot: '1.5' is not a chance from 0 to 1"},
        {{"--bot", "-0.2"}, "vantrel: --bot: '-0.2'"},
        {{"--bot", "0.5x"}, "vantrel: --bot: '0.5x'"},
        {{"--bot", "nan"}, "vantrel: --bot: 'nan'"},
        {{"--bot", "1", "--bot-runs", "many"}, "vantrel: --bot-runs: 'many'"},
        {{"--bot-runs", "3"}, "vantrel: --bot-runs and --bot-pictures need --bot"},
        {{"--monkey", "0"}, "vantrel: --monkey: '0' is not a whole number from 1"},
        {{"--bot", "1", "--monkey", "10"}, "vantrel: --bot and --monkey cannot play at once"},
        {{"--bot", "1", "--bot-pictures", path("nowhere")}, "vantrel: --bot-pictures: '" + path("nowhere") + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const ProcessResult run = host(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> err = hosttest::lines(run.err);
        ASSERT_GE(err.size(), 2u);
        EXPECT_EQ(err[0].rfind(c.error, 0), 0u) << err[0];
        EXPECT_EQ(err[1].rfind("Usage: vantrel", 0), 0u) << err[1];
        // Nothing started: the store was never opened.
        EXPECT_FALSE(std::filesystem::exists(path("store.db")));
    }
}

TEST_F(HostTest, BadScriptLineStopsTheRunBeforeItStartsWithTheLineNumber) {
    struct Case {
        std::string badLines;
        int line; // counted from the first line, which writes a picture
        std::string error;
    };
    const std::vector<Case> cases = {
        {"bogus 1\n", 2, "unknown command 'bogus'"},
        {"# waiting\n\nwait\n", 4, "'wait' takes SECONDS"},
        {"wait -1\n", 2, "'wait': '-1' is not a number of seconds from 0 to 86400"},
        {"wait soon\n", 2, "'wait': 'soon' is not a number of seconds from 0 to 86400"},
        {"tap 10\n", 2, "'tap' takes X Y"},
        {"down 10 y\n", 2, "'down': 'y' is not a number"},
        {"move 1 2 3\n", 2, "'move' takes X Y"},
        {"press 0\n", 2, "'press': unknown key '0' (1-9, h, escape, background, foreground)"},
        {"wait 1\npress\n", 3, "'press' takes KEY"},
        {"dump\n", 2, "'dump' takes FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string first = path("first.png");
        const std::string commands = script("shot " + first + "\n" + c.badLines);
        const ProcessResult run = host({"--script", commands});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, commands + ":" + std::to_string(c.line) + ": " + c.error + "\n");
        // The script was checked whole first, so its good first line never ran.
        EXPECT_FALSE(std::filesystem::exists(first));
    }
}

TEST_F(HostTest, ShotThatCannotBeWrittenFailsWithItsLine) {
    const std::string commands = script("wait 0.1\nshot " + path("no/such/dir/x.png") + "\n");
    const ProcessResult run = host({"--script", commands});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(commands + ":2: cannot write '" + path("no/such/dir/x.png") + "'"), std::string::npos)
        << run.err;
}

// A file name is the rest of its line: blanks within it are its own, blanks around it and a
// comment after it are not.
TEST_F(HostTest, ScriptFileNamesMayHoldBlanks) {
    std::filesystem::create_directories(path("a folder"));
    struct Case {
        std::string line;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"shot " + path("a folder/a b.png") + "\n", "a folder/a b.png"},
        {"dump   " + path("a folder/two  blanks.json") + "   # and a comment\n", "a folder/two  blanks.json"},
        {"shot\t" + path("a folder/tab\tname.png") + " \r\n", "a folder/tab\tname.png"},
        {"dump " + path("a folder/hash#within.json") + "\n", "a folder/hash#within.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProcessResult run = host({"--script", script("wait 0.1\n" + c.line)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(path(c.file)));
    }
    // Every file asked for, and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("a folder")), {}),
              static_cast<std::ptrdiff_t>(cases.size()));
}

// What a script line held is shown escaped and cut short, so an error line stays one readable line
// whatever bytes the file had.
TEST_F(HostTest, BadScriptTextIsQuotedEscapedAndCutShort) {
    struct Case {
        const char* what;
        std::string line;
        std::string error;
    };
    const std::string huge(5 * 1024 * 1024, 'x');
    const std::vector<Case> cases = {
        {"control bytes", "bo\x01gus\x1b[31m 1\n", "unknown command 'bo\\x01gus\\x1b[31m'"},
        {"a NUL", std::string("wa\0it 1\n", 8), "unknown command 'wa\\x00it'"},
        {"quotes, backslashes and high bytes", "tap 1 \\'\xff\n", "'tap': '\\\\\\'\\xff' is not a number"},
        {"a 5 MB word", huge + "\n",
         "unknown command '" + std::string(40, 'x') + "'... (" + std::to_string(huge.size()) + " bytes)"},
        {"a 5 MB argument", "wait " + huge + "\n",
         "'wait': '" + std::string(40, 'x') + "'... (" + std::to_string(huge.size()) +
             " bytes) is not a number of seconds from 0 to 86400"},
        {"a byte-order mark past the start", "wait 0\n\xEF\xBB\xBFwait 0\n", "unknown command '\\xef\\xbb\\xbfwait'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string commands = script(c.line);
        const ProcessResult run = host({"--script", commands});
        EXPECT_EQ(run.status, 2);
        const int line = c.line.rfind("wait 0\n", 0) == 0 ? 2 : 1;
        EXPECT_EQ(run.err, commands + ":" + std::to_string(line) + ": " + c.error + "\n");
    }
}

TEST_F(HostTest, ScriptMayStartWithAByteOrderMark) {
    const ProcessResult run = host({"--script", script("\xEF\xBB\xBFwait 0.1\nshot " + path("bom.png") + "\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(path("bom.png")));
}

TEST_F(HostTest, ScriptLargerThanAnyTestNeedsIsRefused) {
    const std::string commands = script(std::string(17 * 1024 * 1024, '#'));
    const ProcessResult run = host({"--script", commands});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(hosttest::lines(run.err).at(0), "vantrel: --script: '" + commands + "' is larger than 16 MiB");
}

// A picture that cannot be written fails the run, whether the script or the exit asks for it.
TEST_F(HostTest, PictureThatCannotBeWrittenFailsTheRun) {
    const std::vector<std::vector<std::string>> cases = {
        {"--screenshot", "/dev/full"},
        {"--script", script("shot /dev/full\n")},
        {"--screenshot", path("no/such/dir/x.png")},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[1]);
        const ProcessResult run = host(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot write '"), std::string::npos) << run.err;
    }
    const ProcessResult device = host({"--screenshot", "/dev/full"});
    EXPECT_NE(device.err.find("'/dev/full': it is a character device, not a regular file"), std::string::npos)
        << device.err;
}

// A file-size limit makes the writes fail partway, as a full disk does: no picture or dump is left,
// not even an empty one.
TEST_F(HostTest, PictureOrDumpCutShortByAFullDiskFailsTheRunAndLeavesNoFile) {
    struct Case {
        std::string file;
        std::vector<std::string> arguments;
    };
    // Both well above the limit below: the picture is about 12 KB, the menu's dump as much.
    const std::vector<Case> cases = {
        {"full.png", {"--test-scene", "button", "--size", "1080x1920", "--screenshot", path("full.png")}},
        {"full.json", {"--size", "1080x1920", "--dump", path("full.json")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // In 512-byte blocks for dash, 1024 for bash: below either file either way. Past the limit a
        // write fails with EFBIG instead of the signal ending the process.
        std::vector<std::string> command = {
            "/bin/sh",           "-c",         "trap '' XFSZ; ulimit -f 10; exec \"$0\" \"$@\"",
            hosttest::kHostPath, "--headless", "--store",
            path("store.db")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = hosttest::runProcess(scratch, "full", command);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write '" + path(c.file) + "': " + std::strerror(EFBIG)), std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(path(c.file)));
        for (const auto& entry : std::filesystem::directory_iterator(path("")))
            EXPECT_EQ(entry.path().filename().string().find(c.file), std::string::npos) << entry.path();
    }
}

// A log or a dump that names what is not a regular file stops the run at once, whatever waits at
// the other end: opening a named pipe must never wait for a reader, nor write into one.
TEST_F(HostTest, LogOrDumpThatIsNotARegularFileStopsTheRunBeforeItStarts) {
    const std::string pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    hosttest::writeFile(path("target.txt"), "");
    ASSERT_EQ(::symlink("target.txt", path("link").c_str()), 0);
    struct Case {
        const char* what;
        std::string option;
        std::string file;
        bool reader;
        std::string kind;
    };
    const std::vector<Case> cases = {
        {"a log into a pipe nobody reads", "--log", pipe, false, "a named pipe"},
        {"a log into a pipe with a reader", "--log", pipe, true, "a named pipe"},
        {"a dump into a pipe nobody reads", "--dump", pipe, false, "a named pipe"},
        {"a dump into a pipe with a reader", "--dump", pipe, true, "a named pipe"},
        {"a log through a link", "--log", path("link"), false, "a symbolic link"},
        {"a dump into a folder", "--dump", path(""), false, "a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reader never blocks, and shows whatever reached the pipe.
        const int reader = c.reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const ProcessResult run = host({c.option, c.file, "--frames", "1"});
        std::string piped;
        char buffer[4096];
        for (ssize_t got = 0; reader >= 0 && (got = ::read(reader, buffer, sizeof buffer)) > 0;)
            piped.append(buffer, static_cast<std::size_t>(got));
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(run.status, 2);
        const std::string verb = c.option == "--log" ? "open" : "write";
        EXPECT_EQ(hosttest::lines(run.err).at(0), "vantrel: " + c.option + ": cannot " + verb + " '" + c.file +
                                                      "': it is " + c.kind + ", not a regular file")
            << run.err;
        EXPECT_EQ(piped, "");
        EXPECT_FALSE(std::filesystem::exists(path("store.db")));
    }
    struct stat after {};
    ASSERT_EQ(::lstat(pipe.c_str(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    EXPECT_EQ(hosttest::readFile(path("target.txt")), "");
}

TEST_F(HostTest, HelpAndVersionPrintAndSucceed) {
    const ProcessResult help = host({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vantrel", 0), 0u);
    for (const char* option :
         {"--size WxH", "--assets DIR", "--store FILE", "--seed N", "--headless", "--draw-every-frame", "--frames N",
          "--script FILE", "--screenshot FILE", "--dump FILE", "--log FILE", "--safe-area T,B,L,R", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Starting at a run is for scripts; the window tests' own scenes are the host's business.
    EXPECT_NE(help.out.find("--test-scene game"), std::string::npos);
    EXPECT_EQ(help.out.find("--test-scene button"), std::string::npos);
    EXPECT_EQ(help.out.find("--test-scene services"), std::string::npos);

    const ProcessResult version = host({"--version"});
    EXPECT_EQ(version.status, 0);
    int major = -1;
    int minor = -1;
    int patch = -1;
    char end = 0;
    EXPECT_EQ(std::sscanf(version.out.c_str(), "vantrel %d.%d.%d%c", &major, &minor, &patch, &end), 4) << version.out;
    EXPECT_EQ(end, '\n') << version.out;
    EXPECT_GE(major, 0);
}

// --- Section: keys and touches ---

TEST_F(HostTest, KeysAndTapsReachTheButtonsTheyName) {
    struct Case {
        std::string commands;
        std::vector<std::string> pressed;
    };
    // The test scene at 540x960: the option button (grid position 5) fills the centre, the hint
    // button sits near the bottom, the home button near the top, and the back button is hidden.
    const std::vector<Case> cases = {
        {"press 5\n", {"button pressed"}},
        {"press 4\n", {}},
        {"press h\n", {"hint pressed"}},
        {"press escape\n", {"home pressed"}},
        {"press H\npress 5\n", {"hint pressed", "button pressed"}},
        {"tap 270 480\n", {"button pressed"}},
        {"tap 10 10\n", {}},
        {"tap 270 96\n", {"hint pressed"}},
        // A touch that leaves the button before it lifts does not fire it.
        {"down 270 480\nwait 0.1\nmove 10 10\nup 10 10\nwait 0.1\n", {}},
        // In the background the game sees no frame, so the touch waits for the foreground.
        {"press background\ntap 270 480\nwait 1\n", {}},
        {"press background\ntap 270 480\nwait 1\npress foreground\nwait 0.1\n", {"button pressed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        const std::string log = path("keys" + std::to_string(runs) + ".log");
        const ProcessResult run = host({"--test-scene", "button", "--script", script(c.commands), "--log", log});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(buttonLines(hosttest::readFile(log)), c.pressed);
    }
}

// The stand-ins wired to the game: the services scene opens a banner and offers two extra lives.
TEST_F(HostTest, TheRewardRoadRunsThroughTheStandInsAndItsRewardIsKept) {
    // At 540x960 the offer's Watch button is centred near (165, 370).
    const std::string log = path("reward.log");
    const ProcessResult accepted =
        host({"--test-scene", "services", "--script",
              script("tap 165 370\nwait 3.5\ndump " + path("after.json") + "\n"), "--log", log});
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    const std::string after = hosttest::readFile(path("after.json"));
    EXPECT_EQ(findInDump(after, "rewardPopUp").type, "");
    EXPECT_EQ(findInDump(after, "rewardedVideo").type, "");
    EXPECT_EQ(findInDump(after, "banner").type, "OverlayPanel");
    EXPECT_NE(after.find("You have been awarded 2 extra lives"), std::string::npos);
    EXPECT_NE(hosttest::readFile(log).find("Show rew video for the currency of 1"), std::string::npos);

    // The next offer reads the stored reward back; Escape declines it.
    const std::string second = path("second.log");
    const ProcessResult declined =
        host({"--test-scene", "services", "--script",
              script("dump " + path("offer.json") + "\npress escape\nwait 0.1\n"), "--log", second});
    ASSERT_EQ(declined.status, 0) << declined.err;
    // The lives already wait: the offer says so, once.
    const std::string offer = hosttest::readFile(path("offer.json"));
    EXPECT_NE(offer.find("Already waiting for your next run:"), std::string::npos);
    EXPECT_NE(offer.find("\"2 extra lives\""), std::string::npos);
    EXPECT_EQ(offer.find("Waiting for your next run: 2 extra lives"), std::string::npos);
    EXPECT_NE(hosttest::readFile(second).find("vantrel: reward pop-up declined"), std::string::npos);
}

TEST_F(HostTest, BackgroundAndForegroundAreLoggedOnceEach) {
    const std::string log = path("log.txt");
    const ProcessResult run = host({"--script",
                                    script("press background\npress background\nwait 0.5\n"
                                           "press foreground\npress foreground\n"),
                                    "--log", log});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> logged = hosttest::lines(hosttest::readFile(log));
    std::vector<std::string> changes;
    for (const std::string& line : logged)
        if (line == "vantrel: background" || line == "vantrel: foreground") changes.push_back(line);
    EXPECT_EQ(changes, (std::vector<std::string>{"vantrel: background", "vantrel: foreground"}));
}

// --- Section: the store page's opener ---

// Through the menu's more-games panel to its first install button, then a dump; the store at
// `store` was launched before, so no introduction covers the menu. At 540x960 the more-games
// button sits at (472, 40) and the first install button at (431, 560).
std::string openFirstStorePage(const std::string& dump) {
    return "wait 0.5\ntap 472 40\nwait 1.2\ntap 431 560\nwait 0.2\ndump " + dump + "\n";
}

// The descriptors open in this process that a child would inherit: what the host inherits from the
// test, and so is no descriptor of the game's.
std::vector<int> inheritableDescriptors() {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) found.push_back(fd);
    }
    return found;
}

TEST_F(HostTest, TheStorePageOpenerGetsNoDescriptorOfTheGameAndItsFailureIsShown) {
    ASSERT_EQ(host({"--frames", "1"}).status, 0);
    // An opener that lists its descriptors (ls's own look at the list aside), then one that makes
    // noise on both streams and fails, as xdg-open does without a browser.
    const std::string listing = path("descriptors.txt");
    const std::string lister = path("lister.sh");
    hosttest::writeFile(lister, "#!/bin/sh\nexec ls -l /proc/self/fd/ > '" + listing + "'\n");
    const std::string failing = path("failing.sh");
    hosttest::writeFile(failing, "#!/bin/sh\necho opener-noise; echo opener-noise >&2; exit 4\n");
    ASSERT_EQ(::chmod(lister.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(failing.c_str(), 0700), 0);

    const ProcessResult listed =
        host({"--log", path("log.txt"), "--script", script(openFirstStorePage(path("a.json")))},
             {{"VANTREL_URL_OPENER", lister}});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(hosttest::readFile(path("a.json")).find("\"text\": \"Opening the store page\""), std::string::npos);
    const std::vector<int> inherited = inheritableDescriptors();
    int seen = 0;
    for (const std::string& line : hosttest::lines(hosttest::readFile(listing))) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        ++seen;
        const std::size_t space = line.rfind(' ', arrow - 1);
        const int fd = std::atoi(line.substr(space + 1, arrow - space - 1).c_str());
        const std::string target = line.substr(arrow + 4);
        if (fd <= 2 || target.rfind("/proc/", 0) == 0) continue;
        if (std::find(inherited.begin(), inherited.end(), fd) != inherited.end()) continue;
        ADD_FAILURE() << "the opener inherited the game's descriptor " << fd << " (" << target << ")";
    }
    EXPECT_GE(seen, 3) << hosttest::readFile(listing);

    const ProcessResult failed =
        host({"--script", script(openFirstStorePage(path("b.json")))}, {{"VANTREL_URL_OPENER", failing}});
    ASSERT_EQ(failed.status, 0) << failed.err;
    const std::string dump = hosttest::readFile(path("b.json"));
    EXPECT_NE(dump.find("\"text\": \"The store page cannot be opened\""), std::string::npos);
    EXPECT_EQ(dump.find("Opening the store page"), std::string::npos);
    EXPECT_NE(failed.err.find("vantrel: the URL opener did not open https://"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(": it exited with status 4"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.out.find("opener-noise"), std::string::npos) << failed.out;
    EXPECT_EQ(failed.err.find("opener-noise"), std::string::npos) << failed.err;
}

// --- Section: the asset pack ---

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The signature and header chunk of a PNG of that size, and nothing more.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
}

// A pack that cannot give the game its sheets, their pictures or its font stops the run before it
// starts, naming the file; a pack that only lost a frame, or has no font of its own, plays on.
TEST_F(HostTest, BrokenAssetPackStopsTheRunNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& pack)> damage;
        int status;
        std::string error; // the start of the first line of standard error, or a log line when status is 0
    };
    const std::string pack = path("pack");
    const std::string font = pack + "/fonts/Marker Felt.ttf";
    const auto write = [](const std::string& file, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        hosttest::writeFile(file, text);
    };
    // A copy of the pack's own picture outside it.
    const std::string outside = path("outside/Main.png");
    std::filesystem::create_directories(path("outside"));
    std::filesystem::copy_file(VANTREL_BINARY_DIR "/assets/Main.png", outside,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string mainSheet = hosttest::readFile(VANTREL_BINARY_DIR "/assets/Main.plist");
    const std::size_t pictureAt = mainSheet.find("<string>Main.png</string>", mainSheet.find("<key>textureFileName"));
    ASSERT_NE(pictureAt, std::string::npos);
    const auto namePicture = [&mainSheet, pictureAt](const std::string& dir, const std::string& name) {
        std::string sheet = mainSheet;
        sheet.replace(pictureAt, std::strlen("<string>Main.png</string>"), "<string>" + name + "</string>");
        hosttest::writeFile(dir + "/Main.plist", sheet);
    };
    const std::string pictureLine = std::to_string(
        1 + std::count(mainSheet.begin(), mainSheet.begin() + static_cast<std::ptrdiff_t>(pictureAt), '\n'));
    const auto pictureNameProblem = [&](const std::string& name, const std::string& what) {
        return "vantrel: assets: '" + pack + "/Main.plist': line " + pictureLine +
               ": metadata, key 'textureFileName': '" + name + "' " + what;
    };
    const std::vector<Case> cases = {
        {"no sheets at all",
         [](const std::string& dir) {
             std::filesystem::remove(dir + "/Main.plist");
             std::filesystem::remove(dir + "/Misc.plist");
         },
         2, "vantrel: assets: '" + pack + "/Main.plist': No such file or directory"},
        {"no second sheet", [](const std::string& dir) { std::filesystem::remove(dir + "/Misc.plist"); }, 2,
         "vantrel: assets: '" + pack + "/Misc.plist': No such file or directory"},
        {"a sheet that is not a property list",
         [write](const std::string& dir) { write(dir + "/Misc.plist", "PNG? no, just text"); }, 2,
         "vantrel: assets: '" + pack + "/Misc.plist': line 1: not a property list"},
        {"a sheet of an unknown format",
         [](const std::string& dir) {
             const std::string sheet = hosttest::readFile(dir + "/Main.plist");
             hosttest::writeFile(dir + "/Main.plist",
                                 replaced(sheet, "<key>format</key>\n            <integer>2</integer>",
                                          "<key>format</key><integer>9</integer>"));
         },
         2, "vantrel: assets: '" + pack + "/Main.plist': line "},
        {"a sheet's picture missing", [](const std::string& dir) { std::filesystem::remove(dir + "/Main.png"); }, 2,
         "vantrel: assets: '" + pack + "/Main.png', the picture of Main.plist: "},
        {"a sheet's picture that is not one",
         [write](const std::string& dir) { write(dir + "/Misc.png", std::string(2000, '\x42')); }, 2,
         "vantrel: assets: '" + pack + "/Misc.png', the picture of Misc.plist: "},
        // Forms SDL_image would decode, at whatever size they declare, if the check asked it to.
        {"a sheet's picture that is drawing markup",
         [write](const std::string& dir) {
             write(dir + "/Main.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22000\" height=\"22000\">"
                                      "<rect width=\"9\" height=\"9\"/></svg>");
         },
         2, "vantrel: assets: '" + pack + "/Main.png', the picture of Main.plist: not a PNG picture"},
        {"a sheet's picture that is a JPEG",
         [write](const std::string& dir) {
             write(dir + "/Misc.png", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01", 18));
         },
         2, "vantrel: assets: '" + pack + "/Misc.png', the picture of Misc.plist: not a PNG picture"},
        // Only the header: the pixels are never needed to refuse it.
        {"a sheet's picture wider than is drawn",
         [write](const std::string& dir) { write(dir + "/Main.png", pngHeader(9000, 16)); }, 2,
         "vantrel: assets: '" + pack + "/Main.png', the picture of Main.plist: 9000x16, more than 8192 a side"},
        // Each picture outside the pack is a real one, which the game could draw if it followed the name.
        {"a sheet's picture named above the pack",
         [namePicture](const std::string& dir) { namePicture(dir, "../outside/Main.png"); }, 2,
         pictureNameProblem("../outside/Main.png", "climbs out of its folder")},
        {"a sheet's picture named by an absolute path",
         [namePicture, outside](const std::string& dir) { namePicture(dir, outside); }, 2,
         pictureNameProblem(outside, "is an absolute path")},
        {"a sheet's picture that links out of the pack",
         [outside](const std::string& dir) {
             std::filesystem::remove(dir + "/Main.png");
             std::filesystem::create_symlink(outside, dir + "/Main.png");
         },
         2, pictureNameProblem("Main.png", "leads out of its folder through a symbolic link")},
        {"a font that is not a font", [write, font](const std::string&) { write(font, std::string(5000, '\x17')); }, 2,
         "vantrel: assets: '" + font + "': "},
        {"an empty font", [write, font](const std::string&) { write(font, ""); }, 2,
         "vantrel: assets: '" + font + "': "},
        {"a font of its own",
         [font](const std::string&) {
             std::filesystem::create_directories(std::filesystem::path(font).parent_path());
             std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
         },
         0, ""},
        {"a sheet's picture that links inside the pack",
         [](const std::string& dir) {
             std::filesystem::create_directory(dir + "/art");
             std::filesystem::rename(dir + "/Main.png", dir + "/art/Main.png");
             std::filesystem::create_symlink("art/Main.png", dir + "/Main.png");
         },
         0, ""},
        {"one bad frame",
         [](const std::string& dir) {
             const std::string sheet = hosttest::readFile(dir + "/Main.plist");
             hosttest::writeFile(dir + "/Main.plist",
                                 replaced(sheet, "<string>{{342,1710},{64,64}}</string>", "<string>{{342}}</string>"));
         },
         0, "frame '1011.png', key 'frame'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(pack);
        std::filesystem::copy(VANTREL_BINARY_DIR "/assets", pack, std::filesystem::copy_options::recursive);
        c.damage(pack);
        const ProcessResult run = host({"--assets", pack, "--frames", "1"});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            ASSERT_FALSE(run.err.empty());
            const std::string last = hosttest::lines(run.err).back();
            EXPECT_EQ(last.rfind(c.error, 0), 0u) << run.err;
            // One line says it all: no usage text, and a reason follows the file.
            if (c.error.ends_with(": ")) {
                EXPECT_GT(last.size(), c.error.size()) << last;
            }
            EXPECT_EQ(run.err.find("Usage:"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(path("store.db")));
        } else {
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        }
    }
}

// A pack's own bank is asked about instead of the built-in tables; one that fails a check stops
// the run before it starts, with one line naming the file, the row and the field.
TEST_F(HostTest, APacksBankIsPlayedOrRefusedWithOneLine) {
    const std::string pack = path("bank_pack");
    BankTables renamed = BankFile::builtInTables();
    for (std::size_t at = 0; at < renamed.champions.size(); ++at) {
        renamed.champions[at][ChampionField::kName] = "Pack champion " + std::to_string(at + 1);
        renamed.champions[at][ChampionField::kFeaturedAbility] = "Pack ability " + std::to_string(at + 1);
    }
    for (std::size_t at = 0; at < renamed.items.size(); ++at)
        renamed.items[at][ItemField::kName] = "Pack item " + std::to_string(at + 1);
    BankTables repeated = renamed;
    repeated.champions[5][ChampionField::kQFrame] = repeated.champions[1][ChampionField::kQFrame];
    BankTables unknownFrame = renamed;
    unknownFrame.champions[0][ChampionField::kRFrame] = "AatroxR2.png";
    struct Case {
        const char* what;
        std::string bank;
        int status;
        std::string error; // the whole line on standard error, or what the dump shows
    };
    const std::vector<Case> cases = {
        {"a bank of its own", BankFile::encode(renamed), 0, "\"Pack "},
        {"a Q icon twice", BankFile::encode(repeated), 2,
         "vantrel: bank: '" + pack +
             "/bank.json': 'champions' row 6, field 'q': \"RekSaiQ.png\" is also the Q icon "
             "of row 2"},
        {"a frame the sheets lack", BankFile::encode(unknownFrame), 2,
         "vantrel: bank: '" + pack +
             "/bank.json': 'champions' row 1, field 'r': no frame \"AatroxR2.png\" in the "
             "pack's sheets"},
        {"not JSON", "{\"champions\": [}", 2,
         "vantrel: bank: '" + pack +
             "/bank.json': line 1: not JSON (syntax error while parsing value - unexpected "
             "'}'; expected '[', '{', or a literal)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(pack);
        std::filesystem::copy(VANTREL_BINARY_DIR "/assets", pack, std::filesystem::copy_options::recursive);
        hosttest::writeFile(pack + "/bank.json", c.bank);
        const std::string dump = path("bank_pack.json");
        std::filesystem::remove(dump);
        const ProcessResult run =
            host({"--assets", pack, "--test-scene", "game", "--seed", "4", "--frames", "40", "--dump", dump});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            ASSERT_FALSE(run.err.empty());
            EXPECT_EQ(hosttest::lines(run.err).back(), c.error);
            EXPECT_FALSE(std::filesystem::exists(dump));
        } else {
            EXPECT_NE(hosttest::readFile(dump).find(c.error), std::string::npos);
        }
    }
}

// The further sheets a pack names in its manifest are checked as Main and Misc are.
TEST_F(HostTest, APacksFurtherSheetsMustAllLoad) {
    const std::string pack = path("manifest_pack");
    struct Case {
        const char* what;
        std::string manifest;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a sheet that is not there", "vantrel-sheets 1\nMain9.plist\n",
         "vantrel: assets: '" + pack + "/Main9.plist': No such file or directory"},
        {"not a manifest", "Main9.plist\n",
         "vantrel: assets: '" + pack +
             "/Sheets.txt': line 1: not a sheet manifest (its first line is not "
             "\"vantrel-sheets 1\")"},
        {"a sheet out of the pack", "vantrel-sheets 1\n../Main.plist\n",
         "vantrel: assets: '" + pack +
             "/Sheets.txt': line 2: not a sheet's file name (letters, digits, '_', '-' and '.' only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(pack);
        std::filesystem::copy(VANTREL_BINARY_DIR "/assets", pack, std::filesystem::copy_options::recursive);
        hosttest::writeFile(pack + "/Sheets.txt", c.manifest);
        const ProcessResult run = host({"--assets", pack, "--frames", "1"});
        EXPECT_EQ(run.status, 2) << run.err;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(hosttest::lines(run.err).back(), c.error);
    }
}

// Keeps a named pipe from holding up whoever opens it to read: until the watch ends, each reader
// that comes is met by a writer that leaves at once, so its read sees the end of the pipe instead
// of waiting for ever. A test that must never open the pipe then fails, quickly, rather than hangs.
class PipeWatch {
public:
    explicit PipeWatch(std::string fifo) : pipe(std::move(fifo)), watcher([this] { watch(); }) {}
    ~PipeWatch() {
        done = true;
        watcher.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    // Whether anything opened the pipe to read it.
    bool opened() const { return readerCame; }

private:
    void watch() {
        while (!done) {
            // Without a reader this fails at once (ENXIO); with one, it lets the reader go on.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                readerCame = true;
                ::close(writer);
            }
            std::this_thread::yield();
        }
    }

    std::string pipe;
    std::atomic<bool> done{false};
    std::atomic<bool> readerCame{false};
    std::thread watcher;
};

// A picture that is a named pipe would hold the start-up check for ever; the asset reader looks
// before it opens, so the run stops at once, naming the file, and the pipe is never opened.
TEST_F(HostTest, ASheetPictureThatIsANamedPipeStopsTheRunWithoutOpeningIt) {
    const std::string pack = path("pack");
    std::filesystem::copy(VANTREL_BINARY_DIR "/assets", pack, std::filesystem::copy_options::recursive);
    std::filesystem::remove(pack + "/Misc.png");
    ASSERT_EQ(::mkfifo((pack + "/Misc.png").c_str(), 0600), 0);
    PipeWatch watch(pack + "/Misc.png");
    const ProcessResult run = host({"--assets", pack, "--frames", "1"});
    EXPECT_FALSE(watch.opened());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "vantrel: assets: '" + pack + "/Misc.png', the picture of Misc.plist: not a regular file\n");
}

// --- Section: the road of a run ---

// The quoted text of the first label whose text starts with `prefix` ("" when none).
std::string labelText(const std::string& json, const std::string& prefix) {
    const std::string key = "\"text\": \"" + prefix;
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = at + std::strlen("\"text\": \"");
    return json.substr(start, json.find('"', start) - start);
}

TEST_F(HostTest, FromAFreshStoreTheIntroductionARunHomeAndTheNewBests) {
    // At 540x960 (scale 1536/540) the introduction's start button sits at (270, 372); y 200 is
    // empty screen. Five hints (the first launch's gift) answer five questions; then the keypad
    // loses the three lives; Escape presses the game-over panel's home button.
    std::string commands = "wait 0.3\ndump " + path("intro.json") + "\ntap 270 372\nwait 0.3\ndump " +
                           path("menu.json") + "\ntap 270 200\nwait 0.6\n";
    for (int hint = 0; hint < 5; ++hint)
        commands += "press h\nwait 0.3\n";
    for (int round = 0; round < 6; ++round)
        for (int key = 1; key <= 9; ++key)
            commands += "press " + std::to_string(key) + "\nwait 0.1\n";
    commands += "wait 2\ndump " + path("over.json") + "\npress escape\nwait 0.25\ndump " + path("entry.json") +
                "\nwait 1\ndump " + path("home.json") + "\n";
    const std::string log = path("road.log");
    const ProcessResult first = host({"--seed", "5", "--script", script(commands), "--log", log});
    ASSERT_EQ(first.status, 0) << first.err;

    const std::string intro = hosttest::readFile(path("intro.json"));
    EXPECT_EQ(findInDump(intro, "FirstTimeScene").type, "Layer");
    EXPECT_EQ(findInDump(intro, "letsStartButton").bounds,
              "{\"x\": 199.688, \"y\": 343.77, \"width\": 140.625, \"height\": 56.25}");
    // Dismissed: gone after its fade, and the tap that followed started the run.
    EXPECT_EQ(findInDump(hosttest::readFile(path("menu.json")), "FirstTimeScene").type, "");

    const std::string over = hosttest::readFile(path("over.json"));
    ASSERT_EQ(findInDump(over, "GameOver").type, "Layer");
    const std::string score = labelText(over, "Score: ");
    ASSERT_NE(score, "");
    ASSERT_NE(score, "Score: 0");

    // A menu after a game-over panel comes in: the bottom banner still below the screen's edge.
    const std::string entry = hosttest::readFile(path("entry.json"));
    EXPECT_EQ(findInDump(entry, "MainScene").type, "Layer");
    EXPECT_EQ(findInDump(entry, "mainBot").bounds.rfind("{\"x\": 0, \"y\": -", 0), 0u)
        << findInDump(entry, "mainBot").bounds;
    const std::string home = hosttest::readFile(path("home.json"));
    EXPECT_EQ(findInDump(home, "mainBot").bounds.rfind("{\"x\": 0, \"y\": 0,", 0), 0u)
        << findInDump(home, "mainBot").bounds;
    EXPECT_EQ(findInDump(home, "GameOver").type, "");
    EXPECT_EQ(findInDump(home, "MainScene").type, "Layer");
    EXPECT_EQ(findInDump(home, "FirstTimeScene").type, "");
    EXPECT_EQ(labelText(home, "High Score: "), "High Score: " + score.substr(std::strlen("Score: ")));
    EXPECT_EQ(labelText(home, "Max Row: "), "Max Row: 1");
    const std::vector<std::string> logged = hosttest::lines(hosttest::readFile(log));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "In HUD GAMEOVER"), 1);

    // The same store again: no introduction, and a tap on empty screen starts a run at once.
    const ProcessResult second = host({"--script", script("wait 0.3\ndump " + path("second.json") +
                                                          "\ntap 270 200\nwait 0.6\ndump " + path("run.json") + "\n")});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string again = hosttest::readFile(path("second.json"));
    EXPECT_EQ(findInDump(again, "MainScene").type, "Layer");
    EXPECT_EQ(findInDump(again, "FirstTimeScene").type, "");
    EXPECT_EQ(labelText(again, "High Score: "), "High Score: " + score.substr(std::strlen("Score: ")));
    EXPECT_EQ(findInDump(hosttest::readFile(path("run.json")), "GameScene").type, "ColorLayer");
}

TEST_F(HostTest, EscapeOnTheMenuPressesBackOnlyWithAPanelOpen) {
    // Launched before, so no introduction. The free-stuff button sits at (202, 39) at 540x960.
    const ProcessResult launched = host({"--frames", "1"});
    ASSERT_EQ(launched.status, 0) << launched.err;
    const ProcessResult run =
        host({"--script", script("press escape\nwait 1\ndump " + path("menu.json") + "\ntap 202 39\nwait 1.2\ndump " +
                                 path("panel.json") + "\npress escape\nwait 1.2\ndump " + path("back.json") + "\n")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Escape on the menu left it as it was: no run started.
    const std::string menu = hosttest::readFile(path("menu.json"));
    EXPECT_EQ(findInDump(menu, "MainScene").type, "Layer");
    EXPECT_EQ(findInDump(menu, "GameScene").type, "");
    EXPECT_EQ(findInDump(hosttest::readFile(path("panel.json")), "livesButton").type, "ImageButton");
    const std::string back = hosttest::readFile(path("back.json"));
    EXPECT_EQ(findInDump(back, "livesButton").type, "");
    EXPECT_EQ(findInDump(back, "MainScene").type, "Layer");
    EXPECT_EQ(findInDump(back, "GameScene").type, "");
}

// --- Section: seed and store ---

// Escape closes the stand-ins' pop-up while a finger is held on its Watch button: the held touch
// neither swallows back nor is ended by it, and let go afterwards it plays no video. The free-stuff
// button sits at (202, 39) at 540x960, its lives button at (431, 685), the pop-up's Watch at
// (165, 369).
TEST_F(HostTest, EscapeClosesThePopUpWhileAFingerIsHeldOnIt) {
    const ProcessResult launched = host({"--frames", "1"});
    ASSERT_EQ(launched.status, 0) << launched.err;
    const ProcessResult run =
        host({"--script", script("tap 202 39\nwait 1.2\ntap 431 685\nwait 1\ndump " + path("popup.json") +
                                 "\ndown 165 369\npress escape\ndump " + path("back.json") +
                                 "\nup 165 369\nwait 1\ndump " + path("after.json") + "\n")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(findInDump(hosttest::readFile(path("popup.json")), "acceptButton").type, "ImageButton");
    EXPECT_EQ(findInDump(hosttest::readFile(path("back.json")), "rewardPopUp").type, "")
        << "back waited for the finger";
    const std::string after = hosttest::readFile(path("after.json"));
    EXPECT_EQ(findInDump(after, "rewardPopUp").type, "");
    EXPECT_EQ(findInDump(after, "rewardedVideo").type, "") << "the held Watch, let go, played a video";
}

TEST_F(HostTest, TheSameSeedRepeatsBothGenerators) {
    const auto draws = [this](const std::string& seed) {
        const std::string log = path("seed" + std::to_string(runs) + ".log");
        const ProcessResult run = host({"--test-scene", "button", "--seed", seed, "--frames", "0", "--log", log});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& line : hosttest::lines(hosttest::readFile(log)))
            if (line.rfind("button scene: ", 0) == 0) return line;
        return std::string();
    };
    const std::string first = draws("7");
    ASSERT_NE(first, "");
    EXPECT_EQ(draws("7"), first);
    const std::string other = draws("8");
    ASSERT_NE(other, "");
    // Each generator changes with the seed, not just one of them.
    // (std::regex is avoided here: GCC 12 warns inside it under the sanitizers.)
    long long a[2] = {-1, -1};
    long long b[2] = {-1, -1};
    ASSERT_EQ(std::sscanf(first.c_str(), "button scene: engine random %lld, rand %lld", &a[0], &a[1]), 2) << first;
    ASSERT_EQ(std::sscanf(other.c_str(), "button scene: engine random %lld, rand %lld", &b[0], &b[1]), 2) << other;
    EXPECT_NE(a[0], b[0]);
    EXPECT_NE(a[1], b[1]);
}

TEST_F(HostTest, StoreGoesWhereTheOptionOrEnvironmentSays) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        hosttest::EnvironmentChanges environment;
        std::string expected;
    };
    const std::string explicitStore = path("explicit/store.db");
    const std::string xdg = path("xdg");
    const std::string home = path("home");
    const std::vector<Case> cases = {
        {"--store first",
         {"--store", path("flag/store.db")},
         {{"VANTREL_STORE", explicitStore}, {"XDG_DATA_HOME", xdg}, {"HOME", home}},
         path("flag/store.db")},
        {"then VANTREL_STORE",
         {},
         {{"VANTREL_STORE", explicitStore}, {"XDG_DATA_HOME", xdg}, {"HOME", home}},
         explicitStore},
        {"then XDG_DATA_HOME",
         {},
         {{"VANTREL_STORE", std::nullopt}, {"XDG_DATA_HOME", xdg}, {"HOME", home}},
         xdg + "/vantrel/store.db"},
        {"then HOME",
         {},
         {{"VANTREL_STORE", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", home}},
         home + "/.local/share/vantrel/store.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path("flag"));
        std::filesystem::remove_all(path("explicit"));
        std::filesystem::remove_all(xdg);
        std::filesystem::remove_all(home);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--frames", "0"});
        const ProcessResult run = host(arguments, c.environment, false);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(c.expected));
        // Only that one store was made.
        int stores = 0;
        for (const std::string& candidate :
             {path("flag/store.db"), explicitStore, xdg + "/vantrel/store.db", home + "/.local/share/vantrel/store.db"})
            stores += std::filesystem::exists(candidate) ? 1 : 0;
        EXPECT_EQ(stores, 1);
    }
}

// With no variable naming a place, the store would land under whatever folder the game started
// in, unseen: the host refuses to start and says what to set.
TEST_F(HostTest, WithNoPlaceForTheStoreTheHostRefusesToStartAndSaysWhatToSet) {
    const std::vector<std::pair<const char*, hosttest::EnvironmentChanges>> cases = {
        {"all unset", {{"VANTREL_STORE", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}}},
        {"empty", {{"VANTREL_STORE", ""}, {"XDG_DATA_HOME", ""}, {"HOME", ""}}},
        {"relative", {{"VANTREL_STORE", std::nullopt}, {"XDG_DATA_HOME", "data"}, {"HOME", "home"}}},
    };
    const std::string here = path("here");
    ASSERT_TRUE(std::filesystem::create_directories(here));
    for (const auto& [what, environment] : cases) {
        SCOPED_TRACE(what);
        // Started inside `here`, which must stay empty.
        const ProcessResult refused =
            hosttest::runProcess(scratch, std::string("nowhere-") + what,
                                 {"env", "-C", here, kHostPath, "--headless", "--frames", "0"}, environment);
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find("no place for the store"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--store FILE or VANTREL_STORE"), std::string::npos) << refused.err;
        EXPECT_TRUE(std::filesystem::is_empty(here));
        // Named on the command line, it starts.
        const ProcessResult named = hosttest::runProcess(
            scratch, std::string("named-") + what,
            {"env", "-C", here, kHostPath, "--headless", "--frames", "0", "--store", path("named.db")}, environment);
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_TRUE(std::filesystem::exists(path("named.db")));
        EXPECT_TRUE(std::filesystem::is_empty(here));
    }
}

// The store refuses anything but a regular file of its own, and the host stops before it starts.
TEST_F(HostTest, StorePathThatIsNotAFileStopsTheRunAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make; // false: cannot be made here
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"a shared folder",
         [](const std::string& store) {
             return ::mkdir(store.c_str(), 0755) == 0 && ::chmod(store.c_str(), 01777) == 0;
         },
         "a directory"},
        {"a device",
         [](const std::string& store) { return ::mknod(store.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "a character device"},
        {"a link",
         [this](const std::string& store) {
             hosttest::writeFile(path("target.db"), "not a store");
             return ::chmod(path("target.db").c_str(), 0644) == 0 && ::symlink("target.db", store.c_str()) == 0;
         },
         "a symbolic link"},
    };
    const mode_t previousMask = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string store = path("odd" + std::to_string(runs));
        if (!c.make(store)) {
            std::printf("[ SKIPPED  ] %s: cannot be made here\n", c.what);
            continue;
        }
        struct stat before {};
        struct stat targetBefore {};
        ASSERT_EQ(::lstat(store.c_str(), &before), 0);
        ::stat(store.c_str(), &targetBefore);
        const auto entriesBefore = std::distance(std::filesystem::directory_iterator(path("")), {});

        const ProcessResult run = host({"--store", store, "--frames", "0"}, {}, false);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(hosttest::lines(run.err).at(0).rfind("vantrel: store: " + store + " is " + c.kind, 0), 0u) << run.err;
        struct stat after {};
        struct stat targetAfter {};
        ASSERT_EQ(::lstat(store.c_str(), &after), 0);
        ::stat(store.c_str(), &targetAfter);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(targetAfter.st_mode, targetBefore.st_mode);
        // Two more names: the run's output files, and no journal beside the path.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), entriesBefore + 2);
        EXPECT_FALSE(std::filesystem::exists(store + "-journal"));
    }
    ::umask(previousMask);
}

// --- Section: a store in use ---

// A second game on a store in use would play, and count, the same progress again: it stops at once
// and names the game that holds it. The lock goes with the holder.
TEST_F(HostTest, ASecondGameOnAStoreInUseSaysSoAndStops) {
    const std::string lockPath = path("store.db-lock");
    const int holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(holder, "4242\n", 5), 5);
    const ProcessResult second = host({"--frames", "1"});
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_EQ(hosttest::lines(second.err).at(0), "vantrel: store: " + path("store.db") +
                                                     " is in use by another game (process 4242); it is not "
                                                     "played twice at once");
    EXPECT_FALSE(std::filesystem::exists(path("store.db")));
    ::close(holder);

    // Once it is free the game starts, and holds it meanwhile under its own process id.
    const ProcessResult alone = host({"--frames", "1"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(path("store.db")));
    const std::string written = hosttest::readFile(lockPath);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(written.find_first_not_of("0123456789\n"), std::string::npos) << written;

    // A lock file's name that holds something else is left as it is, and nothing starts.
    std::filesystem::remove(lockPath);
    hosttest::writeFile(path("elsewhere"), "not ours");
    ASSERT_EQ(::symlink("elsewhere", lockPath.c_str()), 0);
    const ProcessResult linked = host({"--frames", "1"});
    EXPECT_EQ(linked.status, 2);
    EXPECT_NE(linked.err.find(lockPath + " is a symbolic link, not the store's lock file"), std::string::npos)
        << linked.err;
    EXPECT_EQ(hosttest::readFile(path("elsewhere")), "not ours");
}

// A store that another program keeps locked is waited for, saying so, and then the game stops
// with status 2: it never plays an empty profile that nothing keeps.
TEST_F(HostTest, AStoreLockedByAnotherProgramIsWaitedForThenTheGameStops) {
    const ProcessResult first = host({"--frames", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path("store.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProcessResult locked = host({"--frames", "1", "--dump", path("locked.json")});
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(locked.status, 2) << locked.err;
    EXPECT_NE(locked.err.find(path("store.db") + " is locked by another program; waiting up to 8 s for it"),
              std::string::npos)
        << locked.err;
    EXPECT_NE(locked.err.find("vantrel: store: " + path("store.db") +
                              " is locked by another program; the game does not start"),
              std::string::npos)
        << locked.err;
    // Nothing was played: no introduction, no dump.
    EXPECT_FALSE(std::filesystem::exists(path("locked.json")));
}

} // namespace
