// The store's lock file: looked at before it is touched, opened without following a link, and
// locked with flock(), which the kernel lets go when the process ends, even by SIGKILL.
#include "desktop/store_lock.h"

#include "engine/core/file_kind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A process id and a line end: all an honest lock file holds.
constexpr std::size_t kMaxLockText = 32;

std::string holderOf(int descriptor) {
    char text[kMaxLockText + 1] = {};
    const ssize_t read = ::pread(descriptor, text, kMaxLockText, 0);
    if (read <= 0) return {};
    std::string digits;
    for (ssize_t i = 0; i < read && text[i] >= '0' && text[i] <= '9'; ++i)
        digits += text[i];
    return digits;
}

} // namespace

StoreLock::~StoreLock() {
    if (descriptor >= 0) ::close(descriptor);
}

std::string StoreLock::lockPathFor(const std::string& storePath) { return storePath + "-lock"; }

bool StoreLock::acquire(const std::string& storePath, std::string& problem) {
    const std::string path = lockPathFor(storePath);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        problem = path + " is " + std::string(engine::describeFileKind(info.st_mode)) +
                  ", not the store's lock file; it is left as it is";
        return false;
    }
    // The store makes its folder too; the lock comes first, so it makes it here.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        problem = "cannot create the folder " + folder.string() + ": " + error.message();
        return false;
    }
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (opened < 0) {
        problem = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = path + " is not a regular file; it is left as it is";
        ::close(opened);
        return false;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            const std::string holder = holderOf(opened);
            problem = storePath + " is in use by another game" +
                      (holder.empty() ? std::string() : " (process " + holder + ")") +
                      "; it is not played twice at once";
        } else {
            problem = "cannot lock " + path + ": " + std::strerror(reason);
        }
        ::close(opened);
        return false;
    }
    // Who holds it, for the line a second game prints; the lock itself does not depend on it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(opened, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(opened, pid.data(), pid.size(), 0);
    }
    descriptor = opened;
    return true;
}
