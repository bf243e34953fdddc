// Finding EGL's ways of drawing in part for the current surface, and using them.
#include "engine/render/egl_surface.h"

#include "engine/core/log.h"
#include "engine/render/gl_extensions.h"

namespace engine::render {

namespace {

// EGL's own values, so that no EGL header is needed here.
constexpr int kEglNone = 0x3038;
constexpr int kEglDraw = 0x3059;
constexpr int kEglExtensions = 0x3055;
constexpr int kEglConfigId = 0x3028;
constexpr int kEglSurfaceType = 0x3033;
// A bit to test in the kEglSurfaceType mask, whereas kEglBufferPreserved below is a value of the
// kEglSwapBehavior attribute.
constexpr int kEglSwapBehaviorPreservedBit = 0x0400;
constexpr int kEglSwapBehavior = 0x3093;
constexpr int kEglBufferPreserved = 0x3094;
constexpr int kEglBufferAge = 0x313D;

// The EGL library SDL draws through; opening it again shares SDL's copy. Never closed: its
// functions are called for as long as any window lives.
void* eglLibrary() {
#if defined(__ANDROID__)
    // Loaded on the first call only; a failed load is remembered as null too, and is not tried
    // again.
    static void* library = SDL_LoadObject("libEGL.so");
#else
    static void* library = SDL_LoadObject("libEGL.so.1");
#endif
    return library;
}

template <typename Function> Function eglFunction(const char* name) {
    return libraryFunction<Function>(eglLibrary(), name);
}

} // namespace

// Builds the object step by step and gives up with null at the first thing EGL does not offer.
// Buffer age is tried first, since it only has to be asked for; preserving the back buffer changes
// the surface's state, so it comes second.
std::unique_ptr<EglSurface> EglSurface::forCurrentContext() {
    if (SDL_GL_GetCurrentContext() == nullptr || eglLibrary() == nullptr) return nullptr;
    const auto currentContext = eglFunction<void* (*)()>("eglGetCurrentContext");
    const auto currentDisplay = eglFunction<void* (*)()>("eglGetCurrentDisplay");
    const auto currentSurface = eglFunction<void* (*)(int)>("eglGetCurrentSurface");
    const auto queryString = eglFunction<const char* (*)(void*, int)>("eglQueryString");
    const auto query = eglFunction<Query>("eglQuerySurface");
    const auto chooseConfig = eglFunction<unsigned (*)(void*, const int*, void**, int, int*)>("eglChooseConfig");
    const auto configAttribute = eglFunction<unsigned (*)(void*, void*, int, int*)>("eglGetConfigAttrib");
    const auto surfaceAttribute = eglFunction<unsigned (*)(void*, void*, int, int)>("eglSurfaceAttrib");
    const auto procAddress = eglFunction<void* (*)(const char*)>("eglGetProcAddress");
    if (currentContext == nullptr || currentDisplay == nullptr || currentSurface == nullptr || queryString == nullptr ||
        query == nullptr || chooseConfig == nullptr || configAttribute == nullptr || surfaceAttribute == nullptr ||
        procAddress == nullptr)
        return nullptr;
    // SDL may draw through GLX: then no EGL context is current, whatever library is loaded.
    if (currentContext() == nullptr) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it. Held this way, the object
    // is freed by each early return below.
    std::unique_ptr<EglSurface> found(new EglSurface());
    found->display = currentDisplay();
    // Display and surface are EGL's own handles, kept but not owned: they go stale once the
    // window's surface is destroyed, and this object must not be used after that.
    found->surface = currentSurface(kEglDraw);
    found->querySurface = query;
    if (found->display == nullptr || found->surface == nullptr) return nullptr;
    const char* extensions = queryString(found->display, kEglExtensions);
    if (extensions == nullptr) extensions = "";

    if (extensionListed(extensions, "EGL_EXT_buffer_age")) {
        found->chosen = Way::BufferAge;
        if (extensionListed(extensions, "EGL_KHR_partial_update"))
            found->setDamageRegion = reinterpret_cast<RectsCall>(procAddress("eglSetDamageRegionKHR"));
        // Tests the function found, not the extension listed, so a partial update whose function
        // is missing still falls back to damage at the swap. At most one of the two pointers is
        // ever set.
        if (found->setDamageRegion == nullptr) {
            if (extensionListed(extensions, "EGL_KHR_swap_buffers_with_damage"))
                found->swapWithDamage = reinterpret_cast<RectsCall>(procAddress("eglSwapBuffersWithDamageKHR"));
            else if (extensionListed(extensions, "EGL_EXT_swap_buffers_with_damage"))
                found->swapWithDamage = reinterpret_cast<RectsCall>(procAddress("eglSwapBuffersWithDamageEXT"));
        }
        return found;
    }
    // No age: a back buffer kept across swaps, where the surface's config allows one.
    int configId = 0;
    // The surface gives only its config's number, while eglGetConfigAttrib needs the config's
    // handle. Choosing by number makes EGL ignore other criteria, so exactly one config should
    // match.
    if (query(found->display, found->surface, kEglConfigId, &configId) == 0) return nullptr;
    const int wanted[] = {kEglConfigId, configId, kEglNone};
    void* config = nullptr;
    int configs = 0;
    if (chooseConfig(found->display, wanted, &config, 1, &configs) == 0 || configs != 1) return nullptr;
    int surfaceType = 0;
    if (configAttribute(found->display, config, kEglSurfaceType, &surfaceType) == 0 ||
        (surfaceType & kEglSwapBehaviorPreservedBit) == 0)
        return nullptr;
    // The config bit only says that the surface may preserve its buffer; the behaviour still has
    // to be switched on.
    if (surfaceAttribute(found->display, found->surface, kEglSwapBehavior, kEglBufferPreserved) == 0) {
        log("Render: EGL refused to keep the back buffer across swaps: frames are drawn whole");
        return nullptr;
    }
    // Read back, because bufferAge() answers 1 without asking EGL again and a buffer not really
    // kept would show stale pixels.
    int behaviour = 0;
    if (query(found->display, found->surface, kEglSwapBehavior, &behaviour) == 0 || behaviour != kEglBufferPreserved)
        return nullptr;
    found->chosen = Way::Preserved;
    return found;
}

// A failed query or a negative age becomes 0, unknown content, for which DamageHistory::behind()
// gives no region and the frame is drawn whole.
int EglSurface::bufferAge() const {
    if (chosen == Way::Preserved) return 1;
    int age = 0;
    if (querySurface(display, surface, kEglBufferAge, &age) == 0 || age < 0) return 0;
    return age;
}

std::vector<int> EglSurface::bottomUp(const std::vector<SDL_Rect>& region, int height) {
    std::vector<int> rects;
    rects.reserve(region.size() * 4);
    for (const SDL_Rect& part : region) {
        rects.push_back(part.x);
        // SDL's y is the top edge counted downwards, EGL's the bottom edge counted upwards. With
        // height 600, a part at y 10 and 20 high gives 600 - 10 - 20 = 570.
        rects.push_back(height - part.y - part.h);
        rects.push_back(part.w);
        rects.push_back(part.h);
    }
    return rects;
}

void EglSurface::setDamage(const std::vector<SDL_Rect>& region, int height) const {
    // With no rectangles EGL would take the whole surface as damaged, which is also its default,
    // so nothing is sent.
    if (setDamageRegion == nullptr || region.empty()) return;
    const std::vector<int> rects = bottomUp(region, height);
    setDamageRegion(display, surface, rects.data(), static_cast<int>(region.size()));
}

// False means either that no such function was found, in which case nothing was swapped, or that
// EGL reported failure; swapsWithDamage() tells the two apart.
bool EglSurface::swap(const std::vector<SDL_Rect>& region, int height) const {
    if (swapWithDamage == nullptr) return false;
    const std::vector<int> rects = bottomUp(region, height);
    return swapWithDamage(display, surface, rects.data(), static_cast<int>(region.size())) != 0;
}

std::string EglSurface::description() const {
    if (chosen == Way::Preserved) return "a preserved back buffer";
    if (setDamageRegion != nullptr) return "buffer age with partial update";
    if (swapWithDamage != nullptr) return "buffer age with damage at the swap";
    return "buffer age";
}

} // namespace engine::render
