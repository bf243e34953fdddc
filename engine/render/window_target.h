// A window target: the system's accelerated renderer where there is one, otherwise the software
// renderer drawing straight into the window's surface (no GL in between). Owns the window and
// its renderer. Where GL can show a part of its back buffer without swapping it, the back buffer
// keeps the picture from frame to frame, as the software renderer's surface does.
#pragma once

#include <memory>
#include <string>

#include "engine/render/egl_surface.h"
#include "engine/render/gl_sub_buffer.h"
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
    void presentRegion(const std::vector<SDL_Rect>& region) override;
    unsigned rendererGeneration() const override { return generation; }
    // The software renderer draws into the window's own surface, which keeps its pixels from one
    // frame to the next. An accelerated back buffer is undefined after a swap, and after a resize;
    // it keeps its pixels while frames are shown by copying parts of it instead.
    bool keepsPicture() const override { return !accelerated || backBufferKept; }
    // Through EGL, the back buffer's age where EGL tells it; a preserved back buffer or a copied
    // part is always one frame old.
    int pictureAge() const override;
    void willDrawRegion(const std::vector<SDL_Rect>& region) override;
    // Off: an accelerated window swaps every frame whole, as if GL could not show a part (on by
    // default where it can).
    void setCopyingParts(bool copy);
    bool isCopyingParts() const { return copyingParts; }
    // Whether frames can be drawn in part in this window: a software window, a GL one that copies
    // parts, or an EGL one with buffer age or a preserved back buffer.
    bool drawsInPart() const { return !accelerated || copyingParts || eglParts != nullptr; }
    // What EGL offers this window for drawing in part ("" where it draws through no EGL, or EGL
    // offers nothing for it).
    std::string eglWay() const { return eglParts != nullptr ? eglParts->description() : std::string(); }
    // Whether presenting a frame waits for the display's next refresh (a renderer with vsync that
    // swaps): then the frame loop needs no pacing of its own after a frame that presented. A copy
    // of a part of the back buffer does not wait.
    bool swapWaitsForDisplay() const { return accelerated && vsync && !copyingParts; }
    Uint32 softwarePixelFormat() const override {
        return windowSurface != nullptr ? windowSurface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    }
    SDL_Surface* softwareSurface() const override { return windowSurface; }

    SDL_Window* window() const { return sdlWindow; }
    bool isAccelerated() const { return accelerated; }
    // SDL's name of the renderer in use ("opengl", "software", ...).
    std::string rendererName() const;
    // Call after SDL_WINDOWEVENT_SIZE_CHANGED. The accelerated renderer follows the window by
    // itself; the software one draws into the window's surface, which SDL replaces on a resize,
    // so it is made again (and rendererGeneration() changes: its textures are gone).
    void handleResize();

private:
    // Swaps through EGL, telling it the damage where it can be told.
    void presentEgl(const std::vector<SDL_Rect>& region);
    // Swaps a window that copies parts of its back buffer when its size changes (an event watch).
    static int watchResize(void* watching, SDL_Event* event);

    WindowTarget(SDL_Window* window, SDL_Renderer* windowRenderer, SDL_Surface* surface, bool isAccel)
        : sdlWindow(window), renderer(windowRenderer), windowSurface(surface), accelerated(isAccel) {}

    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The window's own surface the software renderer draws into; null when accelerated.
    SDL_Surface* windowSurface = nullptr;
    bool accelerated = false;
    bool vsync = false;
    unsigned generation = 0;
    // How GL shows a part of the back buffer; null where it cannot.
    std::unique_ptr<GlSubBuffer> subBuffer;
    bool copyingParts = false;
    // How EGL lets the window draw in part; null where it cannot (or draws through GLX).
    std::unique_ptr<EglSurface> eglParts;
    // The back buffer holds the last frame presented.
    bool backBufferKept = false;
    // The window's size at the last swap, none before the first.
    int swappedWidth = 0;
    int swappedHeight = 0;
    // The X server was seen to give the window that size since the last swap.
    bool sizeConfirmed = false;
};

} // namespace engine::render
