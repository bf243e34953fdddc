// Opening the window and picking its renderer; presenting and following resizes.
#include "engine/render/window_target.h"

#include "engine/core/log.h"

#include <cstring>

namespace engine::render {

namespace {

// The software renderer on the window's surface. SDL must not back that surface with a GL
// texture, or the fallback would still depend on GL; the hint keeps it in the windowing system.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window, SDL_Surface*& surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        log("Render: no surface for the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) log("Render: software renderer for the window: %s", SDL_GetError());
    return renderer;
}

} // namespace

std::unique_ptr<WindowTarget> WindowTarget::create(const std::string& title, int width, int height,
                                                   bool allowAccelerated) {
    if (width <= 0 || height <= 0) {
        log("Render: window size %dx%d is not positive", width, height);
        return nullptr;
    }
    if (!initialise(true)) return nullptr;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        log("Render: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (allowAccelerated) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer != nullptr) {
            std::unique_ptr<WindowTarget> made(new WindowTarget(window, renderer, nullptr, true));
            // SDL_HINT_RENDER_VSYNC (or the phone's driver) may have made its swaps wait.
            SDL_RendererInfo info{};
            const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
            made->vsync = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            // SDL made the renderer's context current on the window. Its software renderer (asked
            // for by name) may have made one there too, for a texture behind the window's surface:
            // frames are not drawn through that context, and only SDL's own present shows them.
            const bool drawsThroughGl = known && (info.flags & SDL_RENDERER_SOFTWARE) == 0 && info.name != nullptr &&
                                        std::strncmp(info.name, "opengl", 6) == 0;
            if (drawsThroughGl && SDL_GL_GetCurrentWindow() == window) {
                made->subBuffer = GlSubBuffer::forCurrentContext();
                if (made->subBuffer == nullptr) made->eglParts = EglSurface::forCurrentContext();
            }
            made->copyingParts = made->subBuffer != nullptr;
            if (made->subBuffer != nullptr) SDL_AddEventWatch(&WindowTarget::watchResize, made.get());
            return made;
        }
        log("Render: no accelerated renderer (%s), drawing in software", SDL_GetError());
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = createSoftwareRenderer(window, surface);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<WindowTarget>(new WindowTarget(window, renderer, surface, false));
}

WindowTarget::~WindowTarget() {
    if (subBuffer != nullptr) SDL_DelEventWatch(&WindowTarget::watchResize, this);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(sdlWindow);
}

int WindowTarget::pixelWidth() const {
    if (windowSurface != nullptr) return windowSurface->w;
    int width = 0;
    int height = 0;
    if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &width, &height);
    return width;
}

int WindowTarget::pixelHeight() const {
    if (windowSurface != nullptr) return windowSurface->h;
    int width = 0;
    int height = 0;
    if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &width, &height);
    return height;
}

void WindowTarget::present() {
    if (renderer == nullptr) return;
    if (eglParts != nullptr) {
        presentEgl({SDL_Rect{0, 0, pixelWidth(), pixelHeight()}});
        return;
    }
    if (copyingParts) {
        presentRegion({SDL_Rect{0, 0, pixelWidth(), pixelHeight()}});
        return;
    }
    SDL_RenderPresent(renderer);
    backBufferKept = false;
    sizeConfirmed = false;
    if (!accelerated && SDL_UpdateWindowSurface(sdlWindow) != 0) log("Render: window update: %s", SDL_GetError());
}

int WindowTarget::pictureAge() const {
    if (eglParts == nullptr || !backBufferKept) return keepsPicture() ? 1 : 0;
    // A window whose size changed since its last swap has new buffers, whatever EGL says of them.
    if (pixelWidth() != swappedWidth || pixelHeight() != swappedHeight) return 0;
    return eglParts->bufferAge();
}

void WindowTarget::willDrawRegion(const std::vector<SDL_Rect>& region) {
    if (eglParts != nullptr && backBufferKept) eglParts->setDamage(region, pixelHeight());
}

