// The key/value store over SQLite: opening and checking the file, setting a damaged one aside,
// and the two prepared statements every read and write goes through.
#include "engine/core/store.h"
#include "engine/core/file_kind.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// The key/value table of layout 1. Keys are text, values are blobs bound with their length,
// so any byte string (NUL and high bytes included) comes back exactly as it went in.
constexpr const char* kCreateLayout =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The value is loaded only when it is a blob of at most ?2 bytes; its type and a blob's length
// come from the record's header, so a huge value costs nothing to turn down. The key is matched
// by a walk over the few rows (the unary + keeps SQLite from seeking through the key's index): a
// seek compares whole records, and would load a huge value that lies on its way.
constexpr const char* kSelectValue = "SELECT typeof(value), CASE WHEN typeof(value) = 'blob' THEN length(value) END, "
                                     "CASE WHEN typeof(value) = 'blob' AND length(value) <= ?2 THEN value END "
                                     "FROM kv WHERE +key = ?1";
constexpr const char* kUpsertValue = "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

// A lock held by another process is waited for this long before a call gives up.
constexpr int kBusyTimeoutMilliseconds = 2000;

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// What opening an existing file found in it.
enum class Finding {
    Ready,   // our layout, ready to use
    Empty,   // a new or empty database: the layout still has to be created
    Damaged, // not a usable store: set it aside
    Failed,  // could not be checked now (an I/O error): leave it alone
    Locked,  // another connection holds a lock that keeps it from being read: leave it alone
};

struct Inspection {
    Finding finding = Finding::Ready;
    std::string problem;
};

