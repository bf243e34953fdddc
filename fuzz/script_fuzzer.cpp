// The desktop host's script reader over arbitrary text: it must not crash, a failure must leave no
// commands and name the file and a line, and a success must hold only commands it can carry out.
#include "desktop/script.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    const std::string name = "fuzz.script";
    Script script;
    std::string error;
    if (!script.parse(text, name, error)) {
        if (!script.commands().empty()) fuzz::broken("a failed parse kept commands");
        if (error.rfind(name + ":", 0) != 0) fuzz::broken("an error does not start with the file name");
        return 0;
    }
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const Script::Command& command : script.commands()) {
        if (command.line < 1 || command.line > lines) fuzz::broken("a command names a line the text does not have");
        switch (command.kind) {
        case Script::Command::Kind::Wait:
            if (!(command.seconds >= 0.0f && command.seconds <= 86400.0f)) fuzz::broken("a wait out of range");
            break;
        case Script::Command::Kind::Down:
        case Script::Command::Kind::Move:
        case Script::Command::Kind::Up:
            if (!std::isfinite(command.point.x) || !std::isfinite(command.point.y))
                fuzz::broken("a touch at a point that is not finite");
            break;
        case Script::Command::Kind::Shot:
        case Script::Command::Kind::Dump:
            if (command.argument.empty()) fuzz::broken("a picture or dump without a file");
            break;
        case Script::Command::Kind::Press:
        case Script::Command::Kind::Frame: break;
        }
    }
    return 0;
}
