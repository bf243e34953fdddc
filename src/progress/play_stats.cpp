// The play record's tables and the listener that fills them from a run's events. Values are bound,
// never written into SQL text; what is read back is clamped, since another program may have
// written the file.
#include "progress/play_stats.h"

#include <algorithm>
#include <cstdint>

#include "bank/quiz_graphic.h"
#include "engine/core/store.h"
#include "play/quiz_events.h"
#include "progress/daily_challenge.h"
#include "progress/game_feel.h"
#include "progress/saved_run.h"

namespace {

using Statement = engine::Store::Statement;

// The insert leaves out id, so SQLite gives each run one more than the largest id in the table.
// Pruning and the chart rely on this: a higher id is a later run.
constexpr const char* kCreateRuns = "CREATE TABLE IF NOT EXISTS stat_runs (id INTEGER PRIMARY KEY, score INTEGER "
                                    "NOT NULL, max_row INTEGER NOT NULL, questions INTEGER NOT NULL, daily INTEGER "
                                    "NOT NULL)";
constexpr const char* kCreateKinds = "CREATE TABLE IF NOT EXISTS stat_kinds (kind INTEGER PRIMARY KEY, asked INTEGER "
                                     "NOT NULL, right INTEGER NOT NULL, completed INTEGER NOT NULL, milliseconds "
                                     "INTEGER NOT NULL)";
// A question is identified by kind and name, while row only holds where the bank had it at the
// latest miss. The last column is a running number, not a time.
constexpr const char* kCreateMisses = "CREATE TABLE IF NOT EXISTS stat_misses (kind INTEGER NOT NULL, name TEXT NOT "
                                      "NULL, row INTEGER NOT NULL, misses INTEGER NOT NULL, last INTEGER NOT NULL, "
                                      "PRIMARY KEY (kind, name)) WITHOUT ROWID";

constexpr const char* kInsertRun = "INSERT INTO stat_runs (score, max_row, questions, daily) VALUES (?1, ?2, ?3, ?4)";
// With 1000 kept and a newest id of 1003, ids 1 to 3 go. On an empty table max(id) is null, the
// comparison is never true and nothing is deleted.
constexpr const char* kPruneRuns = "DELETE FROM stat_runs WHERE id <= (SELECT max(id) FROM stat_runs) - ?1";
// The first run to show a kind inserts its row; later ones hit the primary key and add their
// figures to the stored totals, excluded being the row that could not be inserted.
constexpr const char* kAddKind = "INSERT INTO stat_kinds (kind, asked, right, completed, milliseconds) VALUES (?1, ?2, "
                                 "?3, ?4, ?5) ON CONFLICT (kind) DO UPDATE SET asked = asked + excluded.asked, right "
                                 "= right + excluded.right, completed = completed + excluded.completed, "
                                 "milliseconds = milliseconds + excluded.milliseconds";
// Each miss takes the next running number: 1 in an empty table, 42 when the largest is 41. A
// repeated miss gets a new number too, so it becomes the most recent again, and its row number is
// refreshed.
constexpr const char* kAddMiss = "INSERT INTO stat_misses (kind, name, row, misses, last) VALUES (?1, ?2, ?3, 1, "
                                 "(SELECT coalesce(max(last), 0) + 1 FROM stat_misses)) ON CONFLICT (kind, name) DO "
                                 "UPDATE SET row = excluded.row, misses = misses + 1, last = excluded.last";
// This counts running numbers, not rows. Repeated misses move a row up and leave gaps, so the
// table can hold fewer questions than the limit.
constexpr const char* kPruneMisses = "DELETE FROM stat_misses WHERE last <= (SELECT max(last) FROM stat_misses) - ?1";
constexpr const char* kClearMiss = "DELETE FROM stat_misses WHERE kind = ?1 AND name = ?2";

// The inner query takes the newest runs, and the outer one puts them back in playing order, oldest
// first.
constexpr const char* kLastRuns = "SELECT score, max_row, questions, daily FROM (SELECT * FROM stat_runs ORDER BY id "
                                  "DESC LIMIT ?1) ORDER BY id";
// Among equal scores the earliest run wins. Only runs still kept are considered, so a pruned run
// cannot be the best.
constexpr const char* kBestRun = "SELECT score, max_row, questions, daily FROM stat_runs ORDER BY score DESC, id "
                                 "LIMIT 1";
constexpr const char* kRunCount = "SELECT count(*) FROM stat_runs";
constexpr const char* kKinds = "SELECT kind, asked, right, completed, milliseconds FROM stat_kinds";
// The sum joins rows that share a name under different kinds, so a name missed twice as kind 1 and
// three times as kind 2 counts 5. Equal totals are ordered by name.
constexpr const char* kMostMissed = "SELECT name, sum(misses) AS total FROM stat_misses WHERE kind BETWEEN ?1 AND ?2 "
                                    "GROUP BY name ORDER BY total DESC, name LIMIT 5";
constexpr const char* kRecentMisses = "SELECT kind, row, name FROM stat_misses ORDER BY last DESC LIMIT ?1";

// Every entry point that touches the tables calls this first. Repeating it is harmless because
// existing tables are left as they are, and the first failure stops the rest.
bool ensureTables() {
    engine::Store& store = engine::Store::getInstance();
    return store.execute(kCreateRuns) && store.execute(kCreateKinds) && store.execute(kCreateMisses);
}

long long nonNegative(std::int64_t value) { return value < 0 ? 0 : value; }
// The clamp comes before the narrowing, which would otherwise change a value too large for an int:
// 3000000000 becomes 2147483647, and -5 becomes 0.
int clampedInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 2147483647)); }

