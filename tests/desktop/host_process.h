// Runs the built desktop host (and the X tools of the window test) as child processes: arguments,
// environment changes, the exit status and what the child wrote. Also a scratch directory per test.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace hosttest {

inline const std::string kHostPath = VANTREL_BINARY_DIR "/desktop/vantrel";

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-host-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) directory = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    bool valid() const { return !directory.empty(); }
    std::string path(const std::string& name) const { return directory + "/" + name; }

private:
    std::string directory;
};

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        result.push_back(line);
    return result;
}

// Environment changes for a child: a value sets the variable, none removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// The parent's environment with the changes made, as "NAME=value" strings.
inline std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (changes.count(variable.substr(0, variable.find('='))) == 0) environment.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (value) environment.push_back(name + "=" + *value);
    return environment;
}

// Starts the program with the file actions given (which it destroys); -1 on failure.
inline pid_t spawnWith(const std::vector<std::string>& command, posix_spawn_file_actions_t& actions,
                       const EnvironmentChanges& changes) {
    std::vector<std::string> environment = environmentWith(changes);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (std::string& variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Starts the program with its standard output and error going to the two files; -1 on failure.
inline pid_t startProcess(const std::vector<std::string>& command, const std::string& outPath,
                          const std::string& errPath, const EnvironmentChanges& changes = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return spawnWith(command, actions, changes);
}

// The host with its standard error on a pipe, so that the test sees the game's log as it is written:
// `readEnd` is the pipe's end to read. -1 on failure.
inline pid_t startPiped(const std::vector<std::string>& command, const std::string& outPath, int& readEnd,
                        const EnvironmentChanges& changes = {}) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const pid_t pid = spawnWith(command, actions, changes);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    readEnd = fds[0];
    return pid;
}

// Reads whole lines from the pipe into `lines`; false at the end of the stream.
inline bool readLines(int fd, std::string& pending, std::vector<std::string>& lines) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t newline = 0;
    while ((newline = pending.find('\n')) != std::string::npos) {
        lines.push_back(pending.substr(0, newline));
        pending.erase(0, newline + 1);
    }
    return true;
}

// The child's exit status; 128 plus the signal's number when a signal ended it.
inline int waitProcess(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end; its output is kept in the scratch directory under `label`.
inline ProcessResult runProcess(const TempDirectory& scratch, const std::string& label,
                                const std::vector<std::string>& command, const EnvironmentChanges& changes = {}) {
    const std::string outPath = scratch.path(label + ".out");
    const std::string errPath = scratch.path(label + ".err");
    ProcessResult result;
    result.status = waitProcess(startProcess(command, outPath, errPath, changes));
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

} // namespace hosttest
