// The record of the run in progress, at file level: one entry per question screen, the last one
// the question on screen, and the two records-beaten flags of the run's end.
#include "progress/run_record.h"

#include <utility>

#include "platform/wrapper.h"
#include "play/quiz_events.h"
#include "progress/game_feel.h"
#include "progress/point_system.h"

namespace {

std::vector<ReviewedQuestion> asked;
// Whether the last entry is the question on screen.
bool current = false;
std::size_t skipped = 0;
bool newHighScore = false;
bool newBestRow = false;
int startLevel = 1;
std::string startBadge;

ReviewedQuestion* onScreen() { return current && !asked.empty() ? &asked.back() : nullptr; }

// What the review shows comes from the run's events. It is kept only while the game feel is on,
// so the bare game keeps nothing.
class RecordListener : public QuizListener {
public:
    void runStarted(const SavedRun*) override { RunRecord::startRun(); }
    void questionShown(const QuestionShown& shown) override {
        // A continued run's question is the last of the record it brought back, with how it went.
        if (shown.continued && onScreen() != nullptr) return;
        if (GameFeel::enabled())
            RunRecord::beginQuestion(shown.kind, shown.caption, shown.picture, shown.answers, shown.record);
    }
    void tapJudged(const TapJudged& tap) override {
        if (!tap.right) RunRecord::noteWrongTap();
    }
    void hintSpent(const HintSpent&) override { RunRecord::noteHint(); }
    void questionCompleted(const QuestionCompleted& completed) override {
        RunRecord::completeQuestion(completed.seconds);
    }
};

RecordListener recordListener;

} // namespace

void RunRecord::startRun() {
    asked.clear();
    current = false;
    skipped = 0;
    newHighScore = false;
    newBestRow = false;
    startLevel = PointSystem::levelFor(wrapper::loadData("exp"));
    startBadge = PointSystem::rankBadgeFor(startLevel, wrapper::loadData("lp"));
}

int RunRecord::levelAtStart() { return startLevel; }

const std::string& RunRecord::badgeAtStart() { return startBadge; }

void RunRecord::beginQuestion(int kind, const std::string& caption, const std::string& picture,
                              const std::vector<std::string>& answers, int record) {
    ReviewedQuestion question;
    question.kind = kind;
    question.record = record;
    question.caption = caption;
    question.picture = picture;
    question.answers = answers;
    // A full record gives up its latest entry, never its first ones: the new question takes its place.
    if (asked.size() >= kMaxQuestions) {
        asked.pop_back();
        skipped += 1;
    }
    asked.push_back(std::move(question));
    current = true;
}

void RunRecord::noteWrongTap() {
    if (ReviewedQuestion* question = onScreen()) question->wrongTaps += 1;
}

void RunRecord::noteHint() {
    if (ReviewedQuestion* question = onScreen()) question->hinted = true;
}

void RunRecord::completeQuestion(float seconds) {
    if (ReviewedQuestion* question = onScreen()) {
        question->seconds = seconds;
        question->completed = true;
    }
    current = false;
}

void RunRecord::restoreRun(std::vector<ReviewedQuestion> questions, std::size_t leftOut) {
    startRun();
    if (questions.size() > kMaxQuestions) questions.resize(kMaxQuestions);
    asked = std::move(questions);
    skipped = leftOut;
    current = !asked.empty() && !asked.back().completed;
}

void RunRecord::noteRecords(bool highScore, bool bestRow) {
    newHighScore = highScore;
    newBestRow = bestRow;
}

const std::vector<ReviewedQuestion>& RunRecord::questions() { return asked; }

std::size_t RunRecord::leftOut() { return skipped; }

bool RunRecord::beatHighScore() { return newHighScore; }

bool RunRecord::beatBestRow() { return newBestRow; }

void RunRecord::listenToRuns() { QuizEvents::listen(&recordListener); }
