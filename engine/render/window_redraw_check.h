// A check of drawing in part in a GL window: every frame the window's renderer draws (in part,
// where the window lets it) is also drawn whole by a second renderer into a window of its own that
// is never shown, and the two back buffers are compared pixel for pixel before the frame is
// presented. Whatever the tree does, they must be the same. The desktop host runs it under its
// monkey in a window (--check-redraw), on the phone's path through EGL among others.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"

namespace engine::render {

class WindowRedrawCheck {
public:
    // Watches `part`, the renderer drawing into `window`; both must outlive the check.
    WindowRedrawCheck(NodeRenderer& part, WindowTarget& window);
    ~WindowRedrawCheck();
    WindowRedrawCheck(const WindowRedrawCheck&) = delete;
    WindowRedrawCheck& operator=(const WindowRedrawCheck&) = delete;
    // False when the second window could not be made (logged).
    bool valid() const { return whole != nullptr; }

    long long framesCompared() const { return frames; }
    long long framesDiffering() const { return differingFrames; }
    // "N frames compared, M drawn in part, K differing (the first: ...)".
    std::string summary() const;

private:
    void compare();
    // The back buffer of the window `renderer` draws into, top row first, as 0xAARRGGBB; empty
    // when it cannot be read.
    static std::vector<std::uint32_t> backBuffer(SDL_Renderer* renderer, int width, int height);

    NodeRenderer& part;
    WindowTarget& partWindow;
    std::unique_ptr<WindowTarget> wholeWindow;
    std::unique_ptr<NodeRenderer> whole;
    long long frames = 0;
    long long differingFrames = 0;
    std::string firstDifference;
};

} // namespace engine::render
