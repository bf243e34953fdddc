// Reads and writes the leaderboard table through the store's prepared statements; board
// identifiers and values are bound, never written into SQL text.
#include "platform/leaderboard_table.h"

#include "engine/core/log.h"
#include "engine/core/store.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS leaderboard (board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL) WITHOUT ROWID";
// One statement, so the comparison and the write are one transaction. A best that is not an
// integer was written by another program: SQLite ranks text above every number, so max() would
// keep it for ever; it is replaced instead.
constexpr const char* kSubmit = "INSERT INTO leaderboard (board, best) VALUES (?1, ?2) "
                                "ON CONFLICT (board) DO UPDATE SET best = excluded.best "
                                "WHERE typeof(best) <> 'integer' OR best < excluded.best";
constexpr const char* kSelectBest = "SELECT best, typeof(best) FROM leaderboard WHERE board = ?1";

} // namespace

std::string LeaderboardTable::bestText(const std::optional<long>& best) {
    return best ? std::to_string(*best) : "none yet";
}

bool LeaderboardTable::ensureTable() { return store.execute(kCreateTable); }

std::string LeaderboardTable::damage(const std::string& board) {
    engine::Store::Statement statement = store.prepare(kSelectBest);
    if (!statement.bindText(1, board) || statement.step() != engine::Store::Statement::Step::Row) return "";
    const std::string type = statement.textColumn(1);
    return type == "integer" ? "" : type;
}

bool LeaderboardTable::submit(const std::string& board, long value) {
    if (!ensureTable()) return false;
    const std::string damaged = damage(board);
    if (!damaged.empty())
        engine::log("vantrel: the leaderboard '%s' held a damaged best (a %s value); %ld replaces it", board.c_str(),
                    damaged.c_str(), value);
    engine::Store::Statement statement = store.prepare(kSubmit);
    if (!statement.bindText(1, board) || !statement.bindInteger(2, value) ||
        statement.step() != engine::Store::Statement::Step::Done) {
        engine::log("vantrel: cannot post %ld to the leaderboard '%s'", value, board.c_str());
        return false;
    }
    return true;
}

std::optional<long> LeaderboardTable::best(const std::string& board) {
    if (!ensureTable()) return std::nullopt;
    engine::Store::Statement statement = store.prepare(kSelectBest);
    if (!statement.bindText(1, board)) return std::nullopt;
    const engine::Store::Statement::Step step = statement.step();
    if (step == engine::Store::Statement::Step::Row) {
        const std::string type = statement.textColumn(1);
        if (type == "integer") return static_cast<long>(statement.integerColumn(0));
        engine::log("vantrel: the leaderboard '%s' holds a damaged best (a %s value); it is ignored", board.c_str(),
                    type.c_str());
        return std::nullopt;
    }
    if (step == engine::Store::Statement::Step::Failed)
        engine::log("vantrel: cannot read the leaderboard '%s'", board.c_str());
    return std::nullopt;
}
