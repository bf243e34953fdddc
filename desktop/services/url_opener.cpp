// Spawns the URL opener with posix_spawnp: no shell sees the address, so no character in it can
// become a command or a second argument.
#include "desktop/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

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
    reapFinished();
    if (!isOpenable(url)) {
        engine::log("vantrel: not opening '%s': only http and https addresses are opened", url.c_str());
        return std::nullopt;
    }
    const std::string program = openerProgram();
    std::vector<char> programArgument(program.begin(), program.end());
    programArgument.push_back('\0');
    std::vector<char> urlArgument(url.begin(), url.end());
    urlArgument.push_back('\0');
    char* const arguments[] = {programArgument.data(), urlArgument.data(), nullptr};

    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0) {
        engine::log("vantrel: cannot start the URL opener '%s': %s", program.c_str(), std::strerror(error));
        return std::nullopt;
    }
    engine::log("vantrel: opening %s with %s", url.c_str(), program.c_str());
    running.push_back(child);
    return child;
}

void UrlOpener::reapFinished() {
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](pid_t child) {
                                     int status = 0;
                                     const pid_t result = waitpid(child, &status, WNOHANG);
                                     // Gone already (collected elsewhere) counts as finished too.
                                     return result == child || (result < 0 && errno == ECHILD);
                                 }),
                  running.end());
}
