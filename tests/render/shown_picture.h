// What a window shows on the X server, read back for tests that compare it with what was drawn.
// Kept apart from the tests: X11's headers define names (None, Status, ...) other headers use.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace render_test {

// The window's top-left width x height pixels as 0x00RRGGBB, top row first; empty where the
// window is not an X11 one or cannot be read.
std::vector<std::uint32_t> shownPicture(SDL_Window* window, int width, int height);

} // namespace render_test
