// The desktop host's sound, end to end: headless it opens no audio device unless --sound asks
// (SDL's disk driver makes an opened device visible as a file), and with --sound the effects of a
// scripted run reach the mixer and are listed at exit in the order they were played.
#include "tests/desktop/host_process.h"

#include "progress/sound_effects.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kPlayedLine = "vantrel: ";
constexpr const char* kPlayedWords = " sound effects played:";

// Taps over the grid, twice round: enough wrong ones to end any run.
std::string scriptOfTaps() {
    std::string script = "wait 1.1\n";
    for (int round = 0; round < 2; ++round)
        for (int key = 1; key <= 9; ++key)
            script += "press " + std::to_string(key) + "\nwait 0.3\n";
    return script + "wait 1.5\n";
}

// The names of the host's exit line, and its count; false when the line is missing.
bool playedNames(const std::string& log, std::size_t& count, std::vector<std::string>& names) {
    for (const std::string& line : hosttest::lines(log)) {
        const std::size_t words = line.find(kPlayedWords);
        if (line.rfind(kPlayedLine, 0) != 0 || words == std::string::npos) continue;
        count = std::stoul(line.substr(std::string(kPlayedLine).size()));
        std::istringstream rest(line.substr(words + std::string(kPlayedWords).size()));
        for (std::string name; rest >> name;)
            names.push_back(name);
        return true;
    }
    return false;
}

TEST(SoundHostTest, HeadlessOpensNoAudioDeviceUnlessAsked) {
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    const std::string script = scratch.path("taps.txt");
    hosttest::writeFile(script, scriptOfTaps());
    const std::string device = scratch.path("device.raw");
    const hosttest::EnvironmentChanges disk = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", device}};
    const std::vector<std::string> run = {
        hosttest::kHostPath,      "--headless", "--test-scene", "game", "--seed", "9", "--store",
        scratch.path("store.db"), "--script",   script};

    const hosttest::ProcessResult silent = hosttest::runProcess(scratch, "silent", run, disk);
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_FALSE(std::filesystem::exists(device));
    EXPECT_EQ(silent.err.find("audio:"), std::string::npos);
    EXPECT_EQ(silent.err.find(kPlayedWords), std::string::npos);

    std::vector<std::string> asked = run;
    asked.push_back("--sound");
    const hosttest::ProcessResult heard = hosttest::runProcess(scratch, "heard", asked, disk);
    ASSERT_EQ(heard.status, 0) << heard.err;
    EXPECT_TRUE(std::filesystem::exists(device));
    EXPECT_NE(heard.err.find("audio: 8 of 8 effects loaded, driver disk"), std::string::npos) << heard.err;

    // --no-sound wins over the window's default the same way; headless it changes nothing.
    std::filesystem::remove(device);
    std::vector<std::string> refused = run;
    refused.push_back("--no-sound");
    const hosttest::ProcessResult off = hosttest::runProcess(scratch, "off", refused, disk);
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_FALSE(std::filesystem::exists(device));
}

