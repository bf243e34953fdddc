// The log sink: standard error, an optional file and the live captures.
#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/file_kind.h"
#include "engine/core/replacement_file.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine {

namespace {

// Lines may come from threads other than the engine's (a refused post onto its queue); the sinks
// and the list of captures are touched under this lock only.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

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

__attribute__((format(printf, 1, 0))) std::string formatMessage(const char* format, va_list args) {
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

std::string withoutTrailingNewlines(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

// The file and the captures see every line as written, tagged lines with their "P/tag: " prefix.
struct LogSink {
    static void record(const std::string& text) {
        std::lock_guard<std::mutex> lock(sinkMutex());
        if (logFile() != nullptr) {
            std::fprintf(logFile(), "%s\n", text.c_str());
            std::fflush(logFile());
        }
        for (LogCapture* capture : captures())
            capture->captured.push_back(text);
    }
};

void writeLine(const std::string& line) {
    const std::string text = withoutTrailingNewlines(line);
    if (toStandardError()) {
#if defined(__ANDROID__)
        // An app's standard error goes nowhere on Android; the system log is where its lines are read.
        __android_log_write(ANDROID_LOG_DEBUG, "vantrel", text.c_str());
#else
        std::fprintf(stderr, "%s\n", text.c_str());
#endif
    }
    LogSink::record(text);
}

std::string quoted(std::string_view text) {
    static constexpr std::size_t kQuotedBytes = 40;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (const char character : text.substr(0, kQuotedBytes)) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '\'' || byte == '\\') {
            out += '\\';
            out += character;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += character;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    out += '\'';
    if (text.size() > kQuotedBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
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
    const std::string text = withoutTrailingNewlines(formatMessage(format, args));
    va_end(args);
    const char* name = tag != nullptr ? tag : "";
    const std::string line = std::string(1, priorityLetter(priority)) + "/" + name + ": " + text;
#if defined(__ANDROID__)
    // The system log keeps the priority and the tag as fields of their own.
    if (toStandardError()) __android_log_write(static_cast<int>(priority), name, text.c_str());
    LogSink::record(line);
#else
    writeLine(line);
#endif
}

bool setLogFile(const std::string& path) {
    std::string reason;
    return setLogFile(path, reason);
}

bool setLogFile(const std::string& path, std::string& reason) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (logFile() != nullptr) {
        std::fclose(logFile());
        logFile() = nullptr;
    }
    if (path.empty()) return true;
    // Never blocks on a named pipe without a reader, follows no link, and stays out of every
    // program the game starts; what it opened is kept only when it is a regular file.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        const int error = errno;
        // A link or a pipe says what it is; anything else the system's reason.
        if (isReplaceablePath(path, reason)) reason = std::strerror(error);
        return false;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = std::string("it is ") + describeFileKind(opened.st_mode) + ", not a regular file";
        ::close(descriptor);
        return false;
    }
    FILE* file = ::fcntl(descriptor, F_SETFL, O_APPEND) == 0 ? ::fdopen(descriptor, "a") : nullptr;
    if (file == nullptr) {
        reason = std::strerror(errno);
        ::close(descriptor);
        return false;
    }
    logFile() = file;
    return true;
}

void setLogToStandardError(bool enabled) { toStandardError() = enabled; }

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int LogCapture::count(const std::string& text) const {
    return static_cast<int>(std::count_if(captured.begin(), captured.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

} // namespace engine
