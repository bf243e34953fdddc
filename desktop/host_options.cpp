// Parsing of the host's command line, strictly: every value is checked whole, so "12abc" or "-1"
// never becomes a number by accident.
#include "desktop/host_options.h"

#include "engine/core/decimal.h"
#include "engine/platform/storage.h"
#include "progress/daily_challenge.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// An unset variable and one set to nothing both come back as an empty string, so callers need a
// single test for "no value given".
std::string environment(const char* name) {
    // getenv answers null for an unset variable, and building a std::string from null is
    // undefined, hence the test before the conversion.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A whole decimal number, digits only, within [0, max].
bool parseWhole(const std::string& text, unsigned long long max, unsigned long long& value) {
    // Refuses empty text, a sign or a leading blank before any conversion, and keeps front() from
    // being called on an empty string.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const char* end = text.data() + text.size();
    // from_chars succeeds on a numeric prefix and leaves last at the first character it did not
    // use: "12abc" gives 12 with last at the 'a', so only last == end proves the whole text was a
    // number. Digits too many for the type come back as an error status. The value can be written
    // even when the answer is false, so callers pass a local and copy it only after true.
    const auto [last, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && last == end && value <= max;
}

// A decimal fraction from 0 to 1, such as "0.75" or "1", written without an exponent.
bool parseChance(const std::string& text, double& value) {
    // The first character must be a digit, so ".5", "-0" and "+1" are refused, as are words such
    // as "nan" or "inf".
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    // Refuses exponents up front, so "1e-1" fails even though its value would lie in the range.
    if (text.find_first_of("eE") != std::string::npos) return false;
    // The range is tested after the conversion, so "1.5" returns false with 1.5 already in value;
    // the caller must not use it then.
    return engine::parseDecimal(text, value) && value >= 0.0 && value <= 1.0;
}

// Splits at the first lower-case 'x': "540x960" becomes "540" and "960". A second 'x' ends up in
// the height's text, where parseWhole refuses it. Width and height are written together at the
// end, so a bad size leaves both as they were.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) return false;
    unsigned long long w = 0;
    unsigned long long h = 0;
    if (!parseWhole(text.substr(0, cross), HostOptions::kMaxSide, w)) return false;
    if (!parseWhole(text.substr(cross + 1), HostOptions::kMaxSide, h)) return false;
    // parseWhole accepts zero, but a frame needs at least one pixel each way.
    if (w == 0 || h == 0) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Four whole numbers of pixels, TOP,BOTTOM,LEFT,RIGHT, each from 0 to the largest side.
bool parseSafeArea(const std::string& text, HostOptions& options) {
    // The order of these pointers is the order of the values on the command line; changing one
    // without the other would swap the insets silently.
    int* const fields[4] = {&options.safeTop, &options.safeBottom, &options.safeLeft, &options.safeRight};
    std::size_t begin = 0;
    for (std::size_t field = 0; field < 4; ++field) {
        // The first three fields must end at a comma, while the last takes all the remaining text.
        // So "1,2,3" fails for want of a third comma, and "1,2,3,4,5" fails because the last field
        // is "4,5", which is no whole number. In "40,20,0,0" the first comma is at 2, giving "40",
        // and the next field begins at 3.
        const std::size_t comma = field < 3 ? text.find(',', begin) : text.size();
        if (comma == std::string::npos) return false;
        unsigned long long value = 0;
        // Each field is stored as soon as it is read, so a failure in a later one leaves the
        // earlier ones changed; the caller gives up the whole parse then.
        if (!parseWhole(text.substr(begin, comma - begin), HostOptions::kMaxSide, value)) return false;
        *fields[field] = static_cast<int>(value);
        // After a trailing comma, as in "1,2,3,", begin equals the text's length. substr allows
        // that and returns an empty string, which parseWhole refuses.
        begin = comma + 1;
    }
    return true;
}

} // namespace

// The environment variable wins and is taken as it stands; otherwise the platform layer picks the
// place. The result can be empty, which parseCommandLine turns into an error.
std::string defaultStorePath() {
    const std::string explicitPath = environment("VANTREL_STORE");
    if (!explicitPath.empty()) return explicitPath;
    return engine::platform::defaultStorePath("vantrel");
}

// Reads the arguments once from left to right, then checks what depends on several options
// together, so their order does not matter. The first fault ends the parse with false and a
// message in error, and options may be partly filled by then. When an option is repeated, the last
// one counts.
bool parseCommandLine(const std::vector<std::string>& arguments, HostOptions& options, std::string& error) {
    options.assetDirectory = VANTREL_DEFAULT_ASSETS;
    // Emptied so that an empty path after the loop can only mean that --store was not given.
    options.storePath.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Only sets a flag and reads on, so a bad argument after --help still fails the parse.
        if (flag == "--help") {
            options.help = true;
            continue;
        }
        if (flag == "--version") {
            options.version = true;
            continue;
        }
        if (flag == "--headless") {
            options.headless = true;
            continue;
        }
        // Both spellings write the same field, so the later one wins. With neither, the field
        // stays untouched, because the default depends on whether there is a window.
        if (flag == "--sound" || flag == "--no-sound") {
            options.sound = flag == "--sound";
            continue;
        }
        if (flag == "--draw-every-frame") {
            options.drawEveryFrame = true;
            continue;
        }
        if (flag == "--bare") {
            options.bare = true;
            continue;
        }
        if (flag == "--no-video") {
            options.noVideo = true;
            continue;
        }
        if (flag == "--video-fails") {
            options.videoFails = true;
            continue;
        }
        if (flag == "--check-redraw") {
            options.checkRedraw = true;
            continue;
        }
        if (flag == "--frame-stats") {
            options.frameStatistics = true;
            continue;
        }
        // An option with a value must be listed here and also handled in the chain below. Missing
        // here, it is reported as unknown; missing below, its value is swallowed without effect.
        const bool takesValue = flag == "--size" || flag == "--assets" || flag == "--store" || flag == "--seed" ||
                                flag == "--frames" || flag == "--script" || flag == "--screenshot" ||
                                flag == "--dump" || flag == "--log" || flag == "--test-scene" || flag == "--bot" ||
                                flag == "--bot-runs" || flag == "--bot-pictures" || flag == "--monkey" ||
                                flag == "--safe-area" || flag == "--date";
        if (!takesValue) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "--foo" is an unknown option, "foo" an unexpected argument.
            error = flag.rfind("-", 0) == 0 ? "unknown option '" + flag + "'" : "unexpected argument '" + flag + "'";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = "option '" + flag + "' needs a value";
            return false;
        }
        // Steps past the value so that the loop does not read it as a flag. The next argument is
        // taken whatever it looks like: "--store --headless" names a file "--headless" and leaves
        // the window on.
        const std::string& value = arguments[++i];
        // Without this, an empty --store would look the same as none and quietly fall back to the
        // default path.
        if (value.empty()) {
            error = "option '" + flag + "' needs a value";
            return false;
        }
        if (flag == "--size") {
            if (!parseSize(value, options.width, options.height)) {
                error = "--size: '" + value + "' is not WxH with each side from 1 to " +
                        std::to_string(HostOptions::kMaxSide);
                return false;
            }
        } else if (flag == "--safe-area") {
            if (!parseSafeArea(value, options)) {
                error = "--safe-area: '" + value +
                        "' is not TOP,BOTTOM,LEFT,RIGHT with each a whole number of pixels "
                        "from 0 to " +
                        std::to_string(HostOptions::kMaxSide);
                return false;
            }
        } else if (flag == "--seed") {
            unsigned long long seed = 0;
            // The limit is the largest 32-bit value, so the cast below loses nothing: 4294967296
            // is refused instead of wrapping to 0.
            if (!parseWhole(value, 0xFFFFFFFFull, seed)) {
                error = "--seed: '" + value + "' is not a whole number from 0 to 4294967295";
                return false;
            }
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (flag == "--date") {
            // Only the success of the parse matters here; the date is kept as text.
            if (!DailyChallenge::parseDate(value)) {
                error = "--date: '" + value + "' is not a day from 2000-01-01 on, written YYYY-MM-DD";
                return false;
            }
            options.date = value;
        } else if (flag == "--frames") {
            unsigned long long frames = 0;
            if (!parseWhole(value, HostOptions::kMaxFrames, frames)) {
                error = "--frames: '" + value + "' is not a whole number from 0 to " +
                        std::to_string(HostOptions::kMaxFrames);
                return false;
            }
            options.frames = static_cast<long long>(frames);
        } else if (flag == "--assets") {
            // With an error code, is_directory returns false on a failed lookup instead of
            // throwing, so a missing or unreadable path ends in the same message.
            std::error_code ignored;
            if (!std::filesystem::is_directory(value, ignored)) {
                error = "--assets: '" + value + "' is not a directory";
                return false;
            }
            options.assetDirectory = value;
        } else if (flag == "--store") {
            // This path and those of the script, screenshot, dump and log are stored without a
            // look at the disk.
            options.storePath = value;
        } else if (flag == "--script") {
            options.scriptPath = value;
        } else if (flag == "--screenshot") {
            options.screenshotPath = value;
        } else if (flag == "--dump") {
            options.dumpPath = value;
        } else if (flag == "--log") {
            options.logPath = value;
        } else if (flag == "--bot") {
            double accuracy = 0.0;
            if (!parseChance(value, accuracy)) {
                error = "--bot: '" + value + "' is not a chance from 0 to 1";
                return false;
            }
            options.botAccuracy = accuracy;
        } else if (flag == "--bot-runs") {
            unsigned long long runs = 0;
            if (!parseWhole(value, HostOptions::kMaxFrames, runs)) {
                error = "--bot-runs: '" + value + "' is not a whole number from 0 to " +
                        std::to_string(HostOptions::kMaxFrames);
                return false;
            }
            options.botRuns = static_cast<long long>(runs);
        } else if (flag == "--monkey") {
            unsigned long long events = 0;
            // Zero is refused because the check after the loop reads a count of zero as no monkey
            // at all.
            if (!parseWhole(value, HostOptions::kMaxFrames, events) || events == 0) {
                error = "--monkey: '" + value + "' is not a whole number from 1 to " +
                        std::to_string(HostOptions::kMaxFrames);
                return false;
            }
            options.monkeyEvents = static_cast<long long>(events);
        } else if (flag == "--bot-pictures") {
            std::error_code ignored;
            if (!std::filesystem::is_directory(value, ignored)) {
                error = "--bot-pictures: '" + value + "' is not a directory";
                return false;
            }
            options.botPictures = value;
        } else if (flag == "--test-scene") {
            if (value != "button" && value != "services" && value != "game") {
                error = "--test-scene: no test scene '" + value + "'";
                return false;
            }
            options.testScene = value;
        }
    }
    // Done after the loop, so the environment is consulted only when no --store was given.
    if (options.storePath.empty()) options.storePath = defaultStorePath();
    // Help and version are let through without a store, so they work even where no home directory
    // is set.
    if (options.storePath.empty() && !options.help && !options.version) {
        error = "no place for the store: VANTREL_STORE, XDG_DATA_HOME and HOME are unset (or not absolute); "
                "name the file with --store FILE or VANTREL_STORE";
        return false;
    }
    // Checked here so that --bot may follow the options that need it. Zero runs counts as not
    // asking for a limit, so "--bot-runs 0" alone passes.
    if ((options.botRuns != 0 || !options.botPictures.empty()) && !options.botAccuracy) {
        error = "--bot-runs and --bot-pictures need --bot";
        return false;
    }
    if (options.botAccuracy && options.monkeyEvents != 0) {
        error = "--bot and --monkey cannot play at once";
        return false;
    }
    // Checked once the size is known, whichever came first.
    if (options.safeTop + options.safeBottom >= options.height ||
        options.safeLeft + options.safeRight >= options.width) {
        // Equality is refused too, since it leaves no pixel: in a 540x960 frame, 500 at the top
        // and 460 at the bottom cover all 960 rows, while 500 and 459 leave one and pass.
        error = "--safe-area: " + std::to_string(options.safeTop) + "," + std::to_string(options.safeBottom) + "," +
                std::to_string(options.safeLeft) + "," + std::to_string(options.safeRight) + " leaves nothing of a " +
                std::to_string(options.width) + "x" + std::to_string(options.height) +
                " frame (top and bottom together, and left and right, must be less than its sides)";
        return false;
    }
    return true;
}

