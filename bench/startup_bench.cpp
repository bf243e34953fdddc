// Start-up to the first frame written: the built desktop host run headless as a process, once to
// its first frame's PNG and once only through the launch, so the difference is the drawing and the
// PNG; and, in process, the game's launch alone (view, log line, both sheets, the menu scene).
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "scenes/game_app.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the host with its output discarded; its exit status, or -1.
int runHost(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Argument: 1 to draw the first frame and write it as PNG, 0 to stop after the launch.
void hostStartToFirstFrame(benchmark::State& state) {
    const std::string host = (buildDirectory() / "desktop" / "vantrel").string();
    if (!std::filesystem::exists(host)) {
        state.SkipWithError("build the vantrel target first");
        return;
    }
    Scratch scratch;
    const bool drawFrame = state.range(0) == 1;
    std::vector<std::string> arguments = {
        host,       "--headless",         "--size", "1080x1920", "--store", scratch.path("store.db"),
        "--frames", drawFrame ? "1" : "0"};
    if (drawFrame) arguments.insert(arguments.end(), {"--screenshot", scratch.path("first.png")});
    for (auto _ : state) {
        if (runHost(arguments) != 0) {
            state.SkipWithError("the host failed");
            return;
        }
    }
    state.SetLabel(drawFrame ? "to the first frame's PNG" : "launch only");
}
BENCHMARK(hostStartToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The launch handler in process: a view at 1080x1920, the sheets read from the pack each time.
void gameLaunch(benchmark::State& state) {
    const std::filesystem::path pack = buildDirectory() / "assets";
    if (!std::filesystem::exists(pack / "Main.plist")) {
        state.SkipWithError("build the vantrel_assets target first");
        return;
    }
    engine::setLogToStandardError(false);
    engine::Director& director = engine::Director::getInstance();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.setSearchPath(pack.string());
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        cache.removeAll();
        director.setView(engine::View::create("Vantrel", engine::Size(1080.0f, 1920.0f)));
        state.ResumeTiming();
        GameApp app;
        benchmark::DoNotOptimize(app.applicationDidFinishLaunching());
    }
    director.reset();
    director.setView(nullptr);
    cache.removeAll();
    engine::setLogToStandardError(true);
}
BENCHMARK(gameLaunch)->Unit(benchmark::kMicrosecond);

} // namespace
