// Frame pacing and the clamp on a frame's length.
#include "engine/platform/frame_timer.h"

#include <algorithm>

namespace engine::platform {

FrameTimer::FrameTimer(float maxFrameLength) { setMaxFrameLength(maxFrameLength); }

void FrameTimer::restart(double now) { last = now; }

double FrameTimer::untilDue(double now, double interval) const { return last + interval - now; }

float FrameTimer::take(double now) {
    const double elapsed = std::clamp(now - last, 0.0, static_cast<double>(maxLength));
    last = now;
    return static_cast<float>(elapsed);
}

void FrameTimer::setMaxFrameLength(float seconds) {
    // A clamp of nothing would freeze time; one below a frame would slow the game down.
    maxLength = seconds > 0.0f ? seconds : kDefaultMaxFrameLength;
}

} // namespace engine::platform
