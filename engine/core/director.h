// The director: the running scene and its replacement, the frame loop's step, the frame
// interval, the view and content scale factor, and the managers every node uses.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/action_manager.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch.h"
#include "engine/core/types.h"
#include "engine/core/view.h"

namespace engine {

class Node;
class Scene;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Director {
public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- Section: scenes ---
    // The first scene runs at once.
    void runWithScene(Scene* scene);
    // Takes effect after this frame's actions, before drawing; the old scene is released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene.get(); }
    // The scene a replacement asked for will bring in, null when none waits.
    Scene* getPendingScene() const { return nextScene.get(); }
    // Applies a pending replacement now instead of at the end of the next frame's update.
    void applySceneChange();
    // A node above the running scene, drawn last and touched first, for the host's panels.
    Node* getOverlay();

    // --- Section: the frame ---
    // One frame: queued input, schedules, actions, a pending scene change, drawing, the pool.
    void mainLoop(float dt);
    // One frame of the overlay alone, for a host whose own panel covers the game while the game is
    // in the background (its frame loop stopped): queued input, the overlay's schedules and
    // actions, drawing and the pool. The running scene sees no time pass and changes no scene.
    void overlayLoop(float dt);
    void queueTouch(TouchPhase phase, const Vec2& designLocation);
    // Dispatches a touch at once, outside the frame (tests and tools).
    void dispatchTouch(TouchPhase phase, const Vec2& designLocation);
    void setAnimationInterval(float seconds) { animationInterval = seconds; }
    float getAnimationInterval() const { return animationInterval; }
    // Stopping holds the frame loop; after a restart the first frame has zero length, so time
    // spent stopped never reaches actions or schedules.
    void stopAnimation() { animating = false; }
    void startAnimation();
    bool isAnimating() const { return animating; }
    void setDisplayStats(bool enabled) { displayStats = enabled; }
    bool isDisplayStats() const { return displayStats; }
    unsigned long long getTotalFrames() const { return totalFrames; }
    // What the host's renderer draws each frame; none when headless with no pictures wanted.
    void setDrawFunction(std::function<void()> function) { drawFunction = std::move(function); }

    // --- Section: the view ---
    // A view set after the host gave its insets takes them.
    void setView(View* value);
    View* getView() const { return view.get(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    // The visible part that no system bar or cut-out covers (View::getSafeArea); the visible
    // rectangle without a view's insets.
    Rect getSafeArea() const;
    // The host's insets, in frame pixels, bounded to the frame. When the safe area changes, the
    // running scene, a scene waiting to come in and the overlay follow it (followSafeArea) before
    // the call returns. Before there is a view they wait for the first. Call on the engine's thread.
    void setSafeAreaInsets(const EdgeInsets& insets);
    void setContentScaleFactor(float factor) { contentScaleFactor = factor > 0.0f ? factor : 1.0f; }
    float getContentScaleFactor() const { return contentScaleFactor; }

    // --- Section: managers ---
    Scheduler& getScheduler() { return scheduler; }
    ActionManager& getActionManager() { return actionManager; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher; }

    // Ends the running scene and the overlay, drops every action, schedule and listener and
    // drains the pool: the state of a fresh process, for exit and between tests.
    void reset();

private:
    Director() = default;
    void dispatch(TouchPhase phase, const Vec2& location);

    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;
    RefPtr<Node> overlay;
    RefPtr<View> view;
    // The host's insets while there is no view to take them.
    EdgeInsets waitingInsets;
    Scheduler scheduler;
    ActionManager actionManager;
    TouchDispatcher touchDispatcher;
    struct QueuedTouch {
        TouchPhase phase;
        Vec2 location;
    };
    std::vector<QueuedTouch> queuedTouches;
    std::function<void()> drawFunction;
    float animationInterval = 1.0f / 60.0f;
    float contentScaleFactor = 1.0f;
    bool animating = true;
    bool nextDeltaTimeZero = false;
    bool displayStats = false;
    unsigned long long totalFrames = 0;
};

// The application object the host runs; constructing one registers it as the running application.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    // The handlers, in the order a host calls them over a life: launch, background, foreground.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Asked before the host creates its view.
    virtual void initContextAttributes() {}
};

} // namespace engine
