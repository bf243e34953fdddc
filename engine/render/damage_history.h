// What the last few presented frames changed, for a window whose back buffer is one of several it
// cycles through (EGL's buffer age): a buffer last drawn `age` frames ago misses the changes of the
// frames presented since, so the next frame draws again its own changes and theirs. Owns nothing
// but the rectangles.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <SDL.h>

namespace engine::render {

class DamageHistory {
public:
    // Frames whose changes are kept: a buffer older than this many frames plus one is drawn whole.
    static constexpr int kKept = 4;

    // A frame was presented that changed only `region` (pixels from the top-left); none when it
    // presented the same picture again.
    void presented(const std::vector<SDL_Rect>& region);
    // A frame was presented whole (or what it changed is not known).
    void presentedWhole();
    // Nothing presented so far is known (a resize, another renderer).
    void forget();

    // The rectangles to draw again on a buffer that shows the frame `age` presents ago (1: the
    // last one) to make it the next frame, whose own changes are `changes`: those and the changes
    // of the age - 1 frames presented since that buffer was drawn. None, for a whole frame, when
    // the age is 0 (the buffer's content is unknown) or older than the frames kept or known.
    std::optional<std::vector<SDL_Rect>> behind(int age, const std::vector<SDL_Rect>& changes) const;

private:
    // The latest first; `known` of them hold a frame's changes, the rest nothing known.
    std::array<std::vector<SDL_Rect>, kKept> frames;
    int known = 0;
    int latest = 0; // index of the latest in `frames`
};

} // namespace engine::render
