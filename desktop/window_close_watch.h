// Ends the run quietly when the window is destroyed from outside (`xdotool windowclose`, a tool
// that destroys rather than asks): SDL would go on using the gone window, and the X library's
// default error handler then ends the process with status 1 and an "X Error" on the first request
// that names it. A close the window manager asks for (its close button, Alt+F4) is SDL's quit
// event and needs nothing of this. Owns its event watch; X only, nothing elsewhere.
#pragma once

#include <SDL.h>

#include <functional>

class WindowCloseWatch {
public:
    // `onClosed` runs on the engine's thread when the window is found gone, once.
    WindowCloseWatch(SDL_Window* window, std::function<void()> onClosed);
    // After the window is destroyed and before SDL's video ends: the requests of the teardown that
    // named a gone window are answered then. The error handler stays in place.
    ~WindowCloseWatch();
    WindowCloseWatch(const WindowCloseWatch&) = delete;
    WindowCloseWatch& operator=(const WindowCloseWatch&) = delete;

    // The X connection was closed from outside (xkill): nothing more can be asked of the server,
    // not even to take the window down. Called by the X library's handler.
    void connectionLost();
    bool connectionWasLost() const { return lost; }

private:
    static int onEvent(void* self, SDL_Event* event);
    void closed();

    std::function<void()> onClosed;
    bool watching = false;
    bool reported = false;
    bool lost = false;
};