TEST(SoundHostTest, AScriptedRunsEffectsAreListedInTheOrderPlayed) {
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    const std::string script = scratch.path("taps.txt");
    hosttest::writeFile(script, scriptOfTaps());
    const hosttest::ProcessResult result =
        hosttest::runProcess(scratch, "run",
                             {hosttest::kHostPath, "--headless", "--sound", "--test-scene", "game", "--seed", "9",
                              "--store", scratch.path("store.db"), "--script", script},
                             {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(result.status, 0) << result.err;

    std::size_t count = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(playedNames(result.err, count, names)) << result.err;
    EXPECT_EQ(count, names.size());
    for (const std::string& name : names)
        EXPECT_NE(std::find(SoundEffects::kAll.begin(), SoundEffects::kAll.end(), name), SoundEffects::kAll.end())
            << name;

    // Each tap is answered right or wrong; three wrong ones end the run, whose panel then counts up.
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names.front(), "tap");
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (names[i] == "tap") {
            EXPECT_TRUE(names[i + 1] == "right" || names[i + 1] == "wrong") << "after tap " << i;
        }
    EXPECT_EQ(std::count(names.begin(), names.end(), "wrong"), 3);
    const auto lastWrong = std::find(names.rbegin(), names.rend(), "wrong");
    ASSERT_NE(lastWrong, names.rbegin());
    EXPECT_EQ(*std::prev(lastWrong), "countup");
    EXPECT_EQ(std::count(names.begin(), names.end(), "countup"), 1);
}

TEST(SoundHostTest, AMachineWithoutASoundDevicePlaysSilentlyWithOneLineSayingSo) {
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    // ALSA with a configuration that knows no device: the same on a machine with a sound card.
    const std::string config = scratch.path("asound.conf");
    hosttest::writeFile(config, "");
    const hosttest::ProcessResult result =
        hosttest::runProcess(scratch, "run",
                             {hosttest::kHostPath, "--headless", "--sound", "--test-scene", "game", "--seed", "9",
                              "--store", scratch.path("store.db"), "--frames", "30"},
                             {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", config}});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> about;
    for (const std::string& line : hosttest::lines(result.err))
        if (line.find("audio") != std::string::npos || line.find("ALSA") != std::string::npos) about.push_back(line);
    ASSERT_EQ(about.size(), 1u) << result.err;
    EXPECT_EQ(about.front().rfind("audio: no sound", 0), 0u) << about.front();
}

// Reads lines from the pipe until one holds `text`; false at the end of the stream, or when
// nothing comes for `guardMilliseconds` (a stuck process: the test fails rather than hangs).
bool readUntil(int fd, std::string& pending, std::vector<std::string>& lines, const std::string& text,
               int guardMilliseconds) {
    const auto found = [&] {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    while (!found()) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, guardMilliseconds) <= 0) return false;
        if (!hosttest::readLines(fd, pending, lines)) return found();
    }
    return true;
}

// Reads lines until the other end closes the pipe (true), or nothing comes for
// `guardMilliseconds` (false).
bool closedWithin(int fd, std::string& pending, std::vector<std::string>& lines, int guardMilliseconds) {
    while (true) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, guardMilliseconds) <= 0) return false;
        if (!hosttest::readLines(fd, pending, lines)) return true;
    }
}

// A sound device that never takes its samples (SDL's disk driver writing into a FIFO whose
// buffer is full and which nobody reads) keeps the run from ever finishing: the first ending
// signal is taken but its frame never comes, and the device never closes. A second ending signal,
// of the same kind or another, ends the process at once with the first one's status.
TEST(SoundHostTest, ASecondEndingSignalEndsAProcessStuckOnItsSoundDeviceWithTheFirstsStatus) {
    struct Case {
        int first;
        int second;
    };
    const Case cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}, {SIGTERM, SIGINT}};
    for (const Case& each : cases) {
        SCOPED_TRACE(::testing::Message() << "signals " << each.first << " then " << each.second);
        hosttest::TempDirectory scratch;
        ASSERT_TRUE(scratch.valid());
        const std::string device = scratch.path("device.fifo");
        ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
        // A reader that never reads, and the FIFO's buffer filled: every write of the device blocks.
        const int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const int filler = ::open(device.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(filler, 0);
        const std::string block(4096, '\0');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
        int fd = -1;
        const pid_t pid = hosttest::startPiped({hosttest::kHostPath, "--headless", "--sound", "--store",
                                                scratch.path("store.db"), "--frames", "100000000"},
                                               scratch.path("out.txt"), fd,
                                               {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", device}});
        ASSERT_GT(pid, 0);
        constexpr int kGuard = 30000;
        std::vector<std::string> log;
        std::string pending;
        EXPECT_TRUE(readUntil(fd, pending, log, "effects loaded, driver disk", kGuard));
        ::kill(pid, each.first);
        EXPECT_TRUE(readUntil(fd, pending, log, "received: ending after this frame", kGuard))
            << "the first signal is taken and said to be";
        ::kill(pid, each.second);
        const bool ended = closedWithin(fd, pending, log, kGuard);
        if (!ended) ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fd);
        ::close(filler);
        ::close(reader);
        EXPECT_TRUE(ended) << "still running after the second signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal's default action";
        EXPECT_EQ(WEXITSTATUS(status), 128 + each.first);
    }
}

} // namespace