// Read only when a run ends, so the value at that moment decides for the whole run. It keeps its
// value from run to run until setRecording changes it.
bool recording = true;

// How each question of the run in play went.
struct QuestionSoFar {
    int kind = 0;
    int row = 0;
    int wrongTaps = 0;
    bool hinted = false;
    bool completed = false;
    float seconds = 0.0f;
};

class StatsListener : public QuizListener {
public:
    void runStarted(const SavedRun* continued) override {
        questions.clear();
        // A continued run is recorded whole: the questions before the game ended, as the kept
        // run's review has them (none on the bare screens, which record nothing anyway).
        if (continued == nullptr) return;
        for (const SavedRun::Reviewed& kept : continued->review)
            questions.push_back(QuestionSoFar{.kind = kept.kind,
                                              .row = kept.record,
                                              .wrongTaps = kept.wrongTaps,
                                              .hinted = kept.hinted,
                                              .completed = kept.completed,
                                              .seconds = static_cast<float>(kept.milliseconds) / 1000.0f});
    }
    void questionShown(const QuestionShown& shown) override {
        // The question on screen when a run was kept is the review's last, already here.
        if (shown.continued && !questions.empty()) return;
        // The newest question is always at the back, and the tap, hint and completion handlers
        // rely on that to know which one they change.
        questions.push_back(QuestionSoFar{.kind = shown.kind, .row = shown.record});
        // An endless run keeps what a record needs: its last questions.
        if (questions.size() > kMaxQuestions) questions.erase(questions.begin());
    }
    void tapJudged(const TapJudged& tap) override {
        if (!tap.right && !questions.empty()) questions.back().wrongTaps += 1;
    }
    void hintSpent(const HintSpent&) override {
        if (!questions.empty()) questions.back().hinted = true;
    }
    void questionCompleted(const QuestionCompleted& completed) override {
        if (questions.empty()) return;
        questions.back().completed = true;
        questions.back().seconds = completed.seconds;
    }
    // Writes the run first, then the misses, then the totals per kind, each followed or preceded
    // by its pruning. The tables are checked last in the condition, so a run that is not recorded
    // does not create them.
    void runEnded(const RunEnded& ended) override {
        // The bare game keeps nothing beyond its own stored values.
        if (!recording || !GameFeel::enabled() || !ensureTables()) return;
        engine::Store& store = engine::Store::getInstance();
        Statement run = store.prepare(kInsertRun);
        // The chain stops at the first failure, so the insert is stepped only when all four values
        // are bound.
        if (!run.bindInteger(1, ended.score) || !run.bindInteger(2, ended.maxRow) ||
            !run.bindInteger(3, static_cast<std::int64_t>(questions.size())) ||
            !run.bindInteger(4, DailyChallenge::active() ? 1 : 0) || run.step() != Statement::Step::Done)
            return;
        Statement prune = store.prepare(kPruneRuns);
        if (!prune.bindInteger(1, PlayStats::kKeptRuns) || prune.step() != Statement::Step::Done) return;

        // Totals are gathered here first, so a run updates each kind's row at most once however
        // many questions it had.
        std::array<PlayStats::KindLine, 3> kinds{};
        for (const QuestionSoFar& question : questions) {
            // The kind less one is the array index, so anything outside 1 to 3 must be skipped
            // before the lookup.
            if (question.kind < 1 || question.kind > 3) continue;
            PlayStats::KindLine& line = kinds[static_cast<std::size_t>(question.kind - 1)];
            line.asked += 1;
            if (question.completed && question.wrongTaps == 0 && !question.hinted) line.right += 1;
            if (question.completed) {
                line.completed += 1;
                // The clamp bounds what a single question can add to the total; 2.5 seconds adds
                // 2500 milliseconds.
                line.milliseconds += static_cast<long long>(std::clamp(question.seconds, 0.0f, 86400.0f) * 1000.0f);
            }
            // A question left unfinished, such as the one on screen when the run ended, counts as
            // missed. However many wrong taps it took, one showing adds a single miss.
            const bool missed = question.wrongTaps > 0 || !question.completed || question.hinted;
            const std::string name = QuizGraphic::subjectName(question.kind, question.row);
            if (!missed || name.empty()) continue;
            // Questions are walked from oldest to newest, so later misses get higher running
            // numbers and practiceQuestions returns them first.
            Statement miss = store.prepare(kAddMiss);
            if (!miss.bindInteger(1, question.kind) || !miss.bindText(2, name) || !miss.bindInteger(3, question.row) ||
                miss.step() != Statement::Step::Done)
                return;
        }
        for (int kind = 1; kind <= 3; ++kind) {
            const PlayStats::KindLine& line = kinds[static_cast<std::size_t>(kind - 1)];
            if (line.asked == 0) continue;
            Statement add = store.prepare(kAddKind);
            if (!add.bindInteger(1, kind) || !add.bindInteger(2, line.asked) || !add.bindInteger(3, line.right) ||
                !add.bindInteger(4, line.completed) || !add.bindInteger(5, line.milliseconds) ||
                add.step() != Statement::Step::Done)
                return;
        }
        Statement pruneMisses = store.prepare(kPruneMisses);
        if (!pruneMisses.bindInteger(1, PlayStats::kKeptMisses)) return;
        pruneMisses.step();
    }

private:
    // Also the ceiling of the question count stored for a run: one with 1200 questions is recorded
    // with its last 1000.
    static constexpr std::size_t kMaxQuestions = 1000;
    std::vector<QuestionSoFar> questions;
};

