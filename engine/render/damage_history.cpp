// Keeping the changes of the last few presented frames, and what a buffer of some age misses.
#include "engine/render/damage_history.h"

namespace engine::render {

void DamageHistory::presented(const std::vector<SDL_Rect>& region) {
    latest = (latest + kKept - 1) % kKept;
    frames[static_cast<std::size_t>(latest)] = region;
    if (known < kKept) ++known;
}

void DamageHistory::presentedWhole() { known = 0; }

void DamageHistory::forget() { known = 0; }

std::optional<std::vector<SDL_Rect>> DamageHistory::behind(int age, const std::vector<SDL_Rect>& changes) const {
    // The buffer was drawn `age` presents ago; the age - 1 frames presented after it changed what
    // it does not show.
    if (age <= 0 || age - 1 > known) return std::nullopt;
    std::vector<SDL_Rect> region = changes;
    for (int back = 0; back < age - 1; ++back) {
        const std::vector<SDL_Rect>& missed = frames[static_cast<std::size_t>((latest + back) % kKept)];
        region.insert(region.end(), missed.begin(), missed.end());
    }
    return region;
}

} // namespace engine::render
