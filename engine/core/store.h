// The engine's persistent key/value store: string values under string keys in one SQLite file,
// each write its own transaction, whole and surviving a killed process. Owns the database connection and sets aside a
// damaged file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
public:
    class Statement;

    // The layout of the file this code writes, kept in PRAGMA user_version.
    static constexpr int kLayoutVersion = 1;

    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The one store the game reads and writes through; the host opens it before the game starts.
    static Store& getInstance();

    // Whether a store may live at path: nothing is there yet, or a regular file is (and any journal
    // beside it is a regular file too). A directory, a device, a link or anything else is refused,
    // with `problem` naming the path and what it is. Only the last name is looked at, so a folder
    // on the way may be a link. Looks only; changes nothing.
    static bool checkPath(const std::string& path, std::string& problem);

    // Opens (or creates, with its parent directories) the file at path, closing any previous one.
    // A path that checkPath refuses is logged and left exactly as it is. A damaged or unreadable
    // file is logged and renamed aside, and a new empty store takes its place. Permissions are
    // tightened only on a file the store created or found to be a store.
    // A file another program holds locked is waited for up to `lockWaitMilliseconds` (a log line
    // says so first), then left alone: lockedOut() tells the caller why nothing was opened.
    // Returns false only when no file could be used; the store then keeps values in memory for this run.
    bool open(const std::string& path, int lockWaitMilliseconds = kLockWaitMilliseconds);
    // How long open() waits for another program's lock on the file: as long as a person waits
    // for a game to start, not the moment a single read waits.
    static constexpr int kLockWaitMilliseconds = 8000;
    // Whether the last open() gave up because another program kept the file locked.
    bool lockedOut() const { return lockedByAnother; }
    void close();
    // Writes what the log holds into the file itself and empties the log, so that the file alone
    // is whole (a backup of the file alone, a power cut in the background, lose nothing): call as
    // the game goes to the background. Logged and false on failure; true with no log to bring in.
    bool checkpoint();
    // Whether the file keeps a write-ahead log (else a rollback journal).
    bool isWriteAhead() const { return logging; }
    bool isOpen() const { return database != nullptr; }
    // The file in use; empty while closed or in memory.
    const std::string& path() const { return filePath; }

    // The most a value may hold, written or read.
    static constexpr std::size_t kMaxValueBytes = 1u << 20;

    // A missing key reads as the empty string. Used before open(), the store falls back to an
    // in-memory database (logged once) so that a game never crashes for want of a host call.
    // A damaged value (see getBoundedString) reads as empty too.
    std::string getString(const std::string& key);
    // The same, for a reader that knows how long its values can honestly be: a value longer than
    // maxBytes (or than kMaxValueBytes), or one that is not a blob (another program wrote it), is
    // never loaded; it is logged as damaged and reads as nothing.
    std::optional<std::string> getBoundedString(const std::string& key, std::size_t maxBytes);
    // Kept when it returns true: it survives the process being killed, and a power cut unless it
    // came after the last checkpoint (see checkpoint()). A failure (disk full, read-only file, a value over
    // kMaxValueBytes) is logged and returns false.
    bool setString(const std::string& key, const std::string& value);
    // Runs the writes as one transaction: a crash at any instant leaves all of them or
    // none. A read or write that fails inside rolls every one of them back, and no later write of
    // the group is let through (it returns false), whether or not SQLite ended the transaction on
    // its own. Reads inside see the writes made so far. Nested groups join the outer one. Returns
    // false (logged) when nothing was kept.
    bool writeAsOne(const std::function<void()>& writes);

    // For other tables that live in the same file: runs fixed SQL text (never text built from data;
    // bind values through prepare()). Logs and returns false on error.
    bool execute(const char* sql);
    // Text assembled at run time does not compile here, so data never becomes SQL by accident.
    bool execute(const std::string& sql) = delete;

    // A statement of fixed SQL text on the store's file (opened in memory first if needed), with
    // values bound by position. A statement that does not compile is logged and fails every call.
    Statement prepare(const char* sql);
    Statement prepare(const std::string& sql) = delete;

private:
    bool ensureOpen();
    bool openFile(const std::string& path, int lockWaitMilliseconds);
    bool openInMemory();
    bool prepareStatements();
    // Inside a group that has failed (or whose transaction SQLite ended), true: writes must not run.
    bool refusedInFailedGroup();
    // Marks the group under way, if any, as failed.
    void failGroup();

    std::string filePath;
    // Counts the connections this store has closed; a statement of an earlier one fails instead of
    // touching a connection that is gone.
    std::uint64_t generation = 0;
    // Depth of writeAsOne calls in progress, and whether a write inside the outermost failed.
    int groupDepth = 0;
    bool logging = false;
    bool groupFailed = false;
    sqlite3* database = nullptr;
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    bool warnedInMemory = false;
    bool lockedByAnother = false;
};

// One prepared statement of a store, finalised when it goes. It keeps a pointer to its store, so it
// must not outlive it; once the store closes or opens another file every call fails (logged).
class Store::Statement {
public:
    enum class Step { Row, Done, Failed };

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds a value to the parameter ?position (from 1). False, logged, when it cannot.
    bool bindText(int position, std::string_view text);
    bool bindInteger(int position, std::int64_t value);
    // Row while rows come, then Done; Failed (logged) on any error. Outside an explicit transaction
    // a write is kept once step returns Done.
    Step step();
    // A column of the current row, from 0; 0 or "" for a NULL.
    std::int64_t integerColumn(int column) const;
    std::string textColumn(int column) const;

private:
    friend class Store;
    Statement(Store* owner, sqlite3_stmt* prepared, const char* text);
    bool usable(const char* what) const;

    Store* store = nullptr;
    std::uint64_t generation = 0;
    sqlite3_stmt* statement = nullptr;
    std::string sql;
};

} // namespace engine
