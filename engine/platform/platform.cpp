// The platform layer's window, frame loop, input, keys and lifecycle over SDL2.
#include "engine/platform/platform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>

#include <sched.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/core/view.h"
#include "engine/platform/engine_queue.h"
#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"

namespace engine::platform {

namespace {

// The event a post onto the engine queue pushes, so that a loop asleep in SDL_WaitEvent wakes and
// runs it. Registered once; (Uint32)-1 when SDL has no user events left.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void defaultFrame(float dt) {
    Director& director = Director::getInstance();
    if (director.isAnimating()) director.mainLoop(dt);
}

void defaultLifecycle(bool background) {
    Application* application = Application::getInstance();
    if (application == nullptr) return;
    if (background)
        application->applicationDidEnterBackground();
    else
        application->applicationWillEnterForeground();
}

bool directorStopped() { return !Director::getInstance().isAnimating(); }

void shortSleep(double seconds) {
    const timespec request{0, static_cast<long>(seconds * 1e9)};
    nanosleep(&request, nullptr);
}

void yieldProcessor() { sched_yield(); }

} // namespace

// --- Section: window and renderer ---

std::unique_ptr<Platform> Platform::create(const WindowSettings& settings) {
    // Escape and the back key are the game's own to handle: SDL's Android activity would otherwise
    // finish itself on back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // A click that brings the window into focus is a tap like any other: a player who clicks an
    // answer in a window that had lost focus would otherwise see nothing happen.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!settings.renderDriver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, settings.renderDriver.c_str());
    if (!render::initialise(true)) return nullptr;

    int width = settings.width;
    int height = settings.height;
    if (width <= 0 || height <= 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0) {
            log("Platform: no display size: %s", SDL_GetError());
            return nullptr;
        }
        width = mode.w;
        height = mode.h;
    }
    // The application asked for these bits; they matter when SDL draws through GL (always on a phone).
    const ContextAttributes attributes = View::getContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);

    std::unique_ptr<Platform> platform(new Platform());
    platform->target = render::WindowTarget::create(settings.title, width, height);
    if (!platform->target) return nullptr;
    if (!settings.renderDriver.empty() && platform->target->rendererName() != settings.renderDriver)
        log("Platform: render driver '%s' unavailable, drawing with '%s'", settings.renderDriver.c_str(),
            platform->target->rendererName().c_str());
    // Setting up a GL renderer hides and shows the window once; that is not the player leaving.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    platform->nodeRenderer = std::make_unique<render::NodeRenderer>(*platform->target);
    platform->frameHandler = defaultFrame;
    platform->lifecycleHandler = defaultLifecycle;
    platform->idleTest = directorStopped;

    // The frame's drawing is this one call, made by the director inside its frame. A frame whose
    // tree changed nothing since the last one drawn is neither drawn nor presented; time, actions
    // and input go on.
    render::NodeRenderer* drawing = platform->nodeRenderer.get();
    drawing->setSkipUnchangedFrames(!settings.drawEveryFrame);
    Director::getInstance().setDrawFunction([drawing] { drawing->drawFrameIfChanged(); });
    const Uint32 wakeType = wakeEventType();
    if (wakeType != static_cast<Uint32>(-1)) {
        // SDL_PushEvent may be called from any thread.
        EngineQueue::getInstance().setWake([wakeType] {
            SDL_Event wake{};
            wake.type = wakeType;
            SDL_PushEvent(&wake);
        });
    }
    return platform;
}

Platform::~Platform() {
    EngineQueue::getInstance().setWake(nullptr);
    Director::getInstance().setDrawFunction(nullptr);
    nodeRenderer.reset();
    target.reset();
}

std::optional<float> Platform::displayDensity() const {
    const int display = SDL_GetWindowDisplayIndex(target->window());
    float diagonal = 0.0f;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return std::nullopt;
    // A density-independent pixel is one pixel of a 160 dots-per-inch screen.
    if (!std::isfinite(diagonal) || !(diagonal > 0.0f)) return std::nullopt;
    return diagonal / 160.0f;
}

void Platform::setFrameHandler(FrameHandler handler) {
    frameHandler = handler ? std::move(handler) : FrameHandler(defaultFrame);
}

void Platform::setLifecycleHandler(LifecycleHandler handler) {
    lifecycleHandler = handler ? std::move(handler) : LifecycleHandler(defaultLifecycle);
}

