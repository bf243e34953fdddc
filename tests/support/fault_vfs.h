// A test seam under SQLite: a file system layer over the default one that makes the next few
// writes fail with a chosen error code, as a full disk or a failing device would, and then lets
// writes through again (the disk freed). While a FaultVfs lives it is SQLite's default, so a
// store opened meanwhile goes through it; connections opened before it are not affected.
#pragma once

#include <sqlite3.h>

#include <cassert>

namespace faultvfs {

struct State {
    // Writes still to fail, and the code each of them returns.
    int writesToFail = 0;
    int code = SQLITE_FULL;
    // When 0 or more: write transactions still to begin before every later write fails. Each one
    // opens its rollback journal once, or takes the write lock of the log's index once.
    int journalsBeforeFault = -1;
    // Writes failed so far.
    int failed = 0;
    // Off: a layer without shared memory, under which the store keeps a rollback journal.
    bool sharedMemory = true;
    sqlite3_vfs* real = nullptr;
};

inline State& state() {
    static State instance;
    return instance;
}

// Our file record, with the real file's record right behind it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

inline void transactionBegins() {
    State& faults = state();
    if (faults.journalsBeforeFault < 0) return;
    if (faults.journalsBeforeFault == 0) faults.writesToFail = 1 << 30;
    --faults.journalsBeforeFault;
}

inline int fileClose(sqlite3_file* file) { return realOf(file)->pMethods->xClose(realOf(file)); }
inline int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
inline int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    State& faults = state();
    if (faults.writesToFail > 0) {
        --faults.writesToFail;
        ++faults.failed;
        return faults.code;
    }
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
inline int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
inline int fileSync(sqlite3_file* file, int flags) { return realOf(file)->pMethods->xSync(realOf(file), flags); }
inline int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
inline int fileLock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xLock(realOf(file), level); }
inline int fileUnlock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xUnlock(realOf(file), level); }
inline int fileCheckReservedLock(sqlite3_file* file, int* held) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), held);
}
inline int fileControl(sqlite3_file* file, int operation, void* argument) {
    return realOf(file)->pMethods->xFileControl(realOf(file), operation, argument);
}
inline int fileSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
inline int fileDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

// The log's index in shared memory, as the real layer keeps it; its write lock (slot 0) is taken once
// by each write transaction.
inline int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, mapped);
}
inline int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
    if (offset == 0 && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE)) transactionBegins();
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, count, flags);
}
inline void fileShmBarrier(sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); }
inline int fileShmUnmap(sqlite3_file* file, int deleting) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleting);
}

// Version 2 has shared memory, which the store's write-ahead log needs; version 1 none, as on a
// file system that cannot share the log's index. Neither maps memory.
constexpr sqlite3_io_methods fileMethods(int version) {
    const bool shared = version >= 2;
    return {version,
            fileClose,
            fileRead,
            fileWrite,
            fileTruncate,
            fileSync,
            fileSize,
            fileLock,
            fileUnlock,
            fileCheckReservedLock,
            fileControl,
            fileSectorSize,
            fileDeviceCharacteristics,
            shared ? fileShmMap : nullptr,
            shared ? fileShmLock : nullptr,
            shared ? fileShmBarrier : nullptr,
            shared ? fileShmUnmap : nullptr,
            nullptr,
            nullptr};
}
inline const sqlite3_io_methods kFileMethods = fileMethods(2);
inline const sqlite3_io_methods kFileMethodsWithoutSharedMemory = fileMethods(1);

inline int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0) transactionBegins();
    auto* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    const int result = state().real->xOpen(state().real, name, shim->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even when the open failed.
    shim->base.pMethods = shim->real->pMethods == nullptr ? nullptr
                          : state().sharedMemory          ? &kFileMethods
                                                          : &kFileMethodsWithoutSharedMemory;
    return result;
}
inline int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    return state().real->xDelete(state().real, name, syncDirectory);
}
inline int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return state().real->xAccess(state().real, name, flags, result);
}
inline int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return state().real->xFullPathname(state().real, name, size, out);
}
inline int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return state().real->xRandomness(state().real, size, out);
}
inline int vfsSleep(sqlite3_vfs*, int microseconds) { return state().real->xSleep(state().real, microseconds); }
inline int vfsCurrentTime(sqlite3_vfs*, double* now) { return state().real->xCurrentTime(state().real, now); }
inline int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return state().real->xGetLastError(state().real, size, out);
}

class FaultVfs {
public:
    // Without shared memory, the store falls back to its rollback journal.
    explicit FaultVfs(bool sharedMemory = true) {
        State& faults = state();
        faults = State{};
        faults.sharedMemory = sharedMemory;
        faults.real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs& vfs = record();
        assert(faults.real != nullptr && "SQLite has no default file system layer");
        vfs.iVersion = 1;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + faults.real->szOsFile;
        vfs.mxPathname = faults.real->mxPathname;
        vfs.zName = "vantrel-fault";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&record());
        state().writesToFail = 0;
        state().journalsBeforeFault = -1;
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The next `count` writes to any file fail with `code`; the ones after go through.
    static void failWrites(int count, int code) {
        state().writesToFail = count;
        state().code = code;
    }
    // The write transactions after the first `transactions` fail, every write of them, with `code`.
    static void failTransactionsAfter(int transactions, int code) {
        state().journalsBeforeFault = transactions;
        state().code = code;
    }
    static int failedWrites() { return state().failed; }

private:
    // Static, so that a connection still open on it when this goes never points at freed memory.
    static sqlite3_vfs& record() {
        static sqlite3_vfs instance{};
        return instance;
    }
};

} // namespace faultvfs
