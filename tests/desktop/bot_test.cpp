// Tests of the bot run as the real host process: whole runs from a fresh store (the introduction
// passed, the stored bests and experience those of its runs), the same seed replaying the same
// runs, a perfect bot throwing each run at its question limit; and the kill test: the process
// killed with SIGKILL at random instants, after which the store opens, every value decodes, and
// the stored figures are those of a whole number of finished runs.
#include "tests/desktop/host_process.h"

#include <signal.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/store.h"
#include "platform/wrapper.h"
#include "progress/saved_run.h"

namespace {

using hosttest::kHostPath;
using hosttest::readLines;
using hosttest::startPiped;

// --- Section: what the bot prints ---

struct RunLine {
    long long number = 0;
    long long score = 0;
    long long bestRow = 0;
    int questions = 0;
    long long storedExp = 0;
    long long storedLp = 0;
    long long storedHighScore = 0;
    long long storedBestRow = 0;
};

std::vector<RunLine> runLines(const std::string& out) {
    std::vector<RunLine> runs;
    for (const std::string& line : hosttest::lines(out)) {
        RunLine run;
        double seconds = 0.0;
        std::size_t nodes = 0;
        long rss = 0;
        if (std::sscanf(line.c_str(),
                        "bot run %lld: score %lld, best row %lld, questions %d, time %lf s, nodes %zu, rss %ld kB, "
                        "stored exp %lld, lp %lld, high score %lld, best row %lld",
                        &run.number, &run.score, &run.bestRow, &run.questions, &seconds, &nodes, &rss, &run.storedExp,
                        &run.storedLp, &run.storedHighScore, &run.storedBestRow) == 11)
            runs.push_back(run);
    }
    return runs;
}

// The figures the end of a run stores, and what a run does to them.
struct Figures {
    long long exp = 0;
    long long lp = 0;
    long long highScore = 0;
    long long maxRow = 0;
    long long x2Score = 0;
    bool operator==(const Figures&) const = default;
};

// Experience from which the level is 30 and a run earns LP instead.
constexpr long long kLevelThirtyExp = 2175000;
constexpr long long kLpCap = 700;

Figures afterRun(Figures figures, long long score, long long bestRow) {
    if (figures.exp < kLevelThirtyExp) {
        figures.exp += score;
    } else if (figures.lp + score / 2500 > 0) {
        // Capped right after the run by the level table's reload.
        figures.lp = std::min(figures.lp + score / 2500, kLpCap);
    }
    figures.highScore = std::max(figures.highScore, score);
    figures.maxRow = std::max(figures.maxRow, bestRow);
    figures.x2Score = 0;
    return figures;
}

std::string describe(const Figures& f) {
    return "exp " + std::to_string(f.exp) + ", lp " + std::to_string(f.lp) + ", high score " +
           std::to_string(f.highScore) + ", best row " + std::to_string(f.maxRow) + ", x2 " + std::to_string(f.x2Score);
}

// --- Section: the store as a second program finds it ---

// Opens the file with SQLite itself, as the game's next launch would (a kill mid-write leaves a
// journal that the opener rolls back, which a read-only opener could not), checks it whole, and
// decodes every value the game keeps: each must be the scrambled text of an int. Counts what it
// checked.
bool readStore(const std::string& path, Figures& figures, std::optional<SavedRun>& savedRun, std::string& problem,
               long long& checked) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = "the store does not open";
        sqlite3_close(database);
        return false;
    }
    bool good = true;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK ||
        sqlite3_step(statement) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) != "ok") {
        problem = "the store fails its integrity check";
        good = false;
    }
    sqlite3_finalize(statement);
    figures = Figures{};
    savedRun.reset();
    if (good && sqlite3_prepare_v2(database, "SELECT key, value FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
            const int size = sqlite3_column_bytes(statement, 1);
            // What the store keeps of its runs is text of its own: its id, the last run's number
            // and the numbers counted, each read back by the game's own reader.
            if (key == SavedRunStore::kStoreIdKey || key == SavedRunStore::kLastRunKey ||
                key == SavedRunStore::kCountedKey) {
                ++checked;
                const std::string text =
                    bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                                     : std::string();
                const char* allowed = key == SavedRunStore::kStoreIdKey   ? "0123456789abcdef"
                                      : key == SavedRunStore::kLastRunKey ? "0123456789"
                                                                          : "0123456789,";
                if (text.empty() || text.find_first_not_of(allowed) != std::string::npos) {
                    problem = "the value under '" + key + "' is not what the game writes: '" + text + "'";
                    good = false;
                    break;
                }
                continue;
            }
            if (key == SavedRun::kKey || key == "savedRunSetAside") {
                // The run in play is kept as text: it must read back whole, and never be set aside.
                const std::string kept =
                    bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                                     : std::string();
                ++checked;
                if (key != SavedRun::kKey && !kept.empty()) {
                    problem = "a saved run was set aside";
                    good = false;
                    break;
                }
                if (key != SavedRun::kKey || kept.empty()) continue;
                std::string why;
                savedRun = SavedRun::decode(kept, why);
                if (!savedRun) {
                    problem = "the saved run does not decode: " + why;
                    good = false;
                    break;
                }
                continue;
            }
            std::string text;
            for (int i = 0; i < size; ++i)
                text.push_back(static_cast<char>(bytes[i] ^ ((VANTREL_SCRAMBLE_BASE + i) & 0xFF)));
            char* end = nullptr;
            errno = 0;
            const long long value = std::strtoll(text.c_str(), &end, 10);
            ++checked;
            if (text.empty() || end != text.c_str() + text.size() || errno != 0 || value < INT32_MIN ||
                value > INT32_MAX || std::to_string(value) != text) {
                problem = "the value under '" + key + "' does not decode: '" + text + "'";
                good = false;
                break;
            }
            if (key == "exp") figures.exp = value;
            if (key == "lp") figures.lp = value;
            if (key == "highScore") figures.highScore = value;
            if (key == "maxRow") figures.maxRow = value;
            if (key == "x2Score") figures.x2Score = value;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return good;
}

// A store whose experience already stands at level 30, so that runs earn LP.
void seedLevelThirty(const std::string& path) {
    engine::Store& store = engine::Store::getInstance();
    ASSERT_TRUE(store.open(path));
    wrapper::saveData(static_cast<int>(kLevelThirtyExp + 5000), "exp");
    wrapper::saveData(0, "firstTime");
    store.close();
}

class BotTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }

    hosttest::ProcessResult bot(const std::string& accuracy, const std::string& runs, const std::string& seed,
                                const std::string& store) {
        return hosttest::runProcess(scratch, "bot" + std::to_string(++processes),
                                    {kHostPath, "--headless", "--bot", accuracy, "--bot-runs", runs, "--seed", seed,
                                     "--store", scratch.path(store), "--frames", "2000000"});
    }

    hosttest::TempDirectory scratch;
    int processes = 0;
};

