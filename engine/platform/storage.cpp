// The store's default place on the desktop and on Android.
#include "engine/platform/storage.h"

#include <cstdlib>

#if defined(__ANDROID__)
#include <SDL_system.h>

#include "engine/core/log.h"
#endif

namespace engine::platform {

namespace {

[[maybe_unused]] std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string defaultStorePath(const std::string& appName) {
#if defined(__ANDROID__)
    // The app's files directory: SDL asks the activity for it through JNI, on the engine's thread.
    (void)appName;
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (internal == nullptr || internal[0] != '/') {
        log("Storage: no internal storage path: %s", SDL_GetError());
        return std::string();
    }
    return std::string(internal) + "/store.db";
#else
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/') return dataHome + "/" + appName + "/store.db";
    // A relative HOME (or none) would put the player's progress under whatever folder the game
    // happens to start in.
    const std::string home = environment("HOME");
    if (!home.empty() && home.front() == '/') return home + "/.local/share/" + appName + "/store.db";
    return std::string();
#endif
}

} // namespace engine::platform
