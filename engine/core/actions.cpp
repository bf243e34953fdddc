// The concrete timed actions.
#include "engine/core/actions.h"

#include <cmath>

#include "engine/core/progress_bar.h"

namespace engine {

namespace {

// At t = 1 rounding can miss `to`: from 100000000 to 1 the difference rounds to -100000000 and the
// result is 0, not 1.
float lerp(float from, float to, float t) { return from + (to - from) * t; }

} // namespace

// --- Section: move, scale, fade, delay ---

MoveTo* MoveTo::create(float duration, const Vec2& destination) {
    return autoreleased(new (std::nothrow) MoveTo(duration, destination));
}

// The start position is read here and not in create(), so a move later in a Sequence sets out from
// wherever the earlier steps left the node.
void MoveTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    start = node->getPosition();
}

void MoveTo::shiftBy(const Vec2& delta) {
    // A move not started yet takes its start from the node when it starts; only its end matters.
    start = start + delta;
    end = end + delta;
}

void MoveTo::update(float t) {
    if (target != nullptr) target->setPosition(lerp(start.x, end.x, t), lerp(start.y, end.y, t));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new (std::nothrow) ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startX = node->getScaleX();
    startY = node->getScaleY();
}

void ScaleTo::update(float t) {
    if (target != nullptr) target->setScale(lerp(startX, endX, t), lerp(startY, endY, t));
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new (std::nothrow) FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startOpacity = node->getOpacity();
}

void FadeTo::update(float t) {
    if (target == nullptr) return;
    const float value = lerp(startOpacity, static_cast<float>(endOpacity), t);
    // Rounds to nearest instead of truncating: halfway from 255 to 0 the value is 127.5, which
    // becomes 128. The clamp comes before the narrowing cast, which would otherwise wrap 256 round
    // to 0.
    target->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new (std::nothrow) FadeIn(duration)); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new (std::nothrow) FadeOut(duration)); }

Delay* Delay::create(float duration) { return autoreleased(new (std::nothrow) Delay(duration)); }

// --- Section: sequence ---

Sequence::Sequence(const std::vector<Action*>& actions) {
    // Null entries are skipped, so a caller may pass a step that could not be made. With no steps
    // left, the first step() returns false and leaves dt untouched.
    for (Action* action : actions)
        if (action != nullptr) steps.pushBack(action);
}

Sequence* Sequence::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return autoreleased(new (std::nothrow) Sequence(actions));
}

// Only rewinds; no step is started here. Each one starts in step() when its turn comes, so that it
// reads the node's state as its predecessors left it.
void Sequence::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    next = 0;
    nextStarted = false;
}

// One call can run through several steps. With delays of 0.2 and 0.4 and dt = 0.5, the first
// finishes and leaves 0.3, the second spends that and is still running, so the call returns true.
bool Sequence::step(float& dt) {
    while (next < steps.size()) {
        Action* current = steps[next];
        if (!nextStarted) {
            // A step may remove the node; the ones after it then have nothing to act on.
            if (target == nullptr) return false;
            current->startWithTarget(target);
            nextStarted = true;
        }
        if (current->step(dt)) return true; // still running, dt spent
        current->stop();
        ++next; // done, dt holds the leftover
        nextStarted = false;
    }
    return false;
}

void Sequence::stop() {
    // Only the step under way needs stopping: finished ones were stopped in step(), and later ones
    // never started.
    if (nextStarted && next < steps.size()) steps[next]->stop();
    nextStarted = false;
    Action::stop();
}

// A TargetedAction among the steps keeps the empty shiftBy of Action, so the move inside it, which
// acts on another node, stays as it was.
void Sequence::shiftBy(const Vec2& delta) {
    // Every step moves the same node, those done included: a step that already ran changes nothing.
    for (Action* each : steps)
        each->shiftBy(delta);
}

// Instant steps add 0, so a move of 0.3, a call-back and a delay of 0.2 give 0.5.
float Sequence::getDuration() const {
    float total = 0.0f;
    for (const Action* action : steps)
        total += action->getDuration();
    return total;
}

// --- Section: instant actions ---

CallBack* CallBack::create(std::function<void()> function) {
    return autoreleased(new (std::nothrow) CallBack(std::move(function)));
}

void CallBack::execute() {
    // Keep our own copy alive: the callback may stop this very action.
    std::function<void()> function = callback;
    if (function) function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new (std::nothrow) RemoveSelf(cleanup)); }

void RemoveSelf::execute() {
    // The node outlives its removal for the rest of this step, because ActionManager::update, or
    // the TargetedAction around this one, holds a reference to it.
    if (target != nullptr) target->removeFromParentAndCleanup(cleanup);
}

// --- Section: targeted action ---

TargetedAction* TargetedAction::create(Node* node, Action* action) {
    // Without a node or an action the result is null, which a Sequence leaves out of its steps.
    if (node == nullptr || action == nullptr) return nullptr;
    return autoreleased(new (std::nothrow) TargetedAction(node, action));
}

// The node passed in only carries the action: ActionManager checks that node for running and
// paused, while the inner action changes forcedTarget.
void TargetedAction::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    inner->startWithTarget(forcedTarget.get());
    started = true;
}

bool TargetedAction::step(float& dt) {
    if (inner->step(dt)) return true;
    inner->stop();
    // Cleared so that the stop() that follows completion does not stop the inner action a second
    // time.
    started = false;
    return false;
}

void TargetedAction::stop() {
    if (started) inner->stop();
    started = false;
    Action::stop();
}

// --- Section: progress and tween ---

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return autoreleased(new (std::nothrow) ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // On a node that is not a ProgressBar the action still takes its full duration but changes
    // nothing, since the cast in update() fails as well.
    auto* bar = dynamic_cast<ProgressBar*>(node);
    startPercentage = bar != nullptr ? bar->getPercentage() : 0.0f;
}

void ProgressTo::update([[maybe_unused]] float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) bar->setPercentage(lerp(startPercentage, endPercentage, t));
}

FloatTween* FloatTween::create(float duration, float from, float to, std::function<void(float)> onStep) {
    return autoreleased(new (std::nothrow) FloatTween(duration, from, to, std::move(onStep)));
}

void FloatTween::update(float t) {
    // Called through a copy, as in CallBack::execute, so the function survives if it causes this
    // action to be destroyed.
    std::function<void(float)> function = callback;
    // The end value is handed over as given, not computed, so the last call gets exactly `to`
    // despite rounding in lerp.
    if (function) function(t >= 1.0f ? to : lerp(from, to, t));
}

} // namespace engine
