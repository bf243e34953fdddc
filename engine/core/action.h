// Timed actions: the base types. Every action has step(dt): it advances, returns true while
// still running and leaves unused time in dt, so sequences lose no time at a boundary.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds the action to the node it changes; called when it starts running.
    virtual void startWithTarget(Node* node) { target = node; }
    // Advances by dt; returns true while still running. On completion dt holds the leftover.
    virtual bool step(float& dt) = 0;
    // Called once when the action ends or is stopped.
    virtual void stop() { target = nullptr; }
    virtual float getDuration() const { return 0.0f; }
    // The target was moved by `delta` (in its parent's coordinates) from outside the action: a move
    // under way goes on from and to places moved alike. Nothing else changes.
    virtual void shiftBy(const Vec2& delta) { (void)delta; }
    Node* getTarget() const { return target; }
    void setTag(int value) { tag = value; }
    int getTag() const { return tag; }

protected:
    // Made through create(), which hands the node to reference counting.
    Action() = default;

protected:
    Node* target = nullptr;

private:
    int tag = -1;
};

// An action that runs for a fixed duration and maps elapsed time to progress t in [0, 1].
class ActionInterval : public Action {
public:
    void startWithTarget(Node* node) override;
    bool step(float& dt) override;
    float getDuration() const override { return totalDuration; }
    float getElapsed() const { return elapsedTime; }

protected:
    explicit ActionInterval(float seconds) : totalDuration(seconds < 0.0f ? 0.0f : seconds) {}
    // Applies progress t; t = 1 exactly at the end.
    virtual void update(float t) = 0;

private:
    float totalDuration = 0.0f;
    float elapsedTime = 0.0f;
};

// An action that does its work once, at once, and takes no time.
class ActionInstant : public Action {
public:
    bool step(float& dt) override;

protected:
    virtual void execute() = 0;
};

} // namespace engine
