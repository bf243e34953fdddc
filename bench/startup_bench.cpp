// Start-up to the first picture: the built desktop host run headless as a process to its first
// frame's PNG at 1080x1920, beside a plain SDL2 program that reads the same sheets and writes a
// first frame of them (bench/plain_startup.cpp), in interleaved pairs; each side's time and peak
// resident size, as medians and ranges, and the ratios of the pairs. Then, in process, the game's
// launch alone (view, log line, both sheets, the menu scene). Usage: startup_bench [PAIRS]
#include "bench/spread.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "scenes/game_app.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

// The bench programs live in <build>/bench, the host in <build>/desktop, the pack in <build>/assets.
std::filesystem::path buildDirectory() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().parent_path();
}

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-startup-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) directory = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return directory + "/" + name; }

private:
    std::string directory;
};

// What one run of a program cost: wall time and the peak resident size of its process.
struct Cost {
    double seconds = -1.0;
    double peakMiB = 0.0;
};

// Runs the program with its output discarded; its cost, seconds negative when it failed.
Cost runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    Cost cost;
    if (failed != 0 || wait4(pid, &status, 0, &usage) != pid) return cost;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return cost;
    cost.seconds = std::chrono::duration<double>(end - start).count();
    cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

void print(const char* what, const Spread& spread, const char* unit) {
    std::printf("  %-34s median %8.2f %s  [%.2f, %.2f]\n", what, spread.median, unit, spread.low, spread.high);
}

// The launch handler in process, a view at 1080x1920 and the sheets read from the pack each time;
// the median of the runs, in milliseconds.
double gameLaunchMilliseconds(const std::filesystem::path& pack, int runs) {
    engine::setLogToStandardError(false);
    engine::Director& director = engine::Director::getInstance();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.setSearchPath(pack.string());
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        director.reset();
        cache.removeAll();
        director.setView(engine::View::create("Vantrel", engine::Size(1080.0f, 1920.0f)));
        const auto start = std::chrono::steady_clock::now();
        GameApp app;
        app.applicationDidFinishLaunching();
        times.push_back(1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    director.reset();
    director.setView(nullptr);
    cache.removeAll();
    engine::setLogToStandardError(true);
    return spreadOf(times).median;
}

} // namespace

int main(int argc, char** argv) {
    int pairs = 15;
    if (argc > 1) {
        char* end = nullptr;
        const long wanted = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || wanted < 1 || wanted > 1000) {
            std::fprintf(stderr, "startup_bench: PAIRS must be a whole number from 1 to 1000, not '%s'\n", argv[1]);
            return 2;
        }
        pairs = static_cast<int>(wanted);
    }
    const std::filesystem::path build = buildDirectory();
    const std::string host = (build / "desktop" / "vantrel").string();
    const std::string plain = (build / "bench" / "plain_startup").string();
    const std::filesystem::path pack = build / "assets";
    if (!std::filesystem::exists(host) || !std::filesystem::exists(plain) ||
        !std::filesystem::exists(pack / "Main.plist")) {
        std::fprintf(stderr, "startup_bench: build vantrel, plain_startup and the assets first\n");
        return 1;
    }
    Scratch scratch;
    std::vector<double> hostMs, plainMs, timeRatio, hostMiB, plainMiB, memoryRatio;
    for (int pair = 0; pair <= pairs; ++pair) {
        // A fresh store each time: the launch of a player's first day, as the plain program has none.
        const std::string store = scratch.path("store" + std::to_string(pair) + ".db");
        const std::vector<std::string> hostRun = {
            host,  "--headless", "--size", "1080x1920",    "--store",
            store, "--frames",   "1",      "--screenshot", scratch.path("first.png")};
        const std::vector<std::string> plainRun = {plain, pack.string(), scratch.path("plain.png")};
        // Who goes first alternates, so a slow moment falls on both sides alike.
        Cost hostCost;
        Cost plainCost;
        if (pair % 2 == 0) {
            hostCost = runProgram(hostRun);
            plainCost = runProgram(plainRun);
        } else {
            plainCost = runProgram(plainRun);
            hostCost = runProgram(hostRun);
        }
        if (hostCost.seconds < 0.0 || plainCost.seconds < 0.0) {
            std::fprintf(stderr, "startup_bench: %s failed\n", hostCost.seconds < 0.0 ? "the host" : "plain_startup");
            return 1;
        }
        if (pair == 0) continue; // the page cache warms up
        hostMs.push_back(1000.0 * hostCost.seconds);
        plainMs.push_back(1000.0 * plainCost.seconds);
        timeRatio.push_back(hostCost.seconds / plainCost.seconds);
        hostMiB.push_back(hostCost.peakMiB);
        plainMiB.push_back(plainCost.peakMiB);
        memoryRatio.push_back(hostCost.peakMiB / plainCost.peakMiB);
    }
    std::printf("start-up to the first picture at 1080x1920, %d interleaved pairs: median [lowest, highest]\n", pairs);
    print("game, to its first frame's PNG", spreadOf(hostMs), "ms ");
    print("plain SDL2 program, the same sheets", spreadOf(plainMs), "ms ");
    print("game / plain, time", spreadOf(timeRatio), "   ");
    print("game peak resident size", spreadOf(hostMiB), "MiB");
    print("plain program peak resident size", spreadOf(plainMiB), "MiB");
    print("game / plain, peak resident size", spreadOf(memoryRatio), "   ");
    std::printf("  the game's launch in process (view, sheets, menu): median %.2f ms\n",
                gameLaunchMilliseconds(pack, 20));
    return 0;
}
