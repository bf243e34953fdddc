// The game's own leaderboards: the best value posted to each board, kept in a table of its own in
// the store's database file, so one file holds all of a player's progress. The desktop's stand-in
// for the game service shows them; on a phone with no game service the game shows them itself.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Store;
}

class LeaderboardTable {
public:
    explicit LeaderboardTable(engine::Store& store) : store(store) {}

    // Keeps the value when it beats the board's best (or the board has none, or a damaged one:
    // not an integer, logged). Durable when it returns true; a failure is logged.
    bool submit(const std::string& board, long value);

    // The board's best value; nothing when none was ever posted, the best is damaged (logged) or
    // the table cannot be read.
    std::optional<long> best(const std::string& board);

    // A best as the tables show it: the number, or "none yet".
    static std::string bestText(const std::optional<long>& best);

private:
    bool ensureTable();
    // The type of the board's best when it is not an integer ("text", "real", ...); else empty.
    std::string damage(const std::string& board);

    engine::Store& store;
};
