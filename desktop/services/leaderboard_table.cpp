// Reads and writes the leaderboard table through the store's prepared statements; board
// identifiers and values are bound, never written into SQL text.
#include "desktop/services/leaderboard_table.h"

#include "engine/core/log.h"
#include "engine/core/store.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS leaderboard (board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL) WITHOUT ROWID";
// One statement, so the comparison and the write are one transaction.
constexpr const char* kSubmit = "INSERT INTO leaderboard (board, best) VALUES (?1, ?2) "
                                "ON CONFLICT (board) DO UPDATE SET best = max(best, excluded.best)";
constexpr const char* kSelectBest = "SELECT best FROM leaderboard WHERE board = ?1";

} // namespace

bool LeaderboardTable::ensureTable() { return store.execute(kCreateTable); }

bool LeaderboardTable::submit(const std::string& board, long value) {
    if (!ensureTable()) return false;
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
    if (step == engine::Store::Statement::Step::Row) return static_cast<long>(statement.integerColumn(0));
    if (step == engine::Store::Statement::Step::Failed)
        engine::log("vantrel: cannot read the leaderboard '%s'", board.c_str());
    return std::nullopt;
}
