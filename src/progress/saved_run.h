// A run that has not ended, as stored so that the next launch can continue it: its question (the
// kind, the bank row and every option in its place, so the same screen is built again), the
// answers placed and the options taken away, the stopwatch, and the score panel's figures. Kept
// under a key of its own, beside the stored values and without changing them; written as one
// transaction with whatever else the moment stores, and cleared in the transaction that stores
// the run's results, so that a run is never both continued and counted.
#pragma once

#include "bank/quiz_bank.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct SavedRun {
    // The layout of the stored text; a saved run of another version is set aside, not read.
    static constexpr int kVersion = 1;
    // The key it is stored under.
    static constexpr const char* kKey = "savedRun";
    // No honest saved run is longer: nine frame names, a caption and a few numbers.
    static constexpr std::size_t kMaxText = 4096;

    // --- The question ---
    int kind = 0;   // 1 ability, 2 champion, 3 item
    int record = 0; // the bank row asked about (champions from 2, items from 1)
    // The fingerprint of the bank the question came from (QuizBank::fingerprint()); a run kept with
    // another bank is set aside, since its rows are not this bank's.
    std::string bank = QuizBank::kBuiltIn;
    std::string picture;
    std::string caption;
    // The frame of each grid position 1 to 9 (index 0 unused); empty once that option was taken away.
    std::array<std::string, 10> options{};
    // The grid positions of the right answers, ascending.
    std::vector<int> correctTags;
    // Which answer slots 1 to 5 hold their answer (index 0 unused).
    std::array<bool, 6> slotFilled{};
    int nextSlot = 1; // the next slot a champion question fills, from 1
    int elapsedMilliseconds = 0;

    // --- The score panel ---
    int lives = 0;
    int score = 0;
    int row = 0;
    int maxRow = 0;

    // --- The run's kind ---
    // A daily run's day and marks so far (DailyChallenge::keptText()); empty for any other run.
    std::string daily;

    // The stored text: a first line naming the layout and its version, then one "key value" line
    // a field.
    std::string encode() const;
    // The run the text holds, or none with `problem` saying what is wrong: another version, a
    // field missing, out of range or repeated, a text too long.
    static std::optional<SavedRun> decode(const std::string& text, std::string& problem);
    // Whether the figures hang together: the bank in use, a kind and a row of it, positions and
    // slots in range, lives left. decode() checks this too.
    bool consistent(std::string& problem) const;

    bool operator==(const SavedRun&) const = default;
};

namespace SavedRunStore {
// Stores the run, replacing any earlier one; inside a group of writes it joins the group.
bool save(const SavedRun& run);
// The stored run, none when there is none. A damaged one, or one of another version, is set aside
// (kept under another key, with a log line saying why) and reads as none.
std::optional<SavedRun> load();
// Forgets the stored run; inside a group of writes it joins the group.
bool clear();
// Moves the stored run aside, as load() does with a damaged one, with a log line giving the reason.
void setAside(const std::string& reason);
// The key a set-aside run is kept under.
constexpr const char* kSetAsideKey = "savedRunSetAside";

// The run the next game scene continues (the menu's continue or give-up), and whether it is to be
// given up at once; the game scene takes it as it is built. Null when the next run starts afresh.
void setPending(const SavedRun& run, bool giveUp);
const SavedRun* pending();
bool pendingGivesUp();
void clearPending();
} // namespace SavedRunStore