// Static storage keeps the address that listenToRuns hands out valid until the process exits.
StatsListener statsListener;

// Reads columns by position, so kLastRuns and kBestRun must both select score, max_row, questions
// and daily in this order.
PlayStats::RunLine runLine(const Statement& statement) {
    return PlayStats::RunLine{.score = clampedInt(statement.integerColumn(0)),
                              .maxRow = clampedInt(statement.integerColumn(1)),
                              .questions = clampedInt(statement.integerColumn(2)),
                              .daily = statement.integerColumn(3) != 0};
}

// Both ends of the kind range are included. A failed bind gives an empty list, the same as having
// no misses.
std::vector<PlayStats::Missed> mostMissed(int firstKind, int lastKind) {
    std::vector<PlayStats::Missed> missed;
    Statement statement = engine::Store::getInstance().prepare(kMostMissed);
    if (!statement.bindInteger(1, firstKind) || !statement.bindInteger(2, lastKind)) return missed;
    while (statement.step() == Statement::Step::Row)
        missed.push_back(
            PlayStats::Missed{.name = statement.textColumn(0), .misses = nonNegative(statement.integerColumn(1))});
    return missed;
}

} // namespace

// Each query fills its own part, and a part whose query yields no row keeps its default, so an
// empty record comes back as zeros and empty lists.
PlayStats::Summary PlayStats::summary() {
    Summary summary;
    if (!ensureTables()) return summary;
    engine::Store& store = engine::Store::getInstance();
    Statement last = store.prepare(kLastRuns);
    if (last.bindInteger(1, kChartRuns))
        while (last.step() == Statement::Step::Row)
            summary.lastRuns.push_back(runLine(last));
    Statement best = store.prepare(kBestRun);
    if (best.step() == Statement::Step::Row) summary.bestRun = runLine(best);
    Statement count = store.prepare(kRunCount);
    if (count.step() == Statement::Step::Row) summary.runs = nonNegative(count.integerColumn(0));
    Statement kinds = store.prepare(kKinds);
    while (kinds.step() == Statement::Step::Row) {
        const std::int64_t kind = kinds.integerColumn(0);
        if (kind < 1 || kind > 3) continue;
        KindLine& line = summary.kinds[static_cast<std::size_t>(kind - 1)];
        line.asked = nonNegative(kinds.integerColumn(1));
        // Capping by the questions asked keeps accuracy() at 1 or below even for altered rows: 14
        // right out of 10 asked is read as 10.
        line.right = std::min(line.asked, nonNegative(kinds.integerColumn(2)));
        line.completed = std::min(line.asked, nonNegative(kinds.integerColumn(3)));
        line.milliseconds = nonNegative(kinds.integerColumn(4));
        summary.answered += line.completed;
    }
    // Kinds 1 and 2 share one list because both are about champions; kind 3 has the items to
    // itself.
    summary.champions = mostMissed(1, 2);
    summary.items = mostMissed(3, 3);
    return summary;
}

