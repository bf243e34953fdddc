// The listeners of a run's events: non-owning pointers, in the order they began to listen.
#include "play/quiz_events.h"

#include <algorithm>

namespace QuizEvents {

namespace {

// Heap-held and never destroyed, so a listener that stops during static destruction finds it.
std::vector<QuizListener*>& listeners() {
    static auto* all = new std::vector<QuizListener*>();
    return *all;
}

// Tells each listener that still listens, over a copy: a listener may stop (itself or another)
// or start one while it is told.
template <typename Call> void tell(Call call) {
    const std::vector<QuizListener*> now = listeners();
    for (QuizListener* listener : now)
        if (std::find(listeners().begin(), listeners().end(), listener) != listeners().end()) call(*listener);
}

} // namespace

void listen(QuizListener* listener) {
    if (listener == nullptr) return;
    if (std::find(listeners().begin(), listeners().end(), listener) == listeners().end())
        listeners().push_back(listener);
}

void stopListening(QuizListener* listener) { std::erase(listeners(), listener); }

void runStarted(const SavedRun* continued) {
    tell([continued](QuizListener& listener) { listener.runStarted(continued); });
}

void runKept(SavedRun& run) {
    tell([&run](QuizListener& listener) { listener.runKept(run); });
}

std::optional<QuestionChoice> questionDrawing() {
    std::optional<QuestionChoice> chosen;
    tell([&chosen](QuizListener& listener) {
        std::optional<QuestionChoice> choice = listener.questionDrawing();
        if (!chosen) chosen = choice;
    });
    return chosen;
}

void questionShown(const QuestionShown& shown) {
    tell([&shown](QuizListener& listener) { listener.questionShown(shown); });
}

void tapJudged(const TapJudged& tap) {
    tell([&tap](QuizListener& listener) { listener.tapJudged(tap); });
}

void hintSpent(const HintSpent& hint) {
    tell([&hint](QuizListener& listener) { listener.hintSpent(hint); });
}

bool questionCompleted(const QuestionCompleted& completed) {
    completed.endsRun = false;
    tell([&completed](QuizListener& listener) { listener.questionCompleted(completed); });
    return completed.endsRun;
}

void runEnded(const RunEnded& ended) {
    tell([&ended](QuizListener& listener) { listener.runEnded(ended); });
}

} // namespace QuizEvents
