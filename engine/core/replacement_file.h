// A file written beside its final name and renamed over it only once every byte is on disk, so a
// failed or interrupted write leaves the older file whole and never a partial one. Only a regular
// file (or nothing) at the path is replaced: a device, a named pipe, a folder or a link is refused
// untouched. Owns the temporary file until it is committed.
#pragma once

#include <sys/types.h>

#include <string>

namespace engine {

// Whether the path names a regular file or nothing at all; the reason otherwise, such as "it is a
// named pipe, not a regular file". Looks only, so it never blocks on what it finds.
bool isReplaceablePath(const std::string& path, std::string& reason);

class ReplacementFile {
public:
    ReplacementFile() = default;
    // Removes the temporary file when it was not committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the temporary file (close-on-exec) beside path. A new file gets `newMode`; a replaced
    // one keeps the permissions it had. False with the reason set.
    bool open(const std::string& path, mode_t newMode, std::string& reason);
    // The temporary file's descriptor while open, -1 otherwise.
    int descriptor() const { return fd; }
    // Writes all the bytes, retrying short writes. False with the reason set.
    bool write(const void* bytes, std::size_t length, std::string& reason);
    // Syncs, closes and renames the temporary file into place, then syncs its folder so that the
    // new name survives a power loss. False with the reason set; the temporary file is gone then.
    bool commit(std::string& reason);

private:
    void discard();

    std::string target;
    std::string temporary;
    int fd = -1;
};

// The whole text as the file at path, through a ReplacementFile.
bool replaceFile(const std::string& path, const std::string& bytes, mode_t newMode, std::string& reason);

} // namespace engine
