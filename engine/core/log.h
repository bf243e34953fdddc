// The engine's printf-style log: one line per call, to standard error, to an optional file,
// and to any live capture (tests read what the game wrote). The Android-style call maps here too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Priorities of the Android log; off Android they only prefix the line.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

// Writes one line (a trailing newline is added when missing).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text read from outside (a file, an argument) in single quotes, safe to write into a line: printable
// ASCII as it is, a quote or backslash with a backslash before it, any other byte (controls, NUL,
// bytes of other encodings) as \xNN. A text longer than 40 bytes is cut there and its length given,
// so one line stays one short line.
std::string quoted(std::string_view text);

// Android-style log call: priority, tag, printf format. Written as "<P>/<tag>: <message>".
void androidLog(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Also append every line to this file (empty path stops it). Returns false when it cannot be opened
// or is not a regular file (a named pipe, a device, a link), with the reason in the second form.
bool setLogFile(const std::string& path);
bool setLogFile(const std::string& path, std::string& reason);

// Silences standard error (the capture and the file still get the lines); tests that expect
// noisy failures use it to keep their output readable.
void setLogToStandardError(bool enabled);

// Collects every line logged while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return captured; }
    // How many captured lines contain the given text.
    int count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { captured.clear(); }

private:
    friend struct LogSink;
    std::vector<std::string> captured;
};

// The single sink every log call ends in (exposed for the Android-style mapping).
void writeLine(const std::string& line);

} // namespace engine
