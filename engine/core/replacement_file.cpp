// Temporary files renamed into place, and the look at what a path names before writing there.
#include "engine/core/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/file_kind.h"

namespace engine {

// A replacement runs open(), then write() as often as needed, then commit(), and two fields record
// how far it got: fd is -1 unless the temporary file is open for writing, and temporary is
// non-empty while there is still a name to unlink. discard() undoes whatever those two describe,
// so it can run at any stage and more than once. A failed write() leaves the temporary file in
// place for the destructor or the next open() to remove.
bool isReplaceablePath(const std::string& path, std::string& reason) {
    struct stat existing {};
    // lstat() looks at a link itself rather than what it points to, so even a link to a regular
    // file is refused.
    if (::lstat(path.c_str(), &existing) != 0) {
        if (errno == ENOENT) return true;
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISREG(existing.st_mode)) return true;
    reason = std::string("it is ") + describeFileKind(existing.st_mode) + ", not a regular file";
    return false;
}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() {
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    fd = -1;
    temporary.clear();
}

bool ReplacementFile::open(const std::string& path, mode_t newMode, std::string& reason) {
    discard();
    if (!isReplaceablePath(path, reason)) return false;
    mode_t mode = newMode;
    struct stat existing {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    if (::lstat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    const std::filesystem::path where(path);
    const std::string folder = where.has_parent_path() ? where.parent_path().string() : std::string(".");
    // For "saves/slot.dat" the pattern is "saves/.slot.dat.XXXXXX". Staying in the same folder
    // keeps the later rename within one file system, as it requires.
    std::string pattern = folder + "/." + where.filename().string() + ".XXXXXX";
    const int made = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (made < 0) {
        reason = std::strerror(errno);
        return false;
    }
    fd = made;
    temporary = pattern;
    target = path;
    // mkostemp() creates the file as 0600; fchmod() then sets the exact mode, which the umask does
    // not alter.
    if (::fchmod(fd, mode) != 0) {
        reason = std::strerror(errno);
        discard();
        return false;
    }
    return true;
}

bool ReplacementFile::write(const void* bytes, std::size_t length, std::string& reason) {
    const auto* next = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t written = ::write(fd, next, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno and would loop forever if retried, so it is
            // reported as an I/O error.
            reason = written < 0 ? std::strerror(errno) : std::strerror(EIO);
            return false;
        }
        next += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacementFile::commit(std::string& reason) {
    if (fd < 0) {
        reason = "no file is open";
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (::fsync(fd) != 0) {
        reason = std::strerror(errno);
        discard();
        return false;
    }
    // A failed close can be the first report of a failed write.
    const int closed = ::close(fd);
    // Cleared even when close() failed, so that discard() cannot close a descriptor number that
    // may already be in use again.
    fd = -1;
    if (closed != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        discard();
        return false;
    }
    temporary.clear();
    const std::filesystem::path where(target);
    const std::string folder = where.has_parent_path() ? where.parent_path().string() : std::string(".");
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so failing to open or sync the folder does not make
    // the commit fail.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

bool replaceFile(const std::string& path, const std::string& bytes, mode_t newMode, std::string& reason) {
    ReplacementFile file;
    return file.open(path, newMode, reason) && file.write(bytes.data(), bytes.size(), reason) && file.commit(reason);
}

} // namespace engine