// --- Section: the bot's runs ---

TEST_F(BotTest, WholeRunsFromAFreshStoreStoreTheirOwnFiguresAndReplayByTheSeed) {
    const hosttest::ProcessResult first = bot("0.8", "4", "5", "first.db");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<RunLine> runs = runLines(first.out);
    ASSERT_EQ(runs.size(), 4u) << first.out;
    EXPECT_EQ(hosttest::lines(first.out).size(), 4u) << "one line per run";
    Figures expected;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].number, static_cast<long long>(i + 1));
        EXPECT_GT(runs[i].questions, 0) << "a run of a bot that is right four times in five answers some";
        expected = afterRun(expected, runs[i].score, runs[i].bestRow);
        const Figures stored{runs[i].storedExp, runs[i].storedLp, runs[i].storedHighScore, runs[i].storedBestRow, 0};
        EXPECT_EQ(stored, expected) << describe(stored) << " against " << describe(expected);
    }
    // The first launch's introduction was passed, which granted the five hints.
    EXPECT_NE(first.err.find("init!!!!!!"), std::string::npos);

    // The same seed on a fresh store replays every run; the resident size may differ.
    const hosttest::ProcessResult again = bot("0.8", "4", "5", "again.db");
    ASSERT_EQ(again.status, 0) << again.err;
    const std::vector<RunLine> replay = runLines(again.out);
    ASSERT_EQ(replay.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(replay[i].score, runs[i].score);
        EXPECT_EQ(replay[i].bestRow, runs[i].bestRow);
        EXPECT_EQ(replay[i].questions, runs[i].questions);
    }
    const hosttest::ProcessResult other = bot("0.8", "4", "6", "other.db");
    ASSERT_EQ(other.status, 0) << other.err;
    const std::vector<RunLine> otherRuns = runLines(other.out);
    ASSERT_EQ(otherRuns.size(), runs.size());
    bool differs = false;
    for (std::size_t i = 0; i < runs.size(); ++i)
        differs = differs || otherRuns[i].score != runs[i].score;
    EXPECT_TRUE(differs) << "another seed plays other runs";
}