class Statement {
public:
    Statement(sqlite3* database, const char* sql) {
        result = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE, or the error of preparing or stepping.
    int step() {
        if (result == SQLITE_OK || result == SQLITE_ROW) result = sqlite3_step(statement);
        return result;
    }
    bool prepared() const { return statement != nullptr; }
    int columnInt() const { return sqlite3_column_int(statement, 0); }
    std::string columnText() const {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* statement = nullptr;
    int result = SQLITE_OK;
};

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Makes a directory entry (a new file, a rename) survive a power loss.
void syncDirectory(const std::string& directory) {
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// True when nothing is at path or a regular file is; otherwise `problem` says what is there.
bool missingOrRegular(const std::string& path, std::string& problem) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        problem = "cannot look at " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    problem = path + " is " + describeFileKind(info.st_mode) + ", not a store file; it is left as it is";
    return false;
}

// Drops group and other permissions from a regular file of the store. The file is opened without
// following a link and changed through its descriptor, so a name swapped meanwhile for a link or
// a device is not changed.
void tightenPermissions(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (::fchmod(descriptor, info.st_mode & S_IRWXU) == 0) {
            log("store: %s was readable by others; it is now readable by its owner only", path.c_str());
        } else {
            log("store: cannot make %s readable by its owner only: %s", path.c_str(), std::strerror(errno));
        }
    }
    ::close(descriptor);
}

void tightenStoreFiles(const std::string& path) {
    tightenPermissions(path);
    for (const char* suffix : kSidecarSuffixes)
        tightenPermissions(path + suffix);
}

// Creates the file empty with owner-only permissions, which SQLite then gives its journal too
// (it creates the journal with the database file's mode). An existing regular file is left for
// the inspection to tell whether it is a store; anything else that appeared meanwhile is refused.
bool prepareFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (descriptor >= 0) {
        // The process umask could have taken the owner's write permission away.
        ::fchmod(descriptor, kOwnerOnly);
        ::fsync(descriptor);
        ::close(descriptor);
        syncDirectory(parentOf(path));
        return true;
    }
    if (errno != EEXIST) {
        log("store: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::string problem;
    if (!Store::checkPath(path, problem)) {
        log("store: %s", problem.c_str());
        return false;
    }
    return true;
}

// The check's report may span lines; the log keeps one line per problem.
std::string oneLine(std::string text) {
    const std::string noise = "*** in database main ***";
    if (text.starts_with(noise)) text.erase(0, noise.size());
    while (!text.empty() && (text.front() == '\n' || text.front() == ' '))
        text.erase(0, 1);
    for (char& character : text) {
        if (character == '\n') character = ' ';
    }
    return text;
}

Inspection fromError(int result, sqlite3* database) {
    const int primary = result & 0xff;
    const Finding finding = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Finding::Damaged
                            : primary == SQLITE_BUSY || primary == SQLITE_LOCKED  ? Finding::Locked
                                                                                  : Finding::Failed;
    return {finding, sqlite3_errmsg(database)};
}

// Whether another program holds the file's write lock. With a write-ahead log that lock does not keep
// the file from being read, as a rollback journal's does, but it keeps every write out all the same.
// A file that cannot be written at all is not locked: it opens, and its writes fail, said at open.
Inspection writeLockCheck(sqlite3* database, Finding found) {
    const int result = sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        return {found, ""};
    }
    const int primary = result & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return {Finding::Locked, sqlite3_errmsg(database)};
    return {found, ""};
}

// Reads the file far enough to tell whether it is a store this code can use.
Inspection inspect(sqlite3* database) {
    Statement versionQuery(database, "PRAGMA user_version");
    int result = versionQuery.step();
    if (result != SQLITE_ROW) return fromError(result, database);
    const int version = versionQuery.columnInt();

    Statement quickCheck(database, "PRAGMA quick_check(1)");
    result = quickCheck.step();
    if (result != SQLITE_ROW) return fromError(result, database);
    if (quickCheck.columnText() != "ok") return {Finding::Damaged, "quick_check: " + oneLine(quickCheck.columnText())};

    if (version < 0 || version > Store::kLayoutVersion) {
        return {Finding::Damaged, "unknown layout version " + std::to_string(version)};
    }
    Statement tableCount(database, "SELECT count(*) FROM sqlite_master");
    result = tableCount.step();
    if (result != SQLITE_ROW) return fromError(result, database);
    if (version == 0) {
        if (tableCount.columnInt() == 0) return writeLockCheck(database, Finding::Empty);
        return {Finding::Damaged, "tables of an unknown layout and no layout version"};
    }
    // Layout 1: both statements must compile against the table found (its columns and its key).
    const Statement select(database, kSelectValue);
    const Statement upsert(database, kUpsertValue);
    if (!select.prepared() || !upsert.prepared()) {
        return {Finding::Damaged, "layout version 1 without a usable key/value table"};
    }
    return writeLockCheck(database, Finding::Ready);
}

// Renames the file (and any journal of it) to "<path>.damaged-<date>-<time>", with a counter when
// that name is taken. Nothing is ever deleted, so the player's data can still be recovered by hand.
bool setAside(const std::string& path, const std::string& problem) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    const std::string base = path + ".damaged-" + stamp;
    std::string aside = base;
    const auto taken = [](const std::string& name) {
        if (fileExists(name)) return true;
        for (const char* suffix : kSidecarSuffixes) {
            if (fileExists(name + suffix)) return true;
        }
        return false;
    };
    for (int counter = 2; taken(aside); ++counter) {
        aside = base + "-" + std::to_string(counter);
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        log("store: %s is damaged (%s) and cannot be set aside: %s", path.c_str(), problem.c_str(),
            std::strerror(errno));
        return false;
    }
    for (const char* suffix : kSidecarSuffixes) {
        // A journal left beside the new file would be rolled back into it: it must go with its file.
        if (fileExists(path + suffix) && ::rename((path + suffix).c_str(), (aside + suffix).c_str()) != 0) {
            log("store: cannot set aside %s%s: %s", path.c_str(), suffix, std::strerror(errno));
            return false;
        }
    }
    syncDirectory(parentOf(path));
    log("store: %s is damaged (%s); set aside as %s, starting with an empty store", path.c_str(), problem.c_str(),
        aside.c_str());
    return true;
}