void Platform::setIdleTest(IdleTest test) { idleTest = test ? std::move(test) : IdleTest(directorStopped); }

// --- Section: the frame loop ---

double Platform::clockSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

bool Platform::swapPaced() const { return presentedLast && target->swapWaitsForDisplay(); }

int Platform::run(long long frameLimit) {
#if defined(__linux__)
    // Sleeps of this thread end as close to their time as the kernel can: its default slack of
    // 50 microseconds is a good part of what a short sleep before a frame is for.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    // Every sheet is decoded and made a texture now, before the first frame, rather than in the
    // frame that first shows a picture of it (the first question's, for the main sheet).
    if (nodeRenderer) nodeRenderer->preparePictures();
    restartClock(clockSeconds());
    presentedLast = false;
    while (!quitRequested && frames < frameLimit) {
        if (inBackground || idleTest()) {
            // Nothing to draw: sleep until an event or a post wakes the loop. Work posted meanwhile
            // runs at once rather than at a frame that may be long in coming (a reward granted
            // while the app is away is stored before it can be killed there).
            SDL_Event event;
            if (SDL_WaitEvent(&event) != 0) handleEvent(event);
            EngineQueue::getInstance().runPending();
            restartClock(clockSeconds());
            statistics.restart();
            presentedLast = false;
            continue;
        }
        pumpEvents();
        if (quitRequested) break;
        const double now = clockSeconds();
        // Where the swap waits for the display, a frame that presented was paced by it: the next
        // one starts at once, with no sleep of ours on top.
        const double left =
            swapPaced() ? 0.0
                        : timer.untilDue(now, static_cast<double>(Director::getInstance().getAnimationInterval()));
        if (left > 0.0) {
            // Sleep, never spin: most of what is left in whole milliseconds, ending short of the
            // due time by the most a sleep overruns, then far shorter sleeps, then the processor
            // given up for the last moments. Events are looked at again after each.
            const FrameTimer::Wait wait = FrameTimer::waitFor(left);
            switch (wait.kind) {
            case FrameTimer::Wait::Kind::Milliseconds: SDL_Delay(wait.milliseconds); break;
            case FrameTimer::Wait::Kind::Short: shortSleep(FrameTimer::kShortSleep); break;
            case FrameTimer::Wait::Kind::Yield:
            case FrameTimer::Wait::Kind::None: yieldProcessor(); break;
            }
            continue;
        }
        const unsigned long long drawnBefore = nodeRenderer->framesDrawn();
        runFrame(now);
        presentedLast = nodeRenderer->framesDrawn() != drawnBefore;
        statistics.frame(now, clockSeconds());
    }
    return quitStatus;
}

void Platform::requestQuit(int status) {
    if (!quitRequested) quitStatus = status;
    quitRequested = true;
}

void Platform::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
}

bool Platform::step(double now) {
    if (quitRequested || inBackground || idleTest()) return false;
    if (timer.untilDue(now, static_cast<double>(Director::getInstance().getAnimationInterval())) > 0.0) return false;
    runFrame(now);
    return true;
}

void Platform::runFrame(double now) {
    const float dt = timer.take(now, static_cast<double>(Director::getInstance().getAnimationInterval()));
    // Work from other threads comes first, as input does: it sees the tree the last frame left.
    EngineQueue::getInstance().runPending();
    frameHandler(dt);
    ++frames;
}

// --- Section: lifecycle ---

void Platform::enterBackground() {
    if (inBackground) return;
    inBackground = true;
    // A finger or button held down as the app leaves never comes up here: the press is cancelled,
    // so no button stays pressed or fires later.
    if (held != Pointer::None) {
        held = Pointer::None;
        touchAtWindowPoint(TouchPhase::Cancelled, lastX, lastY);
    }
    // The frames stop here. Each of the store's writes is whole when it returns and survives the
    // process being killed in the background. Once the application stored what it keeps there, the
    // store's file is brought up to date from its log and the log emptied: the file alone (what a
    // backup takes) then holds everything, and a power cut while the game is away loses nothing.
    // Here, with no frame to wait for it, rather than in a frame (a stand-in covering the game).
    lifecycleHandler(true);
    Store::getInstance().checkpoint();
}

void Platform::enterForeground() {
    if (!inBackground) return;
    inBackground = false;
    // The application restarts the director, whose first frame then has zero length: the time
    // away reaches no action or schedule. That frame is due at once.
    lifecycleHandler(false);
}

