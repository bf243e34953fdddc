// Reading host scripts: one command a line, words split by blanks (a file name is the rest of its
// line), '#' starting a comment.
#include "desktop/script.h"

#include "engine/core/decimal.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

// A simulated day of waiting is more than any test needs; more is a typing mistake.
constexpr float kMaxWaitSeconds = 86400.0f;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        // A comment starts at a word beginning with '#'.
        if (word.front() == '#') break;
        result.push_back(word);
    }
    return result;
}

// What follows the verb up to a comment, blanks trimmed from both ends: a path may hold blanks
// of its own, which the word split would lose. A comment starts at a '#' that begins a word.
std::string restOfLine(const std::string& line, const std::string& verb) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t start = line.find(verb);
    start = start == std::string::npos ? line.size() : start + verb.size();
    std::size_t end = start;
    for (std::size_t i = start; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || blank(line[i - 1]))) break;
        end = i + 1;
    }
    while (start < end && blank(line[start]))
        ++start;
    while (end > start && blank(line[end - 1]))
        --end;
    return line.substr(start, end - start);
}

bool parseNumber(const std::string& text, float& value) { return engine::parseDecimal(text, value); }

bool isKey(const std::string& key) {
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') return true;
    return key == "h" || key == "escape" || key == "background" || key == "foreground";
}

} // namespace

bool Script::parse(const std::string& text, const std::string& name, std::string& error) {
    list.clear();
    fileName = name;
    // An editor may start the file with a byte-order mark; it is no part of the first command.
    std::istringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        const std::vector<std::string> parts = words(raw);
        if (parts.empty()) continue;
        const std::string& verb = parts[0];
        const auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(number) + ": " + what;
            list.clear();
            return false;
        };
        const auto arguments = [&](std::size_t count) { return parts.size() == count + 1; };
        Command command;
        command.line = number;

        if (verb == "wait") {
            if (!arguments(1)) return fail("'wait' takes SECONDS");
            if (!parseNumber(parts[1], command.seconds) || command.seconds < 0.0f || command.seconds > kMaxWaitSeconds)
                return fail("'wait': " + engine::quoted(parts[1]) + " is not a number of seconds from 0 to 86400");
            command.kind = Command::Kind::Wait;
            list.push_back(command);
        } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            if (!arguments(2)) return fail("'" + verb + "' takes X Y");
            if (!parseNumber(parts[1], command.point.x))
                return fail("'" + verb + "': " + engine::quoted(parts[1]) + " is not a number");
            if (!parseNumber(parts[2], command.point.y))
                return fail("'" + verb + "': " + engine::quoted(parts[2]) + " is not a number");
            if (verb == "tap") {
                // Down, a frame for the press to show, up, a frame for the callback's effects.
                command.kind = Command::Kind::Down;
                list.push_back(command);
                list.push_back(Command{Command::Kind::Frame, number, 0.0f, {}, {}});
                command.kind = Command::Kind::Up;
                list.push_back(command);
                list.push_back(Command{Command::Kind::Frame, number, 0.0f, {}, {}});
            } else {
                command.kind = verb == "down"   ? Command::Kind::Down
                               : verb == "move" ? Command::Kind::Move
                                                : Command::Kind::Up;
                list.push_back(command);
            }
        } else if (verb == "press") {
            if (!arguments(1)) return fail("'press' takes KEY");
            std::string key = parts[1];
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!isKey(key))
                return fail("'press': unknown key " + engine::quoted(parts[1]) +
                            " (1-9, h, escape, background, foreground)");
            command.kind = Command::Kind::Press;
            command.argument = key;
            list.push_back(command);
            list.push_back(Command{Command::Kind::Frame, number, 0.0f, {}, {}});
        } else if (verb == "shot" || verb == "dump") {
            if (parts.size() < 2) return fail("'" + verb + "' takes FILE");
            command.kind = verb == "shot" ? Command::Kind::Shot : Command::Kind::Dump;
            command.argument = restOfLine(raw, verb);
            list.push_back(command);
        } else {
            return fail("unknown command " + engine::quoted(verb));
        }
    }
    return true;
}