void WindowTarget::presentEgl(const std::vector<SDL_Rect>& region) {
    // The same picture again: the window shows it already, and the buffers stay as they are.
    if (region.empty() && backBufferKept) return;
    const int width = pixelWidth();
    const int height = pixelHeight();
    // A frame whose commands did not make the window's context current (there were none, and
    // another window's context is) is swapped through SDL, which makes it current.
    bool swapped = false;
    if (eglParts->swapsWithDamage() && !region.empty() && SDL_GL_GetCurrentWindow() == sdlWindow &&
        width == swappedWidth && height == swappedHeight) {
        SDL_RenderFlush(renderer);
        swapped = eglParts->swap(region, height);
    }
    if (!swapped) SDL_RenderPresent(renderer);
    backBufferKept = true;
    swappedWidth = width;
    swappedHeight = height;
}

void WindowTarget::presentRegion(const std::vector<SDL_Rect>& region) {
    if (renderer == nullptr) return;
    if (eglParts != nullptr) return presentEgl(region);
    if (!accelerated) {
        SDL_RenderPresent(renderer);
        if (!region.empty() &&
            SDL_UpdateWindowSurfaceRects(sdlWindow, region.data(), static_cast<int>(region.size())) != 0)
            log("Render: window update: %s", SDL_GetError());
        return;
    }
    if (copyingParts) {
        // Nothing changed: the window shows the frame already.
        if (region.empty()) return;
        SDL_RenderFlush(renderer);
        // The driver sizes the back buffer after a swap only, so a window whose size changed since
        // the last one is swapped, and so is one the X server has not yet been seen to give the
        // size since (its back buffer stays as it is until the next swap, so once is enough). So
        // is a frame whose commands did not make the renderer's context current (there were none,
        // and another window's context is). A swap is always right: the back buffer holds the
        // whole frame.
        const int width = pixelWidth();
        const int height = pixelHeight();
        if (width == swappedWidth && height == swappedHeight && SDL_GL_GetCurrentWindow() == sdlWindow) {
            if (!sizeConfirmed) sizeConfirmed = subBuffer->windowHasSize(width, height);
            if (sizeConfirmed) {
                subBuffer->copy(region, width, height);
                backBufferKept = true;
                return;
            }
        }
    }
    SDL_RenderPresent(renderer);
    backBufferKept = false;
    sizeConfirmed = false;
    swappedWidth = pixelWidth();
    swappedHeight = pixelHeight();
}

std::string WindowTarget::rendererName() const {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return std::string();
    return info.name;
}

int WindowTarget::watchResize(void* watching, SDL_Event* event) {
    auto* target = static_cast<WindowTarget*>(watching);
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED ||
        event->window.windowID != SDL_GetWindowID(target->sdlWindow) || !target->copyingParts)
        return 0;
    // The driver gives the back buffer the window's new size only after a swap: swapped now, as
    // SDL learns of the size, whatever is drawn next is drawn at that size. The swap shows what the
    // back buffer holds (the last frame, while it was kept); the host draws the next one whole.
    SDL_RenderPresent(target->renderer);
    target->backBufferKept = false;
    target->sizeConfirmed = false;
    target->swappedWidth = target->pixelWidth();
    target->swappedHeight = target->pixelHeight();
    return 0;
}

void WindowTarget::setCopyingParts(bool copy) {
    copyingParts = copy && subBuffer != nullptr;
    backBufferKept = false;
    sizeConfirmed = false;
}

void WindowTarget::handleResize() {
    if (accelerated) {
        // The next frame is drawn whole and swapped, which gives the back buffer the new size.
        backBufferKept = false;
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    // A size event that changed nothing keeps the renderer and its textures.
    if (renderer != nullptr && windowSurface != nullptr && windowSurface->w == width && windowSurface->h == height)
        return;
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    windowSurface = nullptr;
    renderer = createSoftwareRenderer(sdlWindow, windowSurface);
    ++generation;
}

} // namespace engine::render