TEST_F(BotTest, APerfectBotThrowsEachRunAtItsQuestionLimit) {
    const hosttest::ProcessResult run = bot("1", "2", "8", "perfect.db");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<RunLine> runs = runLines(run.out);
    ASSERT_EQ(runs.size(), 2u) << run.out;
    for (const RunLine& line : runs) {
        // Extra lives from the free-stuff panel may outlast a thrown question's wrong options, and
        // then its right answers complete it, after the wrong taps broke the row.
        EXPECT_GE(line.questions, 40);
        EXPECT_EQ(line.bestRow, 40) << "every question right until the limit, then wrong taps first";
    }
}

// --- Section: the kill test ---

struct Ending {
    long long number = 0;
    long long score = 0;
    long long bestRow = 0;
    long long x2 = 0;
};

// VANTREL_KILLS sets the number of kills (300 for the long run); CI runs 50. Each relaunch continues
// (or gives up) the run the last kill kept, and what it shows is checked against the store.
TEST_F(BotTest, KilledAtRandomInstantsTheStoreKeepsAWholeNumberOfRuns) {
    long long kills = 50;
    if (const char* wanted = std::getenv("VANTREL_KILLS")) kills = std::max(1LL, std::atoll(wanted));
    constexpr long long kKillsPerStore = 25;
    std::mt19937 chance(20260305u);
    auto below = [&chance](unsigned range) { return static_cast<unsigned>(chance() % range); };

    long long runsFinished = 0;
    long long endsInterrupted = 0;
    long long endsCommittedUnreported = 0;
    long long valuesChecked = 0;
    long long lostOrTorn = 0;
    long long journalsRolledBack = 0;
    long long runsContinued = 0;
    long long runsGivenUp = 0;
    long long answersChecked = 0;
    long long lostOrTwice = 0;
    std::string storePath;
    Figures before;
    // The run the last kill left in the store, which this launch must offer.
    std::optional<SavedRun> offered;
    for (long long round = 0; round < kills; ++round) {
        if (round % kKillsPerStore == 0) {
            offered.reset();
            // A fresh store now and then; every other one starts at level 30, where runs earn LP.
            storePath = scratch.path("kill" + std::to_string(round) + ".db");
            before = Figures{};
            if ((round / kKillsPerStore) % 2 == 1) {
                seedLevelThirty(storePath);
                before.exp = kLevelThirtyExp + 5000;
            }
        }
        const std::string outPath = scratch.path("kill.out");
        int fd = -1;
        const pid_t pid = startPiped(
            {kHostPath, "--headless", "--bot", "0.7", "--seed", std::to_string(round + 1), "--store", storePath},
            outPath, fd);
        ASSERT_GT(pid, 0);
        // Half the kills land after a random number of log lines, half right as a run ends (the
        // score panel logs its game over just before it stores the run's figures), each after a
        // random stretch of busy work so that the instant moves within the store's commit.
        const bool atAnEnd = below(2) == 0;
        const unsigned lineTarget = 1 + below(1500);
        const unsigned endTarget = 1 + below(3);
        const unsigned spin = below(400000);
        std::vector<std::string> log;
        std::string partial;
        unsigned ends = 0;
        bool reached = false;
        while (!reached && readLines(fd, partial, log)) {
            if (atAnEnd) {
                ends = static_cast<unsigned>(std::count(log.begin(), log.end(), "In HUD GAMEOVER"));
                reached = ends >= endTarget;
            } else {
                reached = log.size() >= lineTarget;
            }
        }
        volatile unsigned work = 0;
        for (unsigned i = 0; i < spin; ++i)
            work = work + i;
        kill(pid, SIGKILL);
        while (readLines(fd, partial, log)) {
        }
        close(fd);
        ASSERT_EQ(hosttest::waitProcess(pid), 128 + SIGKILL) << "the bot plays on until killed";

        const std::vector<RunLine> runs = runLines(hosttest::readFile(outPath));
        Ending ending;
        for (const std::string& line : log)
            std::sscanf(line.c_str(), "bot ending run %lld: score %lld, best row %lld, x2 %lld", &ending.number,
                        &ending.score, &ending.bestRow, &ending.x2);
        Figures expected = before;
        for (const RunLine& run : runs) {
            expected = afterRun(expected, run.score, run.bestRow);
            // The bot's own reading of the store after each run agrees with the rule.
            EXPECT_EQ((Figures{run.storedExp, run.storedLp, run.storedHighScore, run.storedBestRow, 0}),
                      (Figures{expected.exp, expected.lp, expected.highScore, expected.maxRow, 0}));
        }
        runsFinished += static_cast<long long>(runs.size());

        // The launch found the run the last kill left: continued, it shows what was kept;
        // given up, it ends with the kept figures.
        bool answered = false;
        for (const std::string& line : hosttest::lines(hosttest::readFile(outPath))) {
            long long number = 0;
            int lives = 0, score = 0, row = 0, maxRow = 0, kind = 0;
            char options[10] = {};
            char slots[6] = {};
            if (std::sscanf(line.c_str(),
                            "bot continued run %lld: lives %d, score %d, row %d, best row %d, kind %d, options %9s, "
                            "slots %5s",
                            &number, &lives, &score, &row, &maxRow, &kind, options, slots) == 8) {
                if (!offered || answered) {
                    ++lostOrTwice;
                    ADD_FAILURE() << "kill " << round << ": a run continued that was not kept: " << line;
                    continue;
                }
                answered = true;
                std::string keptOptions;
                for (int position = 1; position <= 9; ++position)
                    keptOptions += offered->options[static_cast<std::size_t>(position)].empty() ? '0' : '1';
                std::string keptSlots;
                for (int slot = 1; slot <= 5; ++slot)
                    keptSlots += offered->slotFilled[static_cast<std::size_t>(slot)] ? '1' : '0';
                // Only the slots a question has are shown.
                const std::size_t slotsShown = offered->kind == 2 ? 5u : offered->kind == 3 ? 2u : 0u;
                keptSlots.replace(slotsShown, std::string::npos, 5 - slotsShown, '0');
                const bool same = lives == offered->lives && score == offered->score && row == offered->row &&
                                  maxRow == offered->maxRow && kind == offered->kind && keptOptions == options &&
                                  keptSlots == slots;
                if (!same) {
                    ++lostOrTwice;
                    ADD_FAILURE() << "kill " << round << ": kept lives " << offered->lives << ", score "
                                  << offered->score << ", row " << offered->row << ", best row " << offered->maxRow
                                  << ", kind " << offered->kind << ", options " << keptOptions << ", slots "
                                  << keptSlots << "; continued as: " << line;
                }
                ++runsContinued;
                answersChecked += static_cast<long long>(std::count(keptSlots.begin(), keptSlots.end(), '1') +
                                                         std::count(keptOptions.begin(), keptOptions.end(), '0'));
            } else if (std::sscanf(line.c_str(), "bot gave up run %lld: score %d, best row %d", &number, &score,
                                   &maxRow) == 3) {
                if (!offered || answered || score != offered->score || maxRow != offered->maxRow) {
                    ++lostOrTwice;
                    ADD_FAILURE() << "kill " << round << ": a run given up that was not the one kept: " << line;
                }
                answered = true;
                ++runsGivenUp;
            }
        }

        std::error_code ignored;
        if (std::filesystem::exists(storePath + "-journal", ignored)) ++journalsRolledBack;
        Figures after;
        std::optional<SavedRun> keptNow;
        std::string problem;
        if (!readStore(storePath, after, keptNow, problem, valuesChecked)) {
            ++lostOrTorn;
            ADD_FAILURE() << "kill " << round << ": " << problem;
            offered.reset();
            continue;
        }
        // A kill before the offer was answered leaves it as it was.
        if (offered && !answered && keptNow != offered) {
            ++lostOrTwice;
            ADD_FAILURE() << "kill " << round << ": the kept run was neither continued, given up nor kept";
        }
        const bool ended = ending.number > static_cast<long long>(runs.size());
        // What the kill interrupted: a run's end not yet reported may or may not be stored, whole.
        Figures withEnding = expected;
        if (ended) {
            ++endsInterrupted;
            withEnding = afterRun(expected, ending.score, ending.bestRow);
        }
        // x2Score changes between runs by rewards; only its reset at a run's end is the run's own.
        Figures stored = after;
        // The LP over the cap is cut back right after the run's end, in a write of its own; a kill
        // between the two leaves it for the next launch to cut.
        if (stored.lp > kLpCap && (expected.lp == kLpCap || withEnding.lp == kLpCap)) stored.lp = kLpCap;
        Figures kept = expected;
        kept.x2Score = after.x2Score;
        if (ended) kept.x2Score = ending.x2;
        withEnding.x2Score = 0;
        const bool asBefore = stored == kept;
        const bool withTheEnd = ended && stored == withEnding;
        if (withTheEnd) ++endsCommittedUnreported;
        // The end that stored a run's results made it one that cannot be continued, in the same
        // transaction; an end not stored left it to continue. (A run that changed no stored
        // figure tells neither way.)
        if (withTheEnd && !asBefore && keptNow) {
            ++lostOrTwice;
            ADD_FAILURE() << "kill " << round << ": a run whose results were stored is still kept";
        }
        if (ended && asBefore && !withTheEnd && !keptNow) {
            ++lostOrTwice;
            ADD_FAILURE() << "kill " << round << ": the run that was ending was neither stored nor kept";
        }
        offered = keptNow;
        if (!asBefore && !withTheEnd) {
            ++lostOrTorn;
            ADD_FAILURE() << "kill " << round << ": stored " << describe(stored) << ", after " << runs.size()
                          << " runs expected " << describe(kept)
                          << (ended ? " or, with the run that was ending, " + describe(withEnding) : "");
        }
        before = stored;
        valuesChecked += 5;
    }
    std::printf("kill test: %lld kills, %lld runs finished, %lld kills during a run's end (%lld of them after its "
                "figures were stored), %lld mid-write (a journal rolled back), %lld values checked, %lld lost or "
                "torn\n",
                kills, runsFinished, endsInterrupted, endsCommittedUnreported, journalsRolledBack, valuesChecked,
                lostOrTorn);
    std::printf("kill test: %lld runs continued, %lld given up, %lld answers checked (placed or taken away), %lld "
                "lost or counted twice\n",
                runsContinued, runsGivenUp, answersChecked, lostOrTwice);
    EXPECT_EQ(lostOrTorn, 0);
    EXPECT_EQ(lostOrTwice, 0);
    EXPECT_GT(runsContinued, 0);
    EXPECT_GT(runsFinished, 0);
}

} // namespace

