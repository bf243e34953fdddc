// The timed actions the game uses: move, scale, fade, delay, sequence, call-back, an action
// aimed at another node, remove self, progress to, and a float tween with a per-step callback.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/core/types.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& destination);
    void startWithTarget(Node* node) override;
    void shiftBy(const Vec2& delta) override;

protected:
    MoveTo(float duration, const Vec2& destination) : ActionInterval(duration), end(destination) {}
    void update(float t) override;

private:
    Vec2 start;
    Vec2 end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* node) override;

protected:
    ScaleTo(float duration, float x, float y) : ActionInterval(duration), endX(x), endY(y) {}
    void update(float t) override;

private:
    float startX = 1.0f, startY = 1.0f, endX = 1.0f, endY = 1.0f;
};

// Fades from the node's opacity when it starts to the given opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* node) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), endOpacity(opacity) {}
    void update(float t) override;

private:
    float startOpacity = 0.0f;
    std::uint8_t endOpacity = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class Delay : public ActionInterval {
public:
    static Delay* create(float duration);

protected:
    explicit Delay(float duration) : ActionInterval(duration) {}
    void update(float) override {}
};

// Runs its steps back to back; the time one step leaves over goes to the next, in the same frame.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* node) override;
    bool step(float& dt) override;
    void stop() override;
    float getDuration() const override;
    void shiftBy(const Vec2& delta) override;

private:
    explicit Sequence(const std::vector<Action*>& actions);
    RefVector<Action> steps;
    std::size_t next = 0;
    bool nextStarted = false;
};

class CallBack : public ActionInstant {
public:
    static CallBack* create(std::function<void()> function);

protected:
    void execute() override;

private:
    explicit CallBack(std::function<void()> function) : callback(std::move(function)) {}
    std::function<void()> callback;
};

// Runs an action on another node than the one it was started on; keeps that node alive.
class TargetedAction : public Action {
public:
    static TargetedAction* create(Node* node, Action* action);
    void startWithTarget(Node* node) override;
    bool step(float& dt) override;
    void stop() override;
    float getDuration() const override { return inner->getDuration(); }

private:
    TargetedAction(Node* node, Action* action) : forcedTarget(node), inner(action) {}
    RefPtr<Node> forcedTarget;
    RefPtr<Action> inner;
    bool started = false;
};

// Removes its node from the parent, with clean-up by default.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void execute() override;

private:
    explicit RemoveSelf(bool withCleanup) : cleanup(withCleanup) {}
    bool cleanup = true;
};

// Moves a progress bar from its percentage at start to the given one.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* node) override;

protected:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), endPercentage(percentage) {}
    void update(float t) override;

private:
    float startPercentage = 0.0f;
    float endPercentage = 0.0f;
};

// Tweens a float from one value to another, handing each step's value to a callback.
class FloatTween : public ActionInterval {
public:
    static FloatTween* create(float duration, float from, float to, std::function<void(float)> onStep);

protected:
    FloatTween(float duration, float fromValue, float toValue, std::function<void(float)> onStep)
        : ActionInterval(duration), from(fromValue), to(toValue), callback(std::move(onStep)) {}
    void update(float t) override;

private:
    float from = 0.0f;
    float to = 0.0f;
    std::function<void(float)> callback;
};

} // namespace engine
