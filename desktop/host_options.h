// The desktop host's command line: what each option sets, the checks that turn a bad argument into
// a one-line reason, the usage text and where the store lives when no option says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostOptions {
    // The largest side a frame may have; more is a typing mistake, not a screen.
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxFrames = 1000000000;

    int width = 540;
    int height = 960;
    // --safe-area: how far the system's bars and cut-outs reach in from each edge, in pixels, as a
    // phone's host reports them; checked against --size, so that some of the frame is left.
    int safeTop = 0;
    int safeBottom = 0;
    int safeLeft = 0;
    int safeRight = 0;
    std::string assetDirectory;
    std::string storePath;
    std::optional<std::uint32_t> seed;
    // --date: the day the daily challenge plays, "YYYY-MM-DD"; none is today's local date.
    std::string date;
    bool headless = false;
    // Draw every frame, even one that shows nothing new (measurements); by default a window draws
    // only frames that changed and headless draws only the pictures asked for.
    bool drawEveryFrame = false;
    // The bare screens, without what the game adds to them (tap feedback, the bonus bar, the pause
    // panel, the new-best line, the review).
    bool bare = false;
    // The services kit's stand-in shows no rewarded video (as a phone offline or with no network
    // wired in answers), or starts every video only to fail at once.
    bool noVideo = false;
    bool videoFails = false;
    // Every frame is drawn twice, in part and whole, and the two compared: headless offscreen, in a
    // window into its back buffer and a hidden twin's; a difference fails the run (a check of
    // drawing in part, mostly under the monkey).
    bool checkRedraw = false;
    // In a window: at exit, the percentiles of the frame interval and of each frame's own work,
    // and how long the frame that showed the first question took.
    bool frameStatistics = false;
    // None: headless runs the script to its end (one frame without a script); a window runs until closed.
    std::optional<long long> frames;
    std::string scriptPath;
    std::string screenshotPath;
    std::string dumpPath;
    std::string logPath;
    // A scene to start at: "game" starts a run; "button" and "services" are the host's own scenes
    // for its window tests.
    std::string testScene;
    // --bot: the chance of each question being answered right; the bot plays until --bot-runs runs
    // are finished (0, the default, plays on) and writes a picture of each screen to --bot-pictures.
    std::optional<double> botAccuracy;
    long long botRuns = 0;
    std::string botPictures;
    // --monkey: random events over every screen, with checks after every run; 0 is no monkey.
    long long monkeyEvents = 0;
    // --sound / --no-sound: whether the audio device is opened. None: in a window it is, headless
    // it is not (tests and scripts stay silent unless they ask).
    std::optional<bool> sound;
    bool help = false;
    bool version = false;
};

// Where the store lives when --store is not given: $VANTREL_STORE, else
// $XDG_DATA_HOME/vantrel/store.db, else $HOME/.local/share/vantrel/store.db; empty when none of
// them gives a place (parseCommandLine then refuses to start).
std::string defaultStorePath();

// Reads the arguments after the program name. On a bad argument returns false with a one-line
// reason in `error`; the options are then incomplete.
bool parseCommandLine(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

std::string usageText();
