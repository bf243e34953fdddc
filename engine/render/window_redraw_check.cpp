// Drawing each frame of a window whole into a hidden twin, and comparing the two back buffers.
#include "engine/render/window_redraw_check.h"

#include "engine/core/log.h"

namespace engine::render {

// Checks partial drawing by drawing each frame again, whole, in a hidden window of the same size
// and renderer, and comparing the pixels. The constructor builds this twin and hooks compare() in
// ahead of the watched renderer's present, so the check then runs by itself. compare() reads one
// back buffer, draws the twin, reads the other and updates the counters that summary() puts into
// words. If no matching twin can be made, the hook is not set and the counters stay at zero.
WindowRedrawCheck::WindowRedrawCheck(NodeRenderer& partRenderer, WindowTarget& window)
    : part(partRenderer), partWindow(window) {
    // The same renderer as the window's, so that both draw with the same arithmetic.
    const std::string driver = window.rendererName();
    // Copied into a string, because the pointer from SDL_GetHint need not survive the SDL_SetHint
    // below.
    const std::string before =
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr ? SDL_GetHint(SDL_HINT_RENDER_DRIVER) : "";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    wholeWindow =
        WindowTarget::create("whole frames", window.pixelWidth(), window.pixelHeight(), window.isAccelerated());
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, before.c_str());
    // create() can fall back to software when the driver asked for fails, so a window alone is not
    // enough: the names must match too.
    if (!wholeWindow || wholeWindow->rendererName() != driver) {
        log("Render: no second '%s' window to compare frames with", driver.c_str());
        wholeWindow.reset();
        return;
    }
    SDL_HideWindow(wholeWindow->window());
    whole = std::make_unique<NodeRenderer>(*wholeWindow);
    whole->setPartialRedraw(false);
    whole->setPresenting(false);
    whole->setSkipUnchangedFrames(false);
    part.setBeforePresent([this] { compare(); });
}

WindowRedrawCheck::~WindowRedrawCheck() {
    // The hook captures this, so it goes before the objects compare() uses.
    part.setBeforePresent(nullptr);
    whole.reset();
    wholeWindow.reset();
}

std::vector<std::uint32_t> WindowRedrawCheck::backBuffer(SDL_Renderer* renderer, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const SDL_Rect all{0, 0, width, height};
    if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) pixels.clear();
    return pixels;
}

void WindowRedrawCheck::compare() {
    if (!valid()) return;
    const int width = partWindow.pixelWidth();
    const int height = partWindow.pixelHeight();
    // A window the player resized has another size than its twin: nothing to compare.
    if (width != wholeWindow->pixelWidth() || height != wholeWindow->pixelHeight()) return;
    // Drawing the twin can make its GL context current. WindowTarget copies parts only while its
    // own window is current, so without putting this back the watched window would be swapped
    // instead, and the check would change the path it tests.
    SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
    const std::vector<std::uint32_t> drawn = backBuffer(partWindow.sdlRenderer(), width, height);
    whole->drawFrame();
    const std::vector<std::uint32_t> reference = backBuffer(wholeWindow->sdlRenderer(), width, height);
    // The window's frame is presented next, through its own context.
    if (currentContext != nullptr) SDL_GL_MakeCurrent(currentWindow, currentContext);
    ++frames;
    long long differing = 0;
    std::string where;
    if (drawn.empty() || drawn.size() != reference.size()) {
        differing = 1;
        where = "an unreadable back buffer";
    } else {
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == reference[i]) continue;
            // Only the first differing pixel is located: at width 1000, index 2005 is (5, 2).
            if (differing++ == 0) {
                const std::size_t row = static_cast<std::size_t>(width);
                where = "(" + std::to_string(i % row) + ", " + std::to_string(i / row) + ")";
            }
        }
    }
    if (differing != 0 && differingFrames++ == 0) firstDifference = "frame " + std::to_string(frames) + " at " + where;
}

std::string WindowRedrawCheck::summary() const {
    std::string line = std::to_string(frames) + " frames compared, " + std::to_string(part.partFramesDrawn()) +
                       " drawn in part, " + std::to_string(differingFrames) + " differing";
    if (!firstDifference.empty()) line += " (the first: " + firstDifference + ")";
    return line;
}

} // namespace engine::render
