// The frame loop's step and the scene changes between frames.
#include "engine/core/director.h"

#include <cassert>

#include "engine/core/node.h"
#include "engine/core/safe_area.h"
#include "engine/core/scene.h"

namespace engine {

// Runs the game one frame at a time around a single running scene and an overlay above it. Touches
// collected between frames are delivered first, then schedules and actions advance, a waiting
// scene comes in, the frame is drawn and the release pool is drained. A replacement asked for in
// mid-frame only waits in nextScene, so the code asking for it does not lose its own scene while
// it runs. The touch dispatcher is handed its roots again whenever the running scene or the
// overlay changes.
Director& Director::getInstance() {
    // Never destroyed: nodes held by globals may go away after every static, and each asks the
    // director to drop its actions and schedules.
    static Director* director = new Director();
    return *director;
}

// --- Section: scenes ---

void Director::runWithScene(Scene* scene) {
    assert(scene != nullptr && "running a null scene");
    if (scene == nullptr) return;
    if (runningScene) {
        replaceScene(scene);
        return;
    }
    // Set before getOverlay(), which on its first call builds the overlay and passes runningScene
    // to the dispatcher itself.
    runningScene = scene;
    touchDispatcher.setRoots(runningScene.get(), getOverlay());
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) return;
    if (!runningScene) {
        runWithScene(scene);
        return;
    }
    // A second request before the change overwrites the first, whose scene is then never entered.
    nextScene = scene;
}

void Director::applySceneChange() {
    if (!nextScene) return;
    RefPtr<Scene> old = runningScene;
    RefPtr<Scene> incoming = nextScene;
    // Emptied before the callbacks below, so a replaceScene() made inside onExit() or onEnter() is
    // kept for the next change instead of being wiped. The local references hold both scenes until
    // the switch is done.
    nextScene.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene = incoming;
    touchDispatcher.setRoots(runningScene.get(), getOverlay());
    incoming->onEnter();
}

Node* Director::getOverlay() {
    if (!overlay) {
        overlay = Node::create();
        overlay->setName("overlay");
        // The overlay is always on screen, whatever scene runs below it.
        overlay->onEnter();
        touchDispatcher.setRoots(runningScene.get(), overlay.get());
    }
    return overlay.get();
}

// --- Section: the frame ---

void Director::startAnimation() {
    // Only a real restart zeroes the next frame; a call while already animating leaves its time
    // alone.
    if (!animating) nextDeltaTimeZero = true;
    animating = true;
}

void Director::queueTouch(TouchPhase phase, const Vec2& designLocation) {
    queuedTouches.push_back(QueuedTouch{phase, designLocation});
}

void Director::dispatchTouch(TouchPhase phase, const Vec2& designLocation) { dispatch(phase, designLocation); }

void Director::dispatch(TouchPhase phase, const Vec2& location) {
    switch (phase) {
    case TouchPhase::Began: touchDispatcher.touchBegan(0, location); break;
    case TouchPhase::Moved: touchDispatcher.touchMoved(0, location); break;
    case TouchPhase::Ended: touchDispatcher.touchEnded(0, location); break;
    case TouchPhase::Cancelled: touchDispatcher.touchCancelled(0, location); break;
    }
}

void Director::mainLoop(float dt) {
    assert(dt >= 0.0f && "negative frame time");
    if (nextDeltaTimeZero) {
        dt = 0.0f;
        nextDeltaTimeZero = false;
    }
    std::vector<QueuedTouch> touches;
    // Swapping empties the queue first: a touch queued by a handler waits for the next frame, and
    // the loop's vector cannot grow under it.
    std::swap(touches, queuedTouches);
    for (const QueuedTouch& touch : touches)
        dispatch(touch.phase, touch.location);
    scheduler.update(dt);
    actionManager.update(dt);
    // After the actions and before drawing, so the new scene is drawn in this frame but gets its
    // first update in the next one.
    applySceneChange();
    if (drawFunction) drawFunction();
    ReleasePool::getInstance().drain();
    ++totalFrames;
}

void Director::overlayLoop(float dt) {
    assert(dt >= 0.0f && "negative frame time");
    std::vector<QueuedTouch> touches;
    std::swap(touches, queuedTouches);
    for (const QueuedTouch& touch : touches)
        dispatch(touch.phase, touch.location);
    Node* top = getOverlay();
    // Passing the overlay limits the update to it. A pending scene and the zero-length flag are
    // left for the next mainLoop().
    scheduler.update(dt, top);
    actionManager.update(dt, top);
    if (drawFunction) drawFunction();
    ReleasePool::getInstance().drain();
    ++totalFrames;
}

// --- Section: the view ---

Size Director::getVisibleSize() const { return view ? view->getVisibleSize() : Size(); }

Vec2 Director::getVisibleOrigin() const { return view ? view->getVisibleOrigin() : Vec2(); }

Rect Director::getSafeArea() const {
    if (view) return view->getSafeArea();
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void Director::setView(View* value) {
    view = value;
    // Insets of all zeros count as none waiting.
    if (view && !(waitingInsets == EdgeInsets{})) {
        view->setSafeAreaInsets(waitingInsets);
        waitingInsets = EdgeInsets{};
    }
}

void Director::setSafeAreaInsets(const EdgeInsets& insets) {
    if (!view) {
        waitingInsets = insets;
        return;
    }
    const Rect before = view->getSafeArea();
    view->setSafeAreaInsets(insets);
    // Different insets can leave the same safe area, and then no node is told.
    if (view->getSafeArea() == before) return;
    followSafeArea(runningScene.get());
    followSafeArea(nextScene.get());
    followSafeArea(overlay.get());
}

Size Director::getWinSize() const { return view ? view->getDesignResolutionSize() : Size(); }

void Director::reset() {
    waitingInsets = EdgeInsets{};
    nextScene.reset();
    if (runningScene) {
        RefPtr<Scene> old = runningScene;
        // Cleared before the callbacks, so getRunningScene() is already null inside onExit(); the
        // local reference keeps the scene alive through cleanup().
        runningScene.reset();
        old->onExit();
        old->cleanup();
    }
    if (overlay) {
        RefPtr<Node> old = overlay;
        overlay.reset();
        old->onExit();
        old->cleanup();
    }
    touchDispatcher.setRoots(nullptr, nullptr);
    queuedTouches.clear();
    actionManager.removeAllActions();
    scheduler.unscheduleAll();
    touchDispatcher.removeAllListeners();
    drawFunction = nullptr;
    ReleasePool::getInstance().drain();
    animating = true;
    nextDeltaTimeZero = false;
    displayStats = false;
    animationInterval = 1.0f / 60.0f;
    contentScaleFactor = 1.0f;
    totalFrames = 0;
}

// --- Section: application ---

namespace {
// Returns a reference to the pointer so that the constructor and destructor can write it. The
// static inside a function is ready even for an application built during static initialisation.
Application*& currentApplication() {
    static Application* application = nullptr;
    return application;
}
} // namespace

Application::Application() { currentApplication() = this; }

Application::~Application() {
    // With A built and then B, destroying A leaves B registered.
    if (currentApplication() == this) currentApplication() = nullptr;
}

Application* Application::getInstance() { return currentApplication(); }

} // namespace engine
