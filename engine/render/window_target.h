// A window target: the system's accelerated renderer where there is one, otherwise the software
// renderer drawing straight into the window's surface (no GL in between). Owns the window and
// its renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_target.h"

namespace engine::render {

class WindowTarget : public RenderTarget {
public:
    // A resizable window of that size in screen pixels. Null, after a log line, when no window
    // can be opened (no display) or no renderer works on it.
    static std::unique_ptr<WindowTarget> create(const std::string& title, int width, int height,
                                                bool allowAccelerated = true);
    ~WindowTarget() override;

    SDL_Renderer* sdlRenderer() const override { return renderer; }
    int pixelWidth() const override;
    int pixelHeight() const override;
    void present() override;
    unsigned rendererGeneration() const override { return generation; }
    // The software renderer draws into the window's own surface, which keeps its pixels from one
    // frame to the next; an accelerated back buffer is undefined after each swap.
    bool keepsPicture() const override { return !accelerated; }
    Uint32 softwarePixelFormat() const override {
        return windowSurface != nullptr ? windowSurface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    }

    SDL_Window* window() const { return sdlWindow; }
    bool isAccelerated() const { return accelerated; }
    // SDL's name of the renderer in use ("opengl", "software", ...).
    std::string rendererName() const;
    // Call after SDL_WINDOWEVENT_SIZE_CHANGED. The accelerated renderer follows the window by
    // itself; the software one draws into the window's surface, which SDL replaces on a resize,
    // so it is made again (and rendererGeneration() changes: its textures are gone).
    void handleResize();

private:
    WindowTarget(SDL_Window* window, SDL_Renderer* windowRenderer, SDL_Surface* surface, bool isAccel)
        : sdlWindow(window), renderer(windowRenderer), windowSurface(surface), accelerated(isAccel) {}

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The window's own surface the software renderer draws into; null when accelerated.
    SDL_Surface* windowSurface = nullptr;
    bool accelerated = false;
    unsigned generation = 0;
};

} // namespace engine::render
