// Reads and writes the leaderboard table through prepared statements on the store's connection;
// board identifiers and values are bound, never written into SQL text.
#include "desktop/services/leaderboard_table.h"

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/core/store.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS leaderboard (board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL) WITHOUT ROWID";
// One statement, so the comparison and the write are one transaction.
constexpr const char* kSubmit = "INSERT INTO leaderboard (board, best) VALUES (?1, ?2) "
                                "ON CONFLICT (board) DO UPDATE SET best = max(best, excluded.best)";
constexpr const char* kSelectBest = "SELECT best FROM leaderboard WHERE board = ?1";

// A statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* database, const char* sql) {
        if (database != nullptr) sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement; }

private:
    sqlite3_stmt* statement = nullptr;
};

} // namespace

bool LeaderboardTable::ensureTable() { return store.execute(kCreateTable); }

bool LeaderboardTable::submit(const std::string& board, long value) {
    if (!ensureTable()) return false;
    sqlite3* database = store.connection();
    const Statement statement(database, kSubmit);
    if (statement.get() == nullptr ||
        sqlite3_bind_text(statement.get(), 1, board.c_str(), static_cast<int>(board.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_bind_int64(statement.get(), 2, static_cast<sqlite3_int64>(value)) != SQLITE_OK ||
        sqlite3_step(statement.get()) != SQLITE_DONE) {
        engine::log("vantrel: cannot post %ld to the leaderboard '%s': %s", value, board.c_str(),
                    database != nullptr ? sqlite3_errmsg(database) : "no store");
        return false;
    }
    return true;
}

std::optional<long> LeaderboardTable::best(const std::string& board) {
    if (!ensureTable()) return std::nullopt;
    sqlite3* database = store.connection();
    const Statement statement(database, kSelectBest);
    if (statement.get() == nullptr ||
        sqlite3_bind_text(statement.get(), 1, board.c_str(), static_cast<int>(board.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK) {
        return std::nullopt;
    }
    const int result = sqlite3_step(statement.get());
    if (result == SQLITE_ROW) return static_cast<long>(sqlite3_column_int64(statement.get(), 0));
    if (result != SQLITE_DONE)
        engine::log("vantrel: cannot read the leaderboard '%s': %s", board.c_str(), sqlite3_errmsg(database));
    return std::nullopt;
}
