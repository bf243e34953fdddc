// Showing part of a GL window's back buffer without swapping it (GLX_MESA_copy_sub_buffer): the
// rectangles given are copied to the window, and the back buffer keeps every pixel, so the next
// frame can be drawn over it. Found through the system's GLX library where there is one; elsewhere
// (EGL, another platform) there is none, and the window swaps whole frames.
#pragma once

#include <memory>
#include <vector>

#include <SDL.h>

namespace engine::render {

class GlSubBuffer {
public:
    // For the GL context current now and the window it draws into; null where no GLX context is
    // current or its implementation lacks the extension.
    static std::unique_ptr<GlSubBuffer> forCurrentContext();

    // Whether the X server gives the window that size now. The driver takes the back buffer's size
    // from the server at the first drawing after a swap, and SDL learns of a resize only from a
    // later event: a copy is right only once the two are known to agree, and a copy from beyond
    // the back buffer's end fails (an X error ends the process).
    bool windowHasSize(int windowWidth, int windowHeight) const;
    // Copies the rectangles (in pixels from the top-left, clipped to the window) from the back
    // buffer to the window, which the renderer drew at that size; the window's context must be
    // current, with its commands sent.
    void copy(const std::vector<SDL_Rect>& region, int windowWidth, int windowHeight) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using GetGeometry = int (*)(void* display, unsigned long drawable, unsigned long* root, int* x, int* y,
                                unsigned* width, unsigned* height, unsigned* border, unsigned* depth);
    GlSubBuffer(void* glxDisplay, unsigned long glxDrawable, CopySubBuffer copyFunction, GetGeometry geometryFunction)
        : display(glxDisplay), drawable(glxDrawable), copySubBuffer(copyFunction), getGeometry(geometryFunction) {}

    void* display = nullptr;
    unsigned long drawable = 0;
    CopySubBuffer copySubBuffer = nullptr;
    GetGeometry getGeometry = nullptr;
};

} // namespace engine::render