// Can return fewer than asked, or nothing, so callers must cope with a short list. A limit of 10
// reads at most 20 rows, and each one the bank does not confirm is passed over. The limit is
// widened before doubling so that a large one cannot overflow.
std::vector<PlayStats::Question> PlayStats::practiceQuestions(int limit) {
    std::vector<Question> chosen;
    if (limit <= 0 || !ensureTables()) return chosen;
    Statement statement = engine::Store::getInstance().prepare(kRecentMisses);
    // A few more than asked, for rows the bank no longer has.
    if (!statement.bindInteger(1, static_cast<std::int64_t>(limit) * 2)) return chosen;
    while (statement.step() == Statement::Step::Row && chosen.size() < static_cast<std::size_t>(limit)) {
        Question question{.kind = clampedInt(statement.integerColumn(0)),
                          .row = clampedInt(statement.integerColumn(1)),
                          .name = statement.textColumn(2)};
        // Kept under another bank, or written by another program: not a question this bank asks.
        if (QuizGraphic::subjectName(question.kind, question.row) != question.name || question.name.empty()) continue;
        chosen.push_back(std::move(question));
    }
    return chosen;
}

// Matches by kind and name, the table's key, and ignores the row. Deleting a question that is not
// in the table also finishes normally and returns true; false means the store failed.
bool PlayStats::clearMiss(const Question& question) {
    if (!ensureTables()) return false;
    Statement statement = engine::Store::getInstance().prepare(kClearMiss);
    return statement.bindInteger(1, question.kind) && statement.bindText(2, question.name) &&
           statement.step() == Statement::Step::Done;
}

void PlayStats::setRecording(bool on) { recording = on; }

void PlayStats::listenToRuns() { QuizEvents::listen(&statsListener); }
