// What happens in a run, told to whatever reacts to it: a run starting, a question shown, a tap
// judged, a hint spent, a question completed, the run's end. The quiz layer and the score panel
// tell; the review's record, the sounds, the daily challenge and the like listen, each in its own
// file, so that a new feature adds a listener instead of another call in the quiz layer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SavedRun;
namespace engine {
class Node;
}

struct QuestionShown {
    int kind = 0;
    // The bank row it asks about.
    int record = 0;
    std::string caption;
    std::string picture;
    // The right answers' frames, in slot order.
    std::vector<std::string> answers;
    // Built again for a continued run, rather than drawn.
    bool continued = false;
    // The screen the question is on, the height of the top bar's lower edge above it, and its
    // stopwatch: what a listener that adds to the screen needs. The screen outlives the message.
    engine::Node* screen = nullptr;
    float barBottom = 0.0f;
    std::function<float()> stopwatch;
};

// A question a listener asks for instead of a drawn one: its kind and bank row.
struct QuestionChoice {
    int kind = 0;
    int row = 0;
};

struct TapJudged {
    int kind = 0;
    std::string frame;
    int position = 0;
    // The tap placed (or was) a right answer; a wrong one cost a life.
    bool right = false;
    // The tap completed the question.
    bool completes = false;
};

struct HintSpent {
    int kind = 0;
};

struct QuestionCompleted {
    int kind = 0;
    float seconds = 0.0f;
    bool hinted = false;
    // A listener sets it when the run ends with this question, all lives or not: the quiz layer
    // then ends the run instead of showing the next one.
    mutable bool endsRun = false;
};

struct RunEnded {
    int score = 0;
    int maxRow = 0;
    int lives = 0;
};

class QuizListener {
public:
    virtual ~QuizListener() = default;
    // A new run, before its first question is drawn; `continued` is the kept run it goes on
    // from, null for a fresh one.
    virtual void runStarted(const SavedRun* continued) { (void)continued; }
    // The run is being kept to continue: a listener adds what it needs of itself.
    virtual void runKept(SavedRun& run) { (void)run; }
    // The next question is about to be drawn: the only place a listener may seed the draws, or
    // choose the question (the first listener that returns one decides).
    virtual std::optional<QuestionChoice> questionDrawing() { return std::nullopt; }
    virtual void questionShown(const QuestionShown&) {}
    virtual void tapJudged(const TapJudged&) {}
    virtual void hintSpent(const HintSpent&) {}
    virtual void questionCompleted(const QuestionCompleted&) {}
    // Told inside the transaction that stores the run's results: what a listener stores here is
    // kept or lost with them.
    virtual void runEnded(const RunEnded&) {}
};

namespace QuizEvents {

// Listeners are told in the order they began to listen. A listener stops before it is destroyed;
// one that stops (or starts) while a message goes round is left out of (or not told) that message.
void listen(QuizListener* listener);
void stopListening(QuizListener* listener);

void runStarted(const SavedRun* continued);
void runKept(SavedRun& run);
// The question a listener chose, or none: draw one.
std::optional<QuestionChoice> questionDrawing();
void questionShown(const QuestionShown& shown);
void tapJudged(const TapJudged& tap);
void hintSpent(const HintSpent& hint);
// True when a listener ended the run with this question.
bool questionCompleted(const QuestionCompleted& completed);
void runEnded(const RunEnded& ended);

} // namespace QuizEvents