void Platform::redrawNow() {
    if (!nodeRenderer) return;
    nodeRenderer->redrawNextFrame();
    nodeRenderer->drawFrameIfChanged();
}

// --- Section: input ---

void Platform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: requestQuit(); break;
    // A phone reports its activity's pause and resume; a desktop reports its window's state.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
    case SDL_WINDOWEVENT:
        // Another window of the process (a check's hidden twin) is not the game's.
        if (target && event.window.windowID != SDL_GetWindowID(target->window())) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            redrawNow();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            target->handleResize();
            redrawNow();
            break;
        case SDL_WINDOWEVENT_EXPOSED: redrawNow(); break;
        case SDL_WINDOWEVENT_CLOSE: requestQuit(); break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (held != Pointer::None) break;
        held = Pointer::Mouse;
        touchAtWindowPoint(TouchPhase::Began, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || held != Pointer::Mouse) break;
        touchAtWindowPoint(TouchPhase::Moved, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (held != Pointer::Mouse) break;
        held = Pointer::None;
        touchAtWindowPoint(TouchPhase::Ended, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    // The engine has one touch: the first finger down is it until it lifts; others are ignored.
    case SDL_FINGERDOWN:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || held != Pointer::None) break;
        held = Pointer::Finger;
        heldFinger = event.tfinger.fingerId;
        touchAtFinger(TouchPhase::Began, event.tfinger);
        break;
    case SDL_FINGERMOTION:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || held != Pointer::Finger) break;
        if (event.tfinger.fingerId == heldFinger) touchAtFinger(TouchPhase::Moved, event.tfinger);
        break;
    case SDL_FINGERUP:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || held != Pointer::Finger) break;
        if (event.tfinger.fingerId != heldFinger) break;
        held = Pointer::None;
        touchAtFinger(TouchPhase::Ended, event.tfinger);
        break;
    case SDL_KEYDOWN: key(event.key); break;
    default: break;
    }
}

void Platform::key(const SDL_KeyboardEvent& event) {
    if (event.repeat != 0 || !keyHandler) return;
    const SDL_Keycode code = event.keysym.sym;
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK)
        keyHandler("back");
    else if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        keyHandler(std::string(1, static_cast<char>('1' + (code - SDLK_KP_1))));
    else if (code >= SDLK_1 && code <= SDLK_9)
        keyHandler(std::string(1, static_cast<char>('1' + (code - SDLK_1))));
    else if (code >= SDLK_a && code <= SDLK_z)
        keyHandler(std::string(1, static_cast<char>('a' + (code - SDLK_a))));
}

void Platform::touchAtFinger(TouchPhase phase, const SDL_TouchFingerEvent& finger) {
    // Fingers come normalised to the window, 0 to 1 on each side.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(target->window(), &width, &height);
    touchAtWindowPoint(phase, finger.x * static_cast<float>(width), finger.y * static_cast<float>(height));
}

void Platform::touchAtWindowPoint(TouchPhase phase, float x, float y) {
    lastX = x;
    lastY = y;
    const bool begins = phase == TouchPhase::Began;
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (begins) heldOnPicture = false;
    if (!begins && !heldOnPicture) return;
    if (ends) heldOnPicture = false;
    Director& director = Director::getInstance();
    View* view = director.getView();
    if (view == nullptr) return;
    // The window may have been resized since the view took its frame size; the picture sits in
    // it letterboxed (as the renderer draws it), so the point is taken from that rectangle. A
    // touch that goes down on a bar is no touch of the game: a screen that takes a touch anywhere
    // (the menu's) would take it too.
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(target->window(), &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    const Size& frame = view->getFrameSize();
    const Rect shown = letterbox(frame, Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight)));
    if (shown.size.width <= 0.0f || shown.size.height <= 0.0f) return;
    if (begins && !(x >= shown.getMinX() && x < shown.getMaxX() && y >= shown.getMinY() && y < shown.getMaxY())) return;
    if (begins) heldOnPicture = true;
    const Vec2 framePoint((x - shown.origin.x) * frame.width / shown.size.width,
                          (y - shown.origin.y) * frame.height / shown.size.height);
    director.queueTouch(phase, view->convertFromWindow(framePoint));
}

} // namespace engine::platform
