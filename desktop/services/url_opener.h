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
    // What became of an opener that has ended: it failed when it could not be run, exited with a
    // status other than 0 or was ended by a signal.
    struct Outcome {
        pid_t child = 0;
        std::string url;
        bool failed = false;
        std::string why; // for a failure, such as "it exited with status 4"
    };

    // An http or https address with a host part and no spaces or control characters.
    static bool isOpenable(const std::string& url);

    // The opener program: VANTREL_URL_OPENER when set and not empty, else "xdg-open".
    static std::string openerProgram();

    // Starts the opener with the address as its only argument and returns its process id; nothing
    // (and a log line) for an address that is not openable or an opener that cannot be started.
    // The opener reads nothing and writes into nothing of the game's: its standard streams are
    // the null device, and it inherits no descriptor of the game's.
    std::optional<pid_t> open(const std::string& url);

    // The openers that ended, collected so that none stays a zombie. Waits up to `waitSeconds`
    // for those still running (a browser the opener runs in the foreground may never end: past
    // the wait it is collected by a later call).
    std::vector<Outcome> collect(double waitSeconds = 0.0);

private:
    struct Running {
        pid_t child = 0;
        std::string url;
    };
    std::vector<Running> running;
};
