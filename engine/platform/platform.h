// The platform layer over SDL2, one for the desktop and the phone: the window and its renderer, the
// frame loop at the frame interval, mouse or finger input as the engine's touches (one stream, so a
// tap counts once), keys (Escape and the phone's back key both mean back), the lifecycle
// (background stops the frames, foreground restarts them with a zero-length first frame), a clamp
// on a frame's length, and the draining of the queue onto the engine's thread at each frame's
// start. Owns the window target and its node renderer.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/frame_statistics.h"
#include "engine/platform/frame_timer.h"

namespace engine {
enum class TouchPhase;
namespace render {
class NodeRenderer;
class WindowTarget;
} // namespace render
} // namespace engine

namespace engine::platform {

struct WindowSettings {
    std::string title;
    // Screen pixels; 0 by 0 takes the display's size (a phone's screen, where every window fills it).
    int width = 0;
    int height = 0;
    // SDL's name of the render driver wanted ("opengles2", "opengl", "software"); "" lets SDL pick.
    std::string renderDriver;
    // Draw every frame, also one that shows nothing new (measurements); by default such a frame is
    // neither drawn nor presented.
    bool drawEveryFrame = false;
};

class Platform {
public:
    // Runs one frame of that length.
    using FrameHandler = std::function<void(float dt)>;
    // "back" for Escape or the phone's back key, "1" to "9" for the digit keys and the keypad's,
    // "a" to "z" for letters.
    using KeyHandler = std::function<void(const std::string& key)>;
    // true on the way to the background, false on the way back.
    using LifecycleHandler = std::function<void(bool background)>;
    // Whether nothing needs frames now, so the loop may sleep until an event comes.
    using IdleTest = std::function<bool()>;

    // Starts SDL's video, opens the window with the context attributes the application asked for
    // and makes the node renderer the director's drawing. Null, after a log line, when no window or
    // renderer can be had. One at a time.
    static std::unique_ptr<Platform> create(const WindowSettings& settings);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    render::WindowTarget& window() { return *target; }
    // Screen pixels per density-independent pixel of the display the window is on (its dots per
    // inch over 160, as a phone's system counts them); null when SDL cannot tell.
    std::optional<float> displayDensity() const;
    render::NodeRenderer& renderer() { return *nodeRenderer; }

    // By default a frame is the director's while it animates, keys other than back do nothing,
    // back does nothing, the lifecycle calls the application's handlers, and the loop is idle while
    // the director is stopped.
    void setFrameHandler(FrameHandler handler);
    void setKeyHandler(KeyHandler handler) { keyHandler = std::move(handler); }
    void setLifecycleHandler(LifecycleHandler handler);
    void setIdleTest(IdleTest test);

    // --- Section: the frame loop ---
    // Runs frames on the real clock until a quit or `frameLimit` frames, and returns the status
    // given to requestQuit (0 when none was).
    int run(long long frameLimit);
    void requestQuit(int status = 0);
    bool isQuitRequested() const { return quitRequested; }

    // The loop's pieces, for a loop driven by hand (the tests drive the clock themselves).
    // Handles every event waiting in SDL's queue.
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    // One pass at the clock reading `now` (seconds): when in the foreground, not idle and a frame is
    // due at the director's interval, drains the engine queue and runs the frame. Whether one ran.
    bool step(double now);
    // The next frame measures from `now`.
    void restartClock(double now) { timer.restart(now); }
    FrameTimer& frameTimer() { return timer; }
    bool isInBackground() const { return inBackground; }
    long long framesRun() const { return frames; }
    // The intervals and the work of the frames run() ran on the real clock.
    const FrameStatistics& frameStatistics() const { return statistics; }

    // SDL's high-resolution clock in seconds: the only clock the engine reads.
    static double clockSeconds();

private:
    Platform() = default;
    void runFrame(double now);
    // The last frame presented, and presenting waits for the display: the next frame is due now.
    bool swapPaced() const;
    void enterBackground();
    void enterForeground();
    // A point of the window in screen pixels (y down) as a touch of the director's view.
    void touchAtWindowPoint(TouchPhase phase, float x, float y);
    void touchAtFinger(TouchPhase phase, const SDL_TouchFingerEvent& finger);
    void key(const SDL_KeyboardEvent& event);
    // The window's picture was lost or stretched (exposed, resized, restored): drawn again now,
    // even while the frames are stopped, rather than at the next frame that changes something.
    void redrawNow();

    std::unique_ptr<render::WindowTarget> target;
    std::unique_ptr<render::NodeRenderer> nodeRenderer;
    FrameHandler frameHandler;
    KeyHandler keyHandler;
    LifecycleHandler lifecycleHandler;
    IdleTest idleTest;
    FrameTimer timer;
    FrameStatistics statistics;
    long long frames = 0;
    int quitStatus = 0;
    bool quitRequested = false;
    bool inBackground = false;
    bool presentedLast = false;

    // The one pointer that is down, if any: the real mouse or one finger. Touches SDL copies into
    // mouse events (and mouse events it copies into touches) are never read, so each press counts
    // once whichever stream it came by.
    enum class Pointer { None, Mouse, Finger };
    Pointer held = Pointer::None;
    SDL_FingerID heldFinger = 0;
    // The pointer held went down on the game's picture: its moves and its end reach the game too.
    // One that went down on a bar beside the picture reaches nothing until it is lifted.
    bool heldOnPicture = false;
    float lastX = 0.0f;
    float lastY = 0.0f;
};

} // namespace engine::platform
