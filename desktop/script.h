// A host script: the commands of one file, read and checked whole before anything runs, so that a
// bad line stops the run before its first frame. Owns the parsed commands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/types.h"

class Script {
public:
    struct Command {
        enum class Kind {
            Wait,  // `seconds` of frames
            Frame, // one frame (after a tap's phases and a press)
            Down,
            Move,
            Up,
            Press, // `argument`: "1"-"9", "h", "escape", "background", "foreground"
            Shot,  // `argument`: the PNG path
            Dump,  // `argument`: the JSON path
        };
        Kind kind = Kind::Frame;
        int line = 0;
        float seconds = 0.0f;
        engine::Vec2 point;
        std::string argument;
    };

    // Parses script text; `name` is the file name the errors carry. False, with
    // "NAME:LINE: what is wrong" in `error`, at the first bad line.
    bool parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<Command>& commands() const { return list; }
    const std::string& name() const { return fileName; }

private:
    std::vector<Command> list;
    std::string fileName;
};
