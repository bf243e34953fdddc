// The log sink: standard error, an optional file and the live captures.
#include "engine/core/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

FILE*& logFile() {
    static FILE* file = nullptr;
    return file;
}

bool& toStandardError() {
    static bool enabled = true;
    return enabled;
}

std::string formatMessage(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

char priorityLetter(LogPriority priority) {
    switch (priority) {
    case LogPriority::Verbose: return 'V';
    case LogPriority::Debug: return 'D';
    case LogPriority::Info: return 'I';
    case LogPriority::Warn: return 'W';
    case LogPriority::Error: return 'E';
    case LogPriority::Fatal: return 'F';
    }
    return '?';
}

} // namespace

void writeLine(const std::string& line) {
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (toStandardError()) std::fprintf(stderr, "%s\n", text.c_str());
    if (logFile() != nullptr) {
        std::fprintf(logFile(), "%s\n", text.c_str());
        std::fflush(logFile());
    }
    for (LogCapture* capture : captures())
        capture->captured.push_back(text);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    writeLine(text);
}

void androidLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatMessage(format, args);
    va_end(args);
    writeLine(std::string(1, priorityLetter(priority)) + "/" + (tag != nullptr ? tag : "") + ": " + text);
}

bool setLogFile(const std::string& path) {
    if (logFile() != nullptr) {
        std::fclose(logFile());
        logFile() = nullptr;
    }
    if (path.empty()) return true;
    logFile() = std::fopen(path.c_str(), "a");
    return logFile() != nullptr;
}

void setLogToStandardError(bool enabled) { toStandardError() = enabled; }

LogCapture::LogCapture() { captures().push_back(this); }

LogCapture::~LogCapture() {
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int LogCapture::count(const std::string& text) const {
    return static_cast<int>(std::count_if(captured.begin(), captured.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

} // namespace engine
