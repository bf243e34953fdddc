// The practice run's listener: it chooses each question from the queue of missed ones in turn,
// counts the right answers (a wrong tap or a hint makes an attempt not count), clears a question
// answered right twice and ends the run when none is left.
#include "progress/practice_run.h"

#include <string>
#include <vector>

#include "bank/quiz_graphic.h"
#include "play/quiz_events.h"
#include "progress/play_stats.h"
#include "progress/saved_run.h"

namespace {

// A practice kept to continue: "practice", the questions it began with, those cleared, the
// queue's entry on screen, whether its attempt still counts, then the queue as kind.row.rights
// entries separated by commas.
constexpr const char* kKeptWord = "practice";

bool requested = false;
bool inPlay = false;
struct Practised {
    PlayStats::Question question;
    int rights = 0;
};
std::vector<Practised> queue;
int started = 0;
int cleared = 0;
// The queue's entry on screen, and whether its attempt still counts.
std::size_t current = 0;
bool clean = true;

bool readKept(const std::string& mode);

class PracticeListener : public QuizListener {
public:
    void runStarted(const SavedRun* continued) override {
        inPlay = requested && continued == nullptr;
        requested = false;
        queue.clear();
        started = 0;
        cleared = 0;
        current = 0;
        clean = true;
        // A practice kept to continue goes on with its queue as it stood.
        if (continued != nullptr && readKept(continued->mode)) inPlay = true;
        PlayStats::setRecording(!inPlay);
        if (!inPlay || continued != nullptr) return;
        for (PlayStats::Question& question : PlayStats::practiceQuestions(PracticeRun::kMaxQuestions))
            queue.push_back(Practised{.question = std::move(question)});
        started = static_cast<int>(queue.size());
    }

    std::optional<QuestionChoice> questionDrawing() override {
        if (!inPlay || queue.empty()) return std::nullopt;
        if (current >= queue.size()) current = 0;
        clean = true;
        return QuestionChoice{.kind = queue[current].question.kind, .row = queue[current].question.row};
    }

    void runKept(SavedRun& run) override {
        if (!inPlay) return;
        std::string text = std::string(kKeptWord) + " " + std::to_string(started) + " " + std::to_string(cleared) +
                           " " + std::to_string(current) + " " + (clean ? "1" : "0") + " ";
        for (std::size_t i = 0; i < queue.size(); ++i)
            text += (i > 0 ? "," : "") + std::to_string(queue[i].question.kind) + "." +
                    std::to_string(queue[i].question.row) + "." + std::to_string(queue[i].rights);
        run.mode = text;
    }

    void tapJudged(const TapJudged& tap) override {
        if (inPlay && !tap.right) clean = false;
    }
    void hintSpent(const HintSpent&) override {
        if (inPlay) clean = false;
    }

    void questionCompleted(const QuestionCompleted& completed) override {
        if (!inPlay) return;
        if (current < queue.size()) {
            Practised& practised = queue[current];
            if (clean) practised.rights += 1;
            if (practised.rights >= PracticeRun::kRightsToClear) {
                PlayStats::clearMiss(practised.question);
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(current));
                cleared += 1;
            } else {
                current += 1;
            }
        }
        if (queue.empty()) completed.endsRun = true;
    }
};

PracticeListener practiceListener;

// A whole number of at most four digits from the text at `at`, which then points past it and the
// one separator after it.
bool readSmall(const std::string& text, std::size_t& at, int& value, char separator) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 5)
        ++end;
    if (end == at || end - at > 4) return false;
    value = 0;
    for (std::size_t i = at; i < end; ++i)
        value = value * 10 + (text[i] - '0');
    if (end < text.size() && text[end] != separator) return false;
    at = end < text.size() ? end + 1 : end;
    return true;
}

// Reads a kept practice into the file-level state when the text is one this game writes about
// questions this bank has; changes nothing otherwise.
bool parseKept(const std::string& mode, bool apply) {
    const std::string prefix = std::string(kKeptWord) + " ";
    if (mode.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t at = prefix.size();
    int begun = 0;
    int done = 0;
    int onScreen = 0;
    int counts = 0;
    if (!readSmall(mode, at, begun, ' ') || !readSmall(mode, at, done, ' ') || !readSmall(mode, at, onScreen, ' ') ||
        !readSmall(mode, at, counts, ' ') || counts > 1 || begun > PracticeRun::kMaxQuestions || done > begun)
        return false;
    std::vector<Practised> kept;
    while (at < mode.size()) {
        int kind = 0;
        int row = 0;
        int rights = 0;
        if (!readSmall(mode, at, kind, '.') || !readSmall(mode, at, row, '.') || !readSmall(mode, at, rights, ',') ||
            kind < 1 || kind > 3 || rights >= PracticeRun::kRightsToClear)
            return false;
        const std::string name = QuizGraphic::subjectName(kind, row);
        if (name.empty() || kept.size() >= static_cast<std::size_t>(PracticeRun::kMaxQuestions)) return false;
        kept.push_back(
            Practised{.question = PlayStats::Question{.kind = kind, .row = row, .name = name}, .rights = rights});
    }
    if (kept.empty() || static_cast<std::size_t>(onScreen) >= kept.size() ||
        static_cast<int>(kept.size()) + done != begun)
        return false;
    if (apply) {
        queue = std::move(kept);
        started = begun;
        cleared = done;
        current = static_cast<std::size_t>(onScreen);
        clean = counts == 1;
    }
    return true;
}

bool readKept(const std::string& mode) { return parseKept(mode, true); }

} // namespace

bool PracticeRun::keptValid(const std::string& mode) { return parseKept(mode, false); }

bool PracticeRun::available() { return !PlayStats::practiceQuestions(1).empty(); }

void PracticeRun::requestRun() { requested = true; }

bool PracticeRun::active() { return inPlay; }

int PracticeRun::questionCount() { return started; }

int PracticeRun::clearedCount() { return cleared; }

void PracticeRun::resetForTests() {
    requested = false;
    inPlay = false;
    queue.clear();
    started = 0;
    cleared = 0;
    current = 0;
    clean = true;
    PlayStats::setRecording(true);
}

void PracticeRun::listenToRuns() { QuizEvents::listen(&practiceListener); }
