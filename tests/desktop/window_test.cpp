// The desktop host in a real window on an X server (CTest runs it under xvfb-run, label "window"):
// real clicks through xdotool reach the test scene's buttons, a click beside them does not, and
// hiding and showing the window pause and resume the game. The scene ends the run once its
// button fires, so the test waits for the process, never for a clock.
#include "tests/desktop/host_process.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

using hosttest::ProcessResult;

ProcessResult xdotool(const hosttest::TempDirectory& scratch, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {VANTREL_XDOTOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return hosttest::runProcess(scratch, "xdotool", command);
}

// Starts the host on the button test scene in a 540 by 960 window, logging to log.txt in the
// scratch directory, and waits until its window is mapped. In the sanitizer build the leak check
// stays off for this run only: the GL driver and D-Bus keep allocations past exit in libraries
// unloaded by then, which no suppression can name. The headless tests check the host's own code
// for leaks. The frame limit only ends a run whose clicks went astray (about a minute at 60 frames
// a second).
void startInWindow(const hosttest::TempDirectory& scratch, const std::vector<std::string>& extra, pid_t& host,
                   std::string& window) {
    hosttest::EnvironmentChanges environment;
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        environment["ASAN_OPTIONS"] = std::string(options) + ":detect_leaks=0";
    std::vector<std::string> command = {hosttest::kHostPath,
                                        "--test-scene",
                                        "button",
                                        "--size",
                                        "540x960",
                                        "--log",
                                        scratch.path("log.txt"),
                                        "--store",
                                        scratch.path("store.db"),
                                        "--frames",
                                        "3600"};
    command.insert(command.end(), extra.begin(), extra.end());
    host = hosttest::startProcess(command, scratch.path("host.out"), scratch.path("host.err"), environment);
    ASSERT_GT(host, 0);
    // Blocks until the host's window is mapped.
    const ProcessResult search = xdotool(scratch, {"search", "--sync", "--onlyvisible", "--name", "^Vantrel$"});
    ASSERT_EQ(search.status, 0) << search.err;
    const std::vector<std::string> windows = hosttest::lines(search.out);
    ASSERT_FALSE(windows.empty());
    window = windows.front();
}

TEST(HostWindow, RealClickReachesTheButtonAndHidingPausesTheGame) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    const std::string log = scratch.path("log.txt");
    const std::string dump = scratch.path("exit.json");
    pid_t host = -1;
    std::string window;
    startInWindow(scratch, {"--dump", dump}, host, window);
    if (HasFatalFailure()) return;

    // Beside the buttons (the top-left corner is empty), the hint button near the bottom (window
    // y is down: design y 96 is window y 864), then hide and show, then the centre button.
    EXPECT_EQ(xdotool(scratch, {"mousemove", "--window", window, "--sync", "20", "20", "click", "1"}).status, 0);
    EXPECT_EQ(xdotool(scratch, {"mousemove", "--window", window, "--sync", "270", "864", "click", "1"}).status, 0);
    EXPECT_EQ(xdotool(scratch, {"windowunmap", "--sync", window}).status, 0);
    EXPECT_EQ(xdotool(scratch, {"windowmap", "--sync", window}).status, 0);
    EXPECT_EQ(xdotool(scratch, {"mousemove", "--window", window, "--sync", "270", "480", "click", "1"}).status, 0);

    EXPECT_EQ(hosttest::waitProcess(host), 0) << hosttest::readFile(scratch.path("host.err"));
    const std::vector<std::string> logged = hosttest::lines(hosttest::readFile(log));
    const auto at = [&logged](const std::string& line) {
        return std::find(logged.begin(), logged.end(), line) - logged.begin();
    };
    std::vector<std::string> pressed;
    std::copy_if(logged.begin(), logged.end(), std::back_inserter(pressed),
                 [](const std::string& line) { return line.find(" pressed") != std::string::npos; });
    EXPECT_EQ(pressed, (std::vector<std::string>{"hint pressed", "button pressed"}));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "vantrel: background"), 1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "vantrel: foreground"), 1);
    EXPECT_LT(at("vantrel: background"), at("vantrel: foreground"));
    EXPECT_LT(at("vantrel: foreground"), at("button pressed"));
    // The run ended through the host's own exit, which writes the dump.
    EXPECT_NE(hosttest::readFile(dump).find("\"name\": \"ButtonTestScene\""), std::string::npos);
}

