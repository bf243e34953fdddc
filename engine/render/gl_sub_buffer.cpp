// Looking up GLX's sub-buffer copy for the current context, and copying rectangles with it.
#include "engine/render/gl_sub_buffer.h"

#include "engine/render/gl_extensions.h"

#include <cstring>

namespace engine::render {

#if defined(__linux__) && !defined(__ANDROID__)

namespace {

// GLX's own values, so that no X11 header is needed here.
constexpr int kGlxScreen = 0x800C;

// The library SDL's X11 video loads for GLX; opening it again shares SDL's copy. Never closed:
// its functions are called for as long as any window lives.
void* glxLibrary() {
    static void* library = SDL_LoadObject("libGL.so.1");
    return library;
}

// Xlib, which SDL's X11 video has loaded already.
void* xlibLibrary() {
    static void* library = SDL_LoadObject("libX11.so.6");
    return library;
}

template <typename Function> Function glxFunction(const char* name) {
    return libraryFunction<Function>(glxLibrary(), name);
}

} // namespace

std::unique_ptr<GlSubBuffer> GlSubBuffer::forCurrentContext() {
    // SDL may draw through EGL on X11 too: then no GLX context is current, and none of this applies.
    if (SDL_GL_GetCurrentContext() == nullptr || glxLibrary() == nullptr) return nullptr;
    const auto currentContext = glxFunction<void* (*)()>("glXGetCurrentContext");
    const auto currentDisplay = glxFunction<void* (*)()>("glXGetCurrentDisplay");
    const auto currentDrawable = glxFunction<unsigned long (*)()>("glXGetCurrentDrawable");
    const auto queryContext = glxFunction<int (*)(void*, void*, int, int*)>("glXQueryContext");
    const auto queryExtensions = glxFunction<const char* (*)(void*, int)>("glXQueryExtensionsString");
    const auto copy = glxFunction<CopySubBuffer>("glXCopySubBufferMESA");
    const auto geometry = libraryFunction<GetGeometry>(xlibLibrary(), "XGetGeometry");
    if (currentContext == nullptr || currentDisplay == nullptr || currentDrawable == nullptr ||
        queryContext == nullptr || queryExtensions == nullptr || copy == nullptr || geometry == nullptr)
        return nullptr;
    void* context = currentContext();
    void* display = currentDisplay();
    const unsigned long drawable = currentDrawable();
    if (context == nullptr || display == nullptr || drawable == 0) return nullptr;
    int screen = 0;
    if (queryContext(display, context, kGlxScreen, &screen) != 0) return nullptr;
    const char* extensions = queryExtensions(display, screen);
    if (extensions == nullptr || !extensionListed(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
    return std::unique_ptr<GlSubBuffer>(new GlSubBuffer(display, drawable, copy, geometry));
}

bool GlSubBuffer::windowHasSize(int windowWidth, int windowHeight) const {
    unsigned long root = 0;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (getGeometry(display, drawable, &root, &left, &top, &width, &height, &border, &depth) == 0) return false;
    return static_cast<long long>(width) == windowWidth && static_cast<long long>(height) == windowHeight;
}

void GlSubBuffer::copy(const std::vector<SDL_Rect>& region, int windowWidth, int windowHeight) const {
    const SDL_Rect whole{0, 0, windowWidth, windowHeight};
    for (const SDL_Rect& part : region) {
        SDL_Rect inside{};
        if (SDL_IntersectRect(&part, &whole, &inside) != SDL_TRUE) continue;
        // GL counts rows from the bottom.
        copySubBuffer(display, drawable, inside.x, windowHeight - inside.y - inside.h, inside.w, inside.h);
    }
}

#else

std::unique_ptr<GlSubBuffer> GlSubBuffer::forCurrentContext() { return nullptr; }

bool GlSubBuffer::windowHasSize(int, int) const { return false; }

void GlSubBuffer::copy(const std::vector<SDL_Rect>&, int, int) const {}

#endif

} // namespace engine::render
