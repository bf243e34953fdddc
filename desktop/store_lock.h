// The lock a desktop game holds on its store for the whole life of the process, so that a second
// game started on the same store says so and stops instead of playing the same progress again.
// Owns the lock file's descriptor; the lock goes with it, or with the process however it ends.
#pragma once

#include <string>

class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // The lock file beside the store at storePath.
    static std::string lockPathFor(const std::string& storePath);

    // Takes the lock at once or not at all. False with `problem` saying why: another game holds
    // it (named by its process id when it wrote one), or the lock file's name holds something that
    // is not a regular file (left as it is), or the file cannot be made.
    bool acquire(const std::string& storePath, std::string& problem);
    bool held() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};