// The text is written by hand, apart from the parser, so a new option, limit or default has to be
// changed here as well. The adjacent literals join into one string, so each line needs its own
// newline.
std::string usageText() {
    return "Usage: vantrel [options]\n"
           "Plays Vantrel in a portrait window, or headless (offscreen, simulated clock) for scripts and tests.\n"
           "\n"
           "  --size WxH         frame size in pixels (default 540x960)\n"
           "  --safe-area T,B,L,R  how far the system's bars and cut-outs cover the frame from its top, bottom,\n"
           "                     left and right, in pixels (default 0,0,0,0); the screens keep inside the rest\n"
           "  --assets DIR       sprite sheets and fonts (default: the build's assets directory)\n"
           "  --store FILE       stored progress (default $VANTREL_STORE, else $XDG_DATA_HOME/vantrel/store.db,\n"
           "                     else ~/.local/share/vantrel/store.db)\n"
           "  --seed N           seed every random draw, so that a run repeats exactly\n"
           "  --date YYYY-MM-DD  the day the daily challenge plays (default: today, local time)\n"
           "  --headless         no window: draw offscreen, each frame exactly one frame interval long\n"
           "  --draw-every-frame draw every frame, also those that show nothing new (for measuring)\n"
           "  --bare             the bare screens: no tap feedback, bonus bar, pause panel, new-best line or review\n"
           "  --no-video         no rewarded video can be shown (as offline): the offers say so\n"
           "  --video-fails      every rewarded video fails to start: no reward, and the player is told\n"
           "  --check-redraw     draw every frame both in part and whole and compare them (headless offscreen,\n"
           "                     in a window its back buffer with a hidden twin's); a difference fails the run\n"
           "  --frame-stats      in a window: at exit, percentiles of the frame interval and of each frame's\n"
           "                     work, and the time of the frame that showed the first question\n"
           "  --frames N         stop after N frames, even mid-script (default: headless, the script's length,\n"
           "                     or 1 frame without a script; in a window, until it is closed)\n"
           "  --script FILE      run the commands in FILE (below); a window stays open after them\n"
           "  --screenshot FILE  write a PNG of the screen at exit\n"
           "  --dump FILE        write the node tree as JSON at exit\n"
           "  --log FILE         also append every log line to FILE\n"
           "  --sound, --no-sound  open the audio device, or not (default: in a window yes, headless no);\n"
           "                     at exit one line lists the effects played\n"
           "  --test-scene game  start at a run instead of the menu\n"
           "  --bot ACCURACY     play by itself, each question right with that chance (0 to 1); one line per run\n"
           "  --bot-runs N       with --bot: stop after N finished runs (default 0: play on)\n"
           "  --bot-pictures DIR with --bot: a PNG of each screen and panel the first time it settles\n"
           "  --monkey N         N random touches, keys and trips to the background, checking every run's\n"
           "                     stored results, the registered screens and stray nodes; exit 1 on a fault\n"
           "  --help, --version\n"
           "\n"
           "Window: the mouse is the finger; keypad (or number row) 1-9 tap the option buttons (7 8 9 on top),\n"
           "H the hint, Escape back; minimising pauses the game.\n"
           "\n"
           "Script: one command a line, '#' starts a comment, coordinates are design units (y up):\n"
           "  wait SECONDS       run that many seconds of frames (rounded to whole frames)\n"
           "  tap X Y            touch down, one frame, up, one frame\n"
           "  down X Y, move X Y, up X Y    one phase of a touch (no frame)\n"
           "  press KEY          1-9, h, escape, background or foreground; then one frame\n"
           "  shot FILE          write a PNG of the screen now\n"
           "  dump FILE          write the node tree as JSON now\n"
           "  (FILE is the rest of the line, blanks within it included)\n"
           "\n"
           "Exit status: 0 done, 1 a failure while running, 2 a bad argument or script line, 128+N ended\n"
           "by the signal N (SIGHUP, SIGINT or SIGTERM: after its frame, exit files written).\n";
}