TEST(HostWindow, AResizedOrMaximisedWindowKeepsTheGamesAspectAndClicksLandWhereItIsDrawn) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    const std::string log = scratch.path("log.txt");
    pid_t host = -1;
    std::string window;
    startInWindow(scratch, {}, host, window);
    if (HasFatalFailure()) return;
    const auto click = [&](int x, int y) {
        EXPECT_EQ(xdotool(scratch, {"mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y),
                                    "click", "1"})
                      .status,
                  0);
    };

    // Twice as wide: the 540 by 960 picture in the middle, 270 px bars on each side. The home
    // button (design x 202 to 338, near the top) is drawn at window x 472 to 608: a click at 440
    // misses it and one at 600 hits it. Stretched across the window, both would hit it.
    EXPECT_EQ(xdotool(scratch, {"windowsize", "--sync", window, "1080", "960"}).status, 0);
    click(440, 96);
    click(600, 96);
    // The whole screen, as a maximised window with no window manager to ask: 1280 by 1024 shows
    // the picture 576 by 1024 from x 352, the home button at window x 568 to 712. A click at 540
    // misses it, one at 700 hits it; the centre button, which ends the run, is in the middle.
    EXPECT_EQ(xdotool(scratch, {"windowsize", "--sync", window, "100%", "100%"}).status, 0);
    click(540, 102);
    click(700, 102);
    click(640, 512);

    EXPECT_EQ(hosttest::waitProcess(host), 0) << hosttest::readFile(scratch.path("host.err"));
    std::vector<std::string> pressed;
    for (const std::string& line : hosttest::lines(hosttest::readFile(log)))
        if (line.find(" pressed") != std::string::npos) pressed.push_back(line);
    EXPECT_EQ(pressed, (std::vector<std::string>{"home pressed", "home pressed", "button pressed"}));
}

// A window destroyed from outside, or its connection to the X server closed (xkill), ends the run
// as its close button does: status 0, no X error, the exit's dump written. A terminal hanging up,
// Ctrl-C or a stop end it through the host's own end too, dump included, with the signal's status
// and a log line, rather than by the signal's default action.
TEST(HostWindow, DestroyingTheWindowOrAnEndingSignalEndsTheRunCleanly) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    struct Case {
        const char* what;
        int signal; // 0: the window is destroyed, -1: its client's connection is closed
        int status;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"xdotool windowclose", 0, 0, "vantrel: the window was destroyed; ending as a close"},
        {"xdotool windowkill", -1, 0, "vantrel: the connection to the X server was closed; ending as a close"},
        {"SIGHUP", SIGHUP, 128 + SIGHUP, "vantrel: ended by SIGHUP"},
        {"SIGTERM", SIGTERM, 128 + SIGTERM, "vantrel: ended by SIGTERM"},
        {"SIGINT", SIGINT, 128 + SIGINT, "vantrel: ended by SIGINT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosttest::TempDirectory scratch;
        ASSERT_TRUE(scratch.valid());
        const std::string dump = scratch.path("exit.json");
        pid_t host = -1;
        std::string window;
        startInWindow(scratch, {"--dump", dump}, host, window);
        if (HasFatalFailure()) return;
        if (c.signal <= 0)
            EXPECT_EQ(xdotool(scratch, {c.signal == 0 ? "windowclose" : "windowkill", window}).status, 0);
        else
            EXPECT_EQ(kill(host, c.signal), 0);

        int status = 0;
        ASSERT_EQ(waitpid(host, &status, 0), host);
        const std::string err = hosttest::readFile(scratch.path("host.err"));
        ASSERT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << err;
        EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
        const std::vector<std::string> logged = hosttest::lines(hosttest::readFile(scratch.path("log.txt")));
        EXPECT_EQ(std::count(logged.begin(), logged.end(), c.logged), 1) << err;
        // Each is a whole end, with its dump, and no part of a file is left beside it.
        EXPECT_NE(hosttest::readFile(dump).find("\"name\": \"ButtonTestScene\""), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path("")))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

} // namespace
