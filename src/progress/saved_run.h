// A run that has not ended, as stored so that the next launch can continue it: which run it is (the
// store it was written in and its number there), its question (the kind, the bank row and every
// option in its place, so the same screen is built again), the answers placed and the options taken
// away, the stopwatch, the score panel's figures, and what the review and the no-repeat rule need
// of the questions before. Kept under a key of its own, beside the stored values and without
// changing them; written as one transaction with whatever else the moment stores, and cleared in
// the transaction that counts the run's results, so that a run is never both continued and counted.
#pragma once

#include "bank/quiz_bank.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Which run a kept run is: the store it belongs to (a random id the store keeps of itself) and the
// run's number in that store, counted up as runs start. A number 0 is a run nobody keeps.
struct RunIdentity {
    std::string store;
    long long number = 0;
    bool operator==(const RunIdentity&) const = default;
};

struct SavedRun {
    // The layout of the stored text. Version 1 said nothing of whose run it was, so it cannot be
    // told from a copy or a run counted already: a run of any other version is set aside, not read.
    static constexpr int kVersion = 2;
    // The key it is stored under.
    static constexpr const char* kKey = "savedRun";
    // No honest saved run is longer: nine frame names, a caption, a few numbers, the no-repeat
    // list and the review's few numbers a question.
    static constexpr std::size_t kMaxText = 16384;

    RunIdentity identity;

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
    // Which answer slots 1 to 5 hold their answer, and which of those a hint placed (index 0 unused).
    std::array<bool, 6> slotFilled{};
    std::array<bool, 6> slotHinted{};
    int nextSlot = 1; // the next slot a champion question fills, from 1
    int elapsedMilliseconds = 0;

    // --- The score panel ---
    int lives = 0;
    int score = 0;
    int row = 0;
    int maxRow = 0;
    // A wrong answer cost a life in this run (the row's label reads "Rows: 0" then, not "Row: 0").
    bool missed = false;

    // --- The questions before ---
    // The no-repeat list, as the kind and row of each question it remembers, oldest first.
    std::vector<std::pair<int, int>> asked;
    // The review's record: each question as the kind and row it asked and how it went. Empty
    // when the run kept none (the bare screens); else the last is the question on screen.
    struct Reviewed {
        int kind = 0;
        int record = 0;
        int milliseconds = 0;
        int wrongTaps = 0;
        bool hinted = false;
        bool completed = false;
        bool operator==(const Reviewed&) const = default;
    };
    std::vector<Reviewed> review;
    // Questions the review's record left out between its first ones and its last.
    int reviewLeftOut = 0;

    // --- The kind of run ---
    // Empty for an ordinary run; else what a daily or practice run keeps of itself (its own short
    // text, written and read by that feature), so that it is continued as what it was.
    std::string mode;
    static constexpr std::size_t kMaxModeText = 600;

    // The stored text: a first line naming the layout and its version, then one "key value" line
    // a field.
    std::string encode() const;
    // The run the text holds, or none with `problem` saying what is wrong: another version, a
    // field missing, out of range or repeated, a text too long.
    static std::optional<SavedRun> decode(const std::string& text, std::string& problem);
    // Whether the figures hang together: the bank in use, a kind and a row of it, positions and
    // slots in range, lives left. decode() checks this too.
    bool consistent(std::string& problem) const;
    // Whether the question is one the bank asks, as the game left it: its picture and caption
    // those of its kind and row, every option one the question can show in its place, each right
    // answer either on the grid or in its slot, the slots as taps and hints fill them, and the
    // questions before of the bank too. A run that lies about any of them was not kept by this game.
    bool fitsBank(std::string& problem) const;

    bool operator==(const SavedRun&) const = default;
};

namespace SavedRunStore {
// Stores the run, replacing any earlier one; inside a group of writes it joins the group.
bool save(const SavedRun& run);
// The stored run that this store may offer, none when there is none. One that is damaged, of
// another version, of another store, not the run last started here, counted already or not of
// the bank is set aside (kept under another key, with a log line saying why) and reads as none.
std::optional<SavedRun> load();
// Forgets the stored run; inside a group of writes it joins the group.
bool clear();
// Moves the stored run aside, as load() does with a damaged one, with a log line giving the reason.
void setAside(const std::string& reason);
// The key a set-aside run is kept under.
constexpr const char* kSetAsideKey = "savedRunSetAside";
// What the store keeps of its runs: its own id, the number of the run last started, and the
// numbers of the runs counted last.
constexpr const char* kStoreIdKey = "savedRunStore";
constexpr const char* kLastRunKey = "savedRunLast";
constexpr const char* kCountedKey = "savedRunCounted";
// How many counted run numbers the store remembers. Only the run last started is ever offered,
// so these guard against two games that continued the same run at once.
constexpr std::size_t kCountedRuns = 32;

// A new run: its identity, the store's id (made now if the store has none) and the next number,
// stored at once; inside a group of writes it joins the group. Number 0 when the store failed.
RunIdentity startRun();
// The run ends: clears the kept run if it is still this run, and says whether its results are to
// be added now, false when this store counted it already. Called inside the group of writes
// that stores those results, so that both happen or neither. A run numbered 0 is always counted.
bool countRun(const RunIdentity& run);

// The run the next game scene continues (the menu's continue or give-up), and whether it is to be
// given up at once; the game scene takes it as it is built. Null when the next run starts afresh.
void setPending(const SavedRun& run, bool giveUp);
const SavedRun* pending();
bool pendingGivesUp();
void clearPending();
} // namespace SavedRunStore
