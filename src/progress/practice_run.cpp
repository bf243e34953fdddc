// The practice run's listener: it chooses each question from the queue of missed ones in turn,
// counts the right answers (a wrong tap or a hint makes an attempt not count), clears a question
// answered right twice and ends the run when none is left.
#include "progress/practice_run.h"

#include <vector>

#include "play/quiz_events.h"
#include "progress/play_stats.h"

namespace {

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

class PracticeListener : public QuizListener {
public:
    PracticeListener() { QuizEvents::listen(this); }

    void runStarted(bool) override {
        inPlay = requested;
        requested = false;
        queue.clear();
        started = 0;
        cleared = 0;
        current = 0;
        PlayStats::setRecording(!inPlay);
        if (!inPlay) return;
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

} // namespace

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
