// Watches the X window's destruction through SDL's window-system events, and keeps the errors of
// requests that still name it from ending the process.
#include "desktop/window_close_watch.h"

#include <SDL_syswm.h>

#include "engine/core/log.h"

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define VANTREL_WATCH_X11 1
#include <X11/Xlib.h>
#endif

#if VANTREL_WATCH_X11
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);

// The X library calls its error handler with no context: the state is the file's. One window.
Window watchedWindow = 0;
Display* watchedDisplay = nullptr;
bool windowGone = false;
ErrorHandler previousHandler = nullptr;
WindowCloseWatch* currentWatch = nullptr;

bool namesAGoneWindow(const XErrorEvent& error) {
    if (error.resourceid == watchedWindow) return true;
    // What still referred to the window (its drawable, its input selection) fails the same way.
    return windowGone && (error.error_code == BadWindow || error.error_code == BadDrawable);
}

int onXError(Display* display, XErrorEvent* error) {
    if (watchedWindow != 0 && namesAGoneWindow(*error)) {
        windowGone = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// The connection itself was closed from outside (xkill, `xdotool windowkill`): nothing of the
// window is left, and the X library would end the process with status 1. It is left unusable
// instead, and the run ends as a close does.
int onConnectionLost(Display*) { return 0; }

void onConnectionLostExit(Display*, void*) {
    windowGone = true;
    if (currentWatch != nullptr) currentWatch->connectionLost();
}

// SDL links the X library already; its own entry points are found there rather than linked twice.
void* findInXLibrary(const char* name) {
    void* library = SDL_LoadObject("libX11.so.6");
    return library != nullptr ? SDL_LoadFunction(library, name) : nullptr;
}

} // namespace
#endif

WindowCloseWatch::WindowCloseWatch(SDL_Window* window, std::function<void()> handler) : onClosed(std::move(handler)) {
#if VANTREL_WATCH_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler>(findInXLibrary("XSetErrorHandler"));
    if (setErrorHandler == nullptr) return;
    watchedWindow = info.info.x11.window;
    watchedDisplay = info.info.x11.display;
    windowGone = false;
    const ErrorHandler previous = setErrorHandler(onXError);
    if (previous != onXError) previousHandler = previous;
    const auto setIoErrorHandler = reinterpret_cast<SetIoErrorHandler>(findInXLibrary("XSetIOErrorHandler"));
    const auto setIoErrorExitHandler =
        reinterpret_cast<SetIoErrorExitHandler>(findInXLibrary("XSetIOErrorExitHandler"));
    if (setIoErrorHandler != nullptr && setIoErrorExitHandler != nullptr) {
        setIoErrorHandler(onConnectionLost);
        setIoErrorExitHandler(watchedDisplay, onConnectionLostExit, nullptr);
    }
    currentWatch = this;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&WindowCloseWatch::onEvent, this);
    watching = true;
#else
    (void)window;
#endif
}

WindowCloseWatch::~WindowCloseWatch() {
    if (!watching) return;
    SDL_DelEventWatch(&WindowCloseWatch::onEvent, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
#if VANTREL_WATCH_X11
    currentWatch = nullptr;
    // The errors of destroying a gone window come back later; SDL puts the default handler back
    // as its video ends, so they are taken here, while this handler still answers them.
    const auto sync = reinterpret_cast<Sync>(findInXLibrary("XSync"));
    if (windowGone && !lost && sync != nullptr && watchedDisplay != nullptr) sync(watchedDisplay, False);
    watchedDisplay = nullptr;
#endif
}

int WindowCloseWatch::onEvent(void* self, SDL_Event* event) {
#if VANTREL_WATCH_X11
    auto* watch = static_cast<WindowCloseWatch*>(self);
    // Events are pumped on the engine's thread; an error seen meanwhile counts as the window gone.
    if (event->type == SDL_SYSWMEVENT && event->syswm.msg != nullptr && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& raw = event->syswm.msg->msg.x11.event;
        if (raw.type == DestroyNotify && raw.xdestroywindow.window == watchedWindow) windowGone = true;
    }
    if (windowGone) watch->closed();
#else
    (void)self;
    (void)event;
#endif
    return 1;
}

void WindowCloseWatch::connectionLost() {
    lost = true;
    closed();
}

void WindowCloseWatch::closed() {
    if (reported) return;
    reported = true;
    engine::log(lost ? "vantrel: the connection to the X server was closed; ending as a close"
                     : "vantrel: the window was destroyed; ending as a close");
    if (onClosed) onClosed();
}
