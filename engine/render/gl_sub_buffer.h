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

    // Copies the rectangles (in pixels from the top-left, clipped to the window) from the back
    // buffer to the window, which the renderer drew at that size; the window's context must be
    // current, with its commands sent. False, copying nothing, when the window has another size on
    // the X server: the driver may keep a back buffer of the old size until the next swap, and a
    // copy from beyond its end fails (an X error ends the process), so the frame must be swapped.
    bool copy(const std::vector<SDL_Rect>& region, int windowWidth, int windowHeight) const;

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