// Inspects the file; when another program holds it locked (a program copying it, a second game),
// says so and waits up to `waitMilliseconds` for the lock to go before reporting it locked.
Inspection inspectWaiting(sqlite3* database, const std::string& path, int waitMilliseconds) {
    sqlite3_busy_timeout(database, 0);
    Inspection inspection = inspect(database);
    if (inspection.finding == Finding::Locked && waitMilliseconds > 0) {
        log("store: %s is locked by another program; waiting up to %d s for it", path.c_str(),
            (waitMilliseconds + 999) / 1000);
        sqlite3_busy_timeout(database, waitMilliseconds);
        inspection = inspect(database);
    }
    sqlite3_busy_timeout(database, kBusyTimeoutMilliseconds);
    return inspection;
}

// Opens an existing file without creating it (prepareFile created it with the right mode), and
// never through a link, which would put the journal beside the link instead of its database.
// SQLite refuses a link anywhere in such a name, so the folder is named by its resolved path.
sqlite3* connect(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(parentOf(path), error);
    if (error) {
        log("store: cannot resolve the folder of %s: %s", path.c_str(), error.message().c_str());
        return nullptr;
    }
    const std::string resolved = (folder / std::filesystem::path(path).filename()).string();
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(resolved.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        log("store: cannot open %s: %s", path.c_str(), database != nullptr ? sqlite3_errmsg(database) : "no memory");
        sqlite3_close_v2(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, kBusyTimeoutMilliseconds);
    return database;
}

// A write-ahead log with normal syncs: a commit appends its pages to the log and returns without
// waiting for the disk, so a write costs a frame next to nothing. Every transaction is whole, and
// one that has returned survives a killed process (its pages are the system's to write). A power
// cut may lose the transactions since the log was last synced (at a checkpoint: when the game goes
// to the background, or the log grows past SQLite's thousand pages), never corrupting the file.
// A file system that cannot share the log's index (no shared memory) keeps a rollback journal with
// full syncs, and a sync of the directory once the journal is deleted at commit (EXTRA): without it
// a power cut could bring the journal back and roll the last acknowledged write away.
bool configure(sqlite3* database, const std::string& where, bool& writeAhead) {
    Statement journal(database, "PRAGMA journal_mode = WAL");
    writeAhead = journal.step() == SQLITE_ROW && journal.columnText() == "wal";
    if (writeAhead) {
        if (sqlite3_exec(database, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        log("store: cannot set the syncs of the log on %s: %s", where.c_str(), sqlite3_errmsg(database));
        return false;
    }
    Statement rollback(database, "PRAGMA journal_mode = DELETE");
    if (rollback.step() != SQLITE_ROW || rollback.columnText() != "delete") {
        log("store: cannot use a rollback journal on %s: %s", where.c_str(), sqlite3_errmsg(database));
        return false;
    }
    if (sqlite3_exec(database, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log("store: cannot turn on full syncs on %s: %s", where.c_str(), sqlite3_errmsg(database));
        return false;
    }
    return true;
}

bool createLayout(sqlite3* database, const std::string& where) {
    if (sqlite3_exec(database, kCreateLayout, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    log("store: cannot create the key/value table in %s: %s", where.c_str(), sqlite3_errmsg(database));
    sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace

// --- Section: opening and closing ---

Store::~Store() { close(); }

Store& Store::getInstance() {
    static Store instance;
    return instance;
}

bool Store::open(const std::string& path, int lockWaitMilliseconds) {
    close();
    lockedByAnother = false;
    if (openFile(path, lockWaitMilliseconds)) return true;
    log("store: values are kept in memory for this run");
    openInMemory();
    return false;
}

bool Store::checkPath(const std::string& path, std::string& problem) {
    if (!missingOrRegular(path, problem)) return false;
    for (const char* suffix : kSidecarSuffixes) {
        // SQLite would read a journal through a link, or roll a device's bytes into the store.
        if (!missingOrRegular(path + suffix, problem)) return false;
    }
    return true;
}

bool Store::openFile(const std::string& path, int lockWaitMilliseconds) {
    std::string problem;
    if (!checkPath(path, problem)) {
        log("store: %s", problem.c_str());
        return false;
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::create_directories(parent, error) && error) {
        log("store: cannot create the folder %s: %s", parent.c_str(), error.message().c_str());
        return false;
    }
    if (!prepareFile(path)) return false;
    sqlite3* candidate = connect(path);
    if (candidate == nullptr) return false;

    Inspection inspection = inspectWaiting(candidate, path, lockWaitMilliseconds);
    if (inspection.finding == Finding::Locked) {
        lockedByAnother = true;
        log("store: %s stayed locked by another program for %d s; it is left alone", path.c_str(),
            lockWaitMilliseconds / 1000);
        sqlite3_close_v2(candidate);
        return false;
    }
    if (inspection.finding == Finding::Damaged) {
        sqlite3_close_v2(candidate);
        if (!setAside(path, inspection.problem) || !prepareFile(path)) return false;
        candidate = connect(path);
        if (candidate == nullptr) return false;
        inspection = inspect(candidate);
    }
    if (inspection.finding != Finding::Ready && inspection.finding != Finding::Empty) {
        log("store: cannot read %s: %s", path.c_str(), inspection.problem.c_str());
        sqlite3_close_v2(candidate);
        return false;
    }
    bool writeAhead = false;
    if (!configure(candidate, path, writeAhead) ||
        (inspection.finding == Finding::Empty && !createLayout(candidate, path))) {
        sqlite3_close_v2(candidate);
        return false;
    }
    // Now known to be a store (or made one): it may hold whatever the game keeps.
    tightenStoreFiles(path);
    // Possible when the file is not writable for this user: reads work, every write is logged.
    if (sqlite3_db_readonly(candidate, "main") == 1)
        log("store: %s is read-only; writes to it will fail", path.c_str());
    database = candidate;
    filePath = path;
    logging = writeAhead;
    if (prepareStatements()) return true;
    close();
    return false;
}

bool Store::openInMemory() {
    if (sqlite3_open(":memory:", &database) != SQLITE_OK || !createLayout(database, "memory") || !prepareStatements()) {
        log("store: cannot open an in-memory database either: %s",
            database != nullptr ? sqlite3_errmsg(database) : "no memory");
        close();
        return false;
    }
    return true;
}

bool Store::prepareStatements() {
    if (sqlite3_prepare_v3(database, kSelectValue, -1, SQLITE_PREPARE_PERSISTENT, &selectValue, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(database, kUpsertValue, -1, SQLITE_PREPARE_PERSISTENT, &upsertValue, nullptr) == SQLITE_OK) {
        return true;
    }
    log("store: cannot prepare the key/value statements: %s", sqlite3_errmsg(database));
    return false;
}

bool Store::ensureOpen() {
    if (database != nullptr) return true;
    if (!warnedInMemory) {
        warnedInMemory = true;
        log("store: used before open(); values are kept in memory for this run");
    }
    return openInMemory();
}

bool Store::checkpoint() {
    if (database == nullptr || !logging) return true;
    // Truncating: the log's pages are in the file, both synced, and the log is emptied, so the
    // file alone holds every value (a backup of it misses nothing).
    int logFrames = 0;
    int copied = 0;
    const int result = sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (result == SQLITE_OK) return true;
    log("store: cannot bring %s up to date from its log: %s", filePath.c_str(), sqlite3_errmsg(database));
    return false;
}

void Store::close() {
    // The last connection to close checkpoints and removes the log by itself; done first here so
    // that a failure is said.
    checkpoint();
    logging = false;
    sqlite3_finalize(selectValue);
    sqlite3_finalize(upsertValue);
    selectValue = nullptr;
    upsertValue = nullptr;
    // close_v2 waits for statements a caller of prepare() may still hold; they fail from now on.
    sqlite3_close_v2(database);
    database = nullptr;
    ++generation;
    filePath.clear();
}

// --- Section: reads and writes ---

std::string Store::getString(const std::string& key) { return getBoundedString(key, kMaxValueBytes).value_or(""); }

std::optional<std::string> Store::getBoundedString(const std::string& key, std::size_t maxBytes) {
    if (!ensureOpen()) return std::string();
    const char* where = filePath.empty() ? "memory" : filePath.c_str();
    std::optional<std::string> value = std::string();
    sqlite3_bind_text64(selectValue, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(selectValue, 2, static_cast<sqlite3_int64>(std::min(maxBytes, kMaxValueBytes)));
    const int result = sqlite3_step(selectValue);
    if (result == SQLITE_ROW) {
        const unsigned char* type = sqlite3_column_text(selectValue, 0);
        const std::string typeName = type != nullptr ? reinterpret_cast<const char*>(type) : "";
        const sqlite3_int64 length = sqlite3_column_int64(selectValue, 1);
        if (typeName != "blob") {
            log("store: the value of '%s' in %s is a %s value, which this store never writes; it reads as damaged",
                key.c_str(), where, typeName.c_str());
            value.reset();
        } else if (sqlite3_column_type(selectValue, 2) == SQLITE_NULL) {
            log("store: the value of '%s' in %s is %lld bytes, longer than any it holds honestly; it reads as "
                "damaged",
                key.c_str(), where, static_cast<long long>(length));
            value.reset();
        } else {
            const void* bytes = sqlite3_column_blob(selectValue, 2);
            const int size = sqlite3_column_bytes(selectValue, 2);
            if (bytes != nullptr) value->assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
        }
    } else if (result != SQLITE_DONE) {
        log("store: cannot read '%s' from %s: %s", key.c_str(), where, sqlite3_errmsg(database));
        // A group must not go on from a value it could not read.
        failGroup();
    }
    // Resetting ends the read transaction, so the file is not left locked between calls.
    sqlite3_reset(selectValue);
    sqlite3_clear_bindings(selectValue);
    return value;
}

bool Store::setString(const std::string& key, const std::string& value) {
    if (!ensureOpen() || refusedInFailedGroup()) return false;
    if (value.size() > kMaxValueBytes) {
        // It could never be read back.
        log("store: cannot write '%s': %zu bytes is more than a value may hold", key.c_str(), value.size());
        failGroup();
        return false;
    }
    sqlite3_bind_text64(upsertValue, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_blob64(upsertValue, 2, value.data(), value.size(), SQLITE_STATIC);
    // Outside an explicit transaction, the statement commits (and syncs) before step returns.
    const int result = sqlite3_step(upsertValue);
    if (result != SQLITE_DONE) {
        log("store: cannot write '%s' to %s: %s", key.c_str(), filePath.empty() ? "memory" : filePath.c_str(),
            sqlite3_errmsg(database));
    }
    sqlite3_reset(upsertValue);
    sqlite3_clear_bindings(upsertValue);
    if (result != SQLITE_DONE) failGroup();
    return result == SQLITE_DONE;
}

bool Store::writeAsOne(const std::function<void()>& writes) {
    if (groupDepth > 0) {
        writes();
        return !groupFailed;
    }
    const char* where = filePath.empty() ? "memory" : filePath.c_str();
    const bool begun = execute("BEGIN IMMEDIATE");
    groupDepth = 1;
    // Without a transaction the writes could only be kept one by one: none of them is let through.
    groupFailed = !begun;
    writes();
    groupDepth = 0;
    if (!groupFailed && execute("COMMIT")) return true;
    log("store: a group of writes to %s failed; none of them is kept", where);
    // SQLite may have rolled the transaction back on its own already (a full disk, an I/O error).
    if (database != nullptr && sqlite3_get_autocommit(database) == 0) execute("ROLLBACK");
    return false;
}

bool Store::refusedInFailedGroup() {
    if (groupDepth == 0) return false;
    // SQLite ends a transaction by itself after some failures (SQLITE_FULL, SQLITE_IOERR,
    // SQLITE_NOMEM, SQLITE_BUSY): a write let through then would commit on its own.
    if (!groupFailed && sqlite3_get_autocommit(database) != 0) groupFailed = true;
    return groupFailed;
}

void Store::failGroup() {
    if (groupDepth > 0) groupFailed = true;
}

bool Store::execute(const char* sql) {
    if (!ensureOpen() || refusedInFailedGroup()) return false;
    char* message = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    failGroup();
    log("store: cannot run \"%s\" on %s: %s", sql, filePath.empty() ? "memory" : filePath.c_str(),
        message != nullptr ? message : sqlite3_errmsg(database));
    sqlite3_free(message);
    return false;
}

Store::Statement Store::prepare(const char* sql) {
    if (!ensureOpen()) return Statement(this, nullptr, sql);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr) != SQLITE_OK) {
        log("store: cannot prepare \"%s\" on %s: %s", sql, filePath.empty() ? "memory" : filePath.c_str(),
            sqlite3_errmsg(database));
        sqlite3_finalize(prepared);
        prepared = nullptr;
    }
    return Statement(this, prepared, sql);
}

// --- Section: statements of other tables ---

Store::Statement::Statement(Store* owner, sqlite3_stmt* prepared, const char* text)
    : store(owner), generation(owner->generation), statement(prepared), sql(text) {}

Store::Statement::Statement(Statement&& other) noexcept
    : store(other.store), generation(other.generation), statement(other.statement), sql(std::move(other.sql)) {
    other.statement = nullptr;
}

Store::Statement& Store::Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement);
        store = other.store;
        generation = other.generation;
        statement = other.statement;
        sql = std::move(other.sql);
        other.statement = nullptr;
    }
    return *this;
}

// Finalising is safe on a connection that was closed since: close_v2 keeps it until this happens.
Store::Statement::~Statement() { sqlite3_finalize(statement); }

bool Store::Statement::usable(const char* what) const {
    if (statement == nullptr) return false;
    if (store->generation == generation) return true;
    log("store: cannot %s \"%s\": the store it was made on was closed since", what, sql.c_str());
    return false;
}

bool Store::Statement::bindText(int position, std::string_view text) {
    if (!usable("bind a value of")) return false;
    if (sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK)
        return true;
    log("store: cannot bind value %d of \"%s\": %s", position, sql.c_str(), sqlite3_errmsg(store->database));
    return false;
}

bool Store::Statement::bindInteger(int position, std::int64_t value) {
    if (!usable("bind a value of")) return false;
    if (sqlite3_bind_int64(statement, position, static_cast<sqlite3_int64>(value)) == SQLITE_OK) return true;
    log("store: cannot bind value %d of \"%s\": %s", position, sql.c_str(), sqlite3_errmsg(store->database));
    return false;
}

Store::Statement::Step Store::Statement::step() {
    if (!usable("run")) return Step::Failed;
    if (sqlite3_stmt_readonly(statement) == 0 && store->refusedInFailedGroup()) return Step::Failed;
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return Step::Row;
    // Resetting ends the statement's transaction, so the file is not left locked between calls.
    sqlite3_reset(statement);
    if (result == SQLITE_DONE) return Step::Done;
    store->failGroup();
    log("store: cannot run \"%s\" on %s: %s", sql.c_str(), store->filePath.empty() ? "memory" : store->filePath.c_str(),
        sqlite3_errmsg(store->database));
    return Step::Failed;
}

std::int64_t Store::Statement::integerColumn(int column) const {
    if (!usable("read")) return 0;
    return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
}

std::string Store::Statement::textColumn(int column) const {
    if (!usable("read")) return std::string();
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

} // namespace engine
