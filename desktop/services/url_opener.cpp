// Spawns the URL opener with posix_spawnp: no shell sees the address, so no character in it can
// become a command or a second argument.
#include "desktop/services/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

// Checks an address, starts the opener program on it without waiting, and reaps the process later.
// open() adds each started child to running, and collect() removes an entry once waitpid no longer
// reports it as alive. A caller therefore has to keep calling collect(), or ended openers stay in
// the process table.
extern char** environ;

namespace {

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    std::size_t schemeLength = 0;
    if (startsWithIgnoringCase(url, "https://"))
        schemeLength = 8;
    else if (startsWithIgnoringCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    // A host must follow the scheme.
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;
    // Spaces and control characters have no place in an address; an opener might split on them.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character; the cast lets it pass.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

std::string UrlOpener::openerProgram() {
    const char* configured = std::getenv("VANTREL_URL_OPENER");
    if (configured != nullptr && configured[0] != '\0') return configured;
    return "xdg-open";
}

std::optional<pid_t> UrlOpener::open(const std::string& url) {
    if (!isOpenable(url)) {
        engine::log("vantrel: not opening '%s': only http and https addresses are opened", url.c_str());
        return std::nullopt;
    }
    const std::string program = openerProgram();
    // The argument array takes pointers to non-const char, so both strings are copied into
    // writable, terminated buffers that outlive the spawn call.
    std::vector<char> programArgument(program.begin(), program.end());
    programArgument.push_back('\0');
    std::vector<char> urlArgument(url.begin(), url.end());
    urlArgument.push_back('\0');
    char* const arguments[] = {programArgument.data(), urlArgument.data(), nullptr};

    // What the opener and the browser it starts print is theirs: it is not the game's to show.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order added, so standard error copies an output that already points
    // at the null device.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error comes back as the return value, not through errno. A program that cannot be run
    // may also surface later, as a child that exits with status 127.
    if (error != 0) {
        engine::log("vantrel: cannot start the URL opener '%s': %s", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    engine::log("vantrel: opening %s with %s", url.c_str(), program.c_str());
    running.push_back(Running{child, url});
    return child;
}

std::vector<UrlOpener::Outcome> UrlOpener::collect(double waitSeconds) {
    using Clock = std::chrono::steady_clock;
    // Fixed once, so the wait covers the whole call and not each child.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    std::vector<Outcome> ended;
    while (true) {
        // The index moves on only past a child that is kept; erasing shifts the next entry into
        // the same slot.
        for (std::size_t i = 0; i < running.size();) {
            int status = 0;
            const pid_t result = waitpid(running[i].child, &status, WNOHANG);
            // Zero means the child is still running; an interrupted call is simply tried again on
            // the next pass.
            if (result == 0 || (result < 0 && errno == EINTR)) {
                ++i;
                continue;
            }
            Outcome outcome;
            outcome.child = running[i].child;
            outcome.url = running[i].url;
            // Gone already (collected elsewhere): nothing is known of it, so nothing is reported.
            if (result == running[i].child && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                outcome.failed = true;
                outcome.why = "it exited with status " + std::to_string(WEXITSTATUS(status));
            } else if (result == running[i].child && WIFSIGNALED(status)) {
                outcome.failed = true;
                outcome.why = "it was ended by signal " + std::to_string(WTERMSIG(status));
            }
            ended.push_back(outcome);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Tested after a full pass, so a wait of 0 still polls every child once.
        if (running.empty() || Clock::now() >= deadline) return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