// --- Section: the ending signals ---

// A terminal closing, Ctrl-C or a service manager's stop: the run ends after its frame, as a close
// would, with no file left half written, the store closed (no journal left to roll back), a log
// line and the signal's status. Each lands right as a run ends, where the store is busiest.
TEST_F(BotTest, AnEndingSignalStopsTheRunCleanlyWithItsStatus) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string storePath = scratch.path("signal" + std::to_string(signal) + ".db");
        const std::string pictures = scratch.path("pictures" + std::to_string(signal));
        std::filesystem::create_directories(pictures);
        const std::string outPath = scratch.path("signal.out");
        int fd = -1;
        const pid_t pid = startPiped(
            {kHostPath, "--headless", "--bot", "0.7", "--seed", "3", "--store", storePath, "--bot-pictures", pictures},
            outPath, fd);
        ASSERT_GT(pid, 0);
        std::vector<std::string> log;
        std::string partial;
        while (std::count(log.begin(), log.end(), "In HUD GAMEOVER") < 2 && readLines(fd, partial, log)) {
        }
        kill(pid, signal);
        while (readLines(fd, partial, log)) {
        }
        close(fd);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal's default action";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::string named = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        EXPECT_EQ(std::count(log.begin(), log.end(), "vantrel: ended by " + named), 1);

        // The store was closed: the runs' figures are whole, and no journal waits to be rolled back.
        EXPECT_FALSE(std::filesystem::exists(storePath + "-journal"));
        const std::vector<RunLine> runs = runLines(hosttest::readFile(outPath));
        Figures expected;
        for (const RunLine& run : runs)
            expected = afterRun(expected, run.score, run.bestRow);
        Figures stored;
        std::optional<SavedRun> keptRun;
        std::string problem;
        long long checked = 0;
        ASSERT_TRUE(readStore(storePath, stored, keptRun, problem, checked)) << problem;
        Ending ending;
        for (const std::string& line : log)
            std::sscanf(line.c_str(), "bot ending run %lld: score %lld, best row %lld, x2 %lld", &ending.number,
                        &ending.score, &ending.bestRow, &ending.x2);
        // x2Score changes between runs by rewards; only the run's own figures are compared.
        Figures withEnding = afterRun(expected, ending.score, ending.bestRow);
        withEnding.x2Score = expected.x2Score = stored.x2Score;
        const bool whole =
            stored == expected || (ending.number > static_cast<long long>(runs.size()) && stored == withEnding);
        EXPECT_TRUE(whole) << "stored " << describe(stored) << " after " << runs.size() << " runs";
        // Every picture is whole where it stands, and no temporary file is left beside them.
        for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name.front(), '.') << name;
            const std::string bytes = hosttest::readFile(entry.path().string());
            EXPECT_EQ(bytes.rfind("\x89PNG", 0), 0u) << name;
            EXPECT_NE(bytes.find("IEND"), std::string::npos) << name;
        }
    }
}
