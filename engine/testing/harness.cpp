// The harness drives the director by hand.
#include "engine/testing/harness.h"

#include <cmath>

#include "engine/core/director.h"
#include "engine/core/menu.h"
#include "engine/core/view.h"

namespace engine::testing {

// Runs the engine without a window by setting up the one shared Director and calling its main loop
// by hand. The constructor resets the director, then gives it a view and an empty scene; the
// destructor resets it again and takes the view away. Since the director is shared, building a
// second harness resets the state under the first. Time moves only in advanceFrames(), while
// touches and scene changes go to the director at once.
Harness::Harness(const Size& frameSize) {
    Director& director = Director::getInstance();
    director.reset();
    // A fresh engine: no button hook left by an earlier test's launch.
    ImageButton::setActivationHook(nullptr);
    View* view = View::create("Vantrel", frameSize);
    view->setDesignResolutionSize(frameSize.width, frameSize.height, ResolutionPolicy::NoBorder);
    // Measured as the desktop host measures a window: a phone of its shape.
    view->setDensity(densityOfShape(frameSize));
    director.setView(view);
    director.runWithScene(Scene::create());
}

Harness::~Harness() {
    Director& director = Director::getInstance();
    director.reset();
    director.setView(nullptr);
    ImageButton::setActivationHook(nullptr);
}

Scene* Harness::scene() const { return Director::getInstance().getRunningScene(); }

void Harness::runScene(Scene* next) {
    Director& director = Director::getInstance();
    director.replaceScene(next);
    director.applySceneChange();
}

void Harness::advanceFrames(int count) {
    Director& director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        // Read again for each frame, so a changed interval counts from the next frame on.
        const float dt = director.getAnimationInterval();
        director.mainLoop(dt);
        elapsedSeconds += dt;
    }
}

void Harness::advance(float seconds) {
    const float interval = Director::getInstance().getAnimationInterval();
    // At an interval of 1/60, 0.02 seconds is 1.2 frames and runs one; 0.005 is 0.3 and runs none.
    // elapsed() adds up the frames run, not the seconds asked for.
    advanceFrames(static_cast<int>(std::lround(seconds / interval)));
}

void Harness::touchDown(float x, float y) { Director::getInstance().dispatchTouch(TouchPhase::Began, Vec2(x, y)); }

void Harness::touchMove(float x, float y) { Director::getInstance().dispatchTouch(TouchPhase::Moved, Vec2(x, y)); }

void Harness::touchUp(float x, float y) { Director::getInstance().dispatchTouch(TouchPhase::Ended, Vec2(x, y)); }

void Harness::tap(float x, float y) {
    touchDown(x, y);
    touchUp(x, y);
}

Node* Harness::findByName(Node* root, const std::string& name) {
    return findFirst(root, [&name](Node* node) { return node->getName() == name; });
}

Node* Harness::findFirst(Node* root, const std::function<bool(Node*)>& test) {
    if (root == nullptr) return nullptr;
    // The root itself is tested before its children, so it can be the result.
    if (test(root)) return root;
    for (Node* child : root->sortedChildren())
        if (Node* found = findFirst(child, test)) return found;
    return nullptr;
}

} // namespace engine::testing
