// Opens web addresses with the system's URL opener ("xdg-open" unless VANTREL_URL_OPENER names
// another program). The address travels as one argument of a spawned process, never through a
// shell, and only http and https addresses are passed on.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class UrlOpener {
public:
    // An http or https address with a host part and no spaces or control characters.
    static bool isOpenable(const std::string& url);

    // The opener program: VANTREL_URL_OPENER when set and not empty, else "xdg-open".
    static std::string openerProgram();

    // Starts the opener with the address as its only argument and returns its process id; nothing
    // (and a log line) for an address that is not openable or an opener that cannot be started.
    // The opener's exit is collected by a later call, so no finished opener stays a zombie.
    std::optional<pid_t> open(const std::string& url);

    // Collects the exit of every opener that has finished, without waiting.
    void reapFinished();

private:
    std::vector<pid_t> running;
};
