// The headless test harness: a view and a running scene without a window, a manual clock that
// advances whole frames of the frame interval, and touches injected at design coordinates.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/types.h"

namespace engine::testing {

class Harness {
public:
    // A view of the given frame size whose design resolution is that size (one unit a pixel),
    // with the density of a phone of that shape, and an empty running scene.
    explicit Harness(const Size& frameSize = Size(1536.0f, 2048.0f));
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Scene* scene() const;
    // Replaces the running scene at once (no frame needed), releasing the old one.
    void runScene(Scene* next);

    // Runs whole frames of the director's frame interval.
    void advanceFrames(int count);
    // Runs as many whole frames as fit in `seconds`, rounded to the nearest frame.
    void advance(float seconds);
    // Simulated time since the harness started.
    double elapsed() const { return elapsedSeconds; }

    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // Down and up at the same point, with no frame between.
    void tap(float x, float y);

    // The first node, depth first in drawing order, with that name (null when none).
    static Node* findByName(Node* root, const std::string& name);
    // The first node, depth first in drawing order, that passes the test (null when none).
    static Node* findFirst(Node* root, const std::function<bool(Node*)>& test);

private:
    double elapsedSeconds = 0.0;
};

} // namespace engine::testing
