// Looking up what GL's window-system layers (GLX, EGL) offer at run time: a function of a library
// opened through SDL, and whether an extension string names an extension.
#pragma once

#include <cstring>

#include <SDL.h>

namespace engine::render {

// The function of that name in the library, null when either is missing.
template <typename Function> Function libraryFunction(void* library, const char* name) {
    return library != nullptr ? reinterpret_cast<Function>(SDL_LoadFunction(library, name)) : nullptr;
}

// Whether the space-separated list holds that name whole.
inline bool extensionListed(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

} // namespace engine::render
