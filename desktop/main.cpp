// The desktop host's entry point: reads the command line and the script, checks them, and hands
// them to the host. Every argument problem ends here with exit status 2, before anything starts.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bank/quiz_bank.h"
#include "desktop/asset_check.h"
#include "desktop/host.h"
#include "desktop/host_options.h"
#include "desktop/script.h"
#include "desktop/signal_watch.h"
#include "desktop/store_lock.h"
#include "engine/core/log.h"
#include "engine/core/replacement_file.h"
#include "engine/core/store.h"

namespace {

constexpr int kBadArgument = 2;

int badArgument(const std::string& reason) {
    std::fprintf(stderr, "vantrel: %s\n%s", reason.c_str(), usageText().c_str());
    return kBadArgument;
}

// Scripts are a few hundred lines; anything this large is not one.
constexpr std::uintmax_t kMaxScriptBytes = 16u * 1024u * 1024u;

bool readFile(const std::string& path, std::string& text, std::string& problem) {
    std::error_code error;
    problem = "cannot read '" + path + "'";
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    if (size > kMaxScriptBytes) {
        problem = "'" + path + "' is larger than 16 MiB";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // One byte more than measured shows a file that grew since, still within a bounded buffer.
    text.resize(static_cast<std::size_t>(size) + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) return false;
    if (text.size() > size) {
        problem = "'" + path + "' changed while it was read";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // From the start: an ending signal ends the run after its frame, as a close does.
    SignalWatch signals;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    HostOptions options;
    std::string error;
    if (!parseCommandLine(arguments, options, error)) return badArgument(error);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vantrel %s\n", VANTREL_VERSION);
        return 0;
    }

    Script script;
    if (!options.scriptPath.empty()) {
        std::string text;
        std::string problem;
        if (!readFile(options.scriptPath, text, problem)) return badArgument("--script: " + problem);
        if (!script.parse(text, options.scriptPath, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kBadArgument;
        }
    }
    // The store would be opened after the window: a path it must refuse stops the run first.
    std::string storeProblem;
    if (!engine::Store::checkPath(options.storePath, storeProblem)) {
        std::fprintf(stderr, "vantrel: store: %s\n", storeProblem.c_str());
        return kBadArgument;
    }
    // The dump is written at the end: a path that cannot take it (a named pipe would block the
    // exit) stops the run before it starts.
    std::string dumpProblem;
    if (!options.dumpPath.empty() && !engine::isReplaceablePath(options.dumpPath, dumpProblem))
        return badArgument("--dump: cannot write '" + options.dumpPath + "': " + dumpProblem);
    std::string logProblem;
    if (!options.logPath.empty() && !engine::setLogFile(options.logPath, logProblem))
        return badArgument("--log: cannot open '" + options.logPath + "': " + logProblem);
    // A pack without its sheets, pictures or a working font would play an empty game.
    std::string assetProblem;
    if (!checkAssets(options.assetDirectory, assetProblem)) {
        std::fprintf(stderr, "vantrel: assets: %s\n", assetProblem.c_str());
        return kBadArgument;
    }
    // A pack's bank is checked against the sheets just loaded, once, before anything is asked.
    std::string bankProblem;
    if (!QuizBank::loadFromPack(bankProblem)) {
        std::fprintf(stderr, "vantrel: bank: %s\n", bankProblem.c_str());
        return kBadArgument;
    }

    // Two games on one store would each play, and count, the same progress: the second stops here.
    StoreLock storeLock;
    std::string lockProblem;
    if (!storeLock.acquire(options.storePath, lockProblem)) {
        std::fprintf(stderr, "vantrel: store: %s\n", lockProblem.c_str());
        return kBadArgument;
    }

    Host host(options, options.scriptPath.empty() ? nullptr : &script);
    signals.setHandler([&host](int signal) { host.endBySignal(signal); });
    return host.run();
}
