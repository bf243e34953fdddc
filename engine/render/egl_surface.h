// What an EGL window surface offers for drawing a frame in part, found for the context current now:
// the age of its back buffer (EGL_EXT_buffer_age), with the damage handed on before drawing
// (EGL_KHR_partial_update) or at the swap (EGL_KHR_swap_buffers_with_damage, or EXT); else a back
// buffer kept across swaps where the config allows it (EGL_SWAP_BEHAVIOR_PRESERVED_BIT); else
// nothing, and the window swaps whole frames. EGL's functions are looked up at run time, so that
// nothing here needs EGL's headers or a link to it; where SDL draws through GLX there is no EGL
// context and none of this applies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

namespace engine::render {

class EglSurface {
public:
    enum class Way {
        BufferAge, // the back buffer's age is asked each frame
        Preserved, // the back buffer is kept across swaps, always one frame old
    };

    // For the EGL context current now and the surface it draws into; null where no EGL context is
    // current, or it offers neither way (the window then swaps whole frames).
    static std::unique_ptr<EglSurface> forCurrentContext();

    Way way() const { return chosen; }
    // The frames since the back buffer was last drawn: 1 for the last frame, 0 when its content is
    // unknown. A kept back buffer is always 1 old. Ask before drawing a frame.
    int bufferAge() const;
    // Tells EGL that the frame about to be drawn changes only `region` (pixels from the top-left of
    // a surface `height` high), where it can be told before drawing; call before any drawing.
    void setDamage(const std::vector<SDL_Rect>& region, int height) const;
    // Whether swapping can be told the damage, and the swap itself.
    bool swapsWithDamage() const { return swapWithDamage != nullptr; }
    bool swap(const std::vector<SDL_Rect>& region, int height) const;
    // "buffer age with partial update", "buffer age with damage at the swap", "buffer age",
    // "a preserved back buffer".
    std::string description() const;

private:
    using Query = unsigned (*)(void* display, void* surface, int attribute, int* value);
    using RectsCall = unsigned (*)(void* display, void* surface, const int* rects, int count);
    EglSurface() = default;
    // Rectangles in EGL's order: x, y from the bottom, width, height.
    static std::vector<int> bottomUp(const std::vector<SDL_Rect>& region, int height);

    Way chosen = Way::Preserved;
    void* display = nullptr;
    void* surface = nullptr;
    Query querySurface = nullptr;
    RectsCall setDamageRegion = nullptr; // null where partial update is not offered
    RectsCall swapWithDamage = nullptr;  // null where swapping with damage is not offered
};

} // namespace engine::render
