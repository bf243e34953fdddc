// Frame pacing on a grid of the interval, waiting for a due time, and the clamp on a frame's length.
#include "engine/platform/frame_timer.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

FrameTimer::FrameTimer(float maxFrameLength) { setMaxFrameLength(maxFrameLength); }

void FrameTimer::restart(double now) {
    lastStart = now;
    lastDue = now;
}

double FrameTimer::untilDue(double now, double interval) const { return lastDue + interval - now; }

float FrameTimer::take(double now, double interval) {
    const double elapsed = std::clamp(now - lastStart, 0.0, static_cast<double>(maxLength));
    lastStart = now;
    const double due = lastDue + interval;
    const double late = now - due;
    if (interval <= 0.0 || now < lastDue || late > static_cast<double>(maxLength)) {
        lastDue = now;
    } else if (late <= interval / 2.0) {
        // On time, or early or late by less than half an interval: its own place on the grid.
        lastDue = due;
    } else {
        // The places it ran over, the nearest to `now` its own.
        lastDue = due + interval * std::floor(late / interval + 0.5);
    }
    return static_cast<float>(elapsed);
}

FrameTimer::Wait FrameTimer::waitFor(double left) {
    if (left <= 0.0) return Wait{};
    if (left > kSleepMargin + 0.001)
        return Wait{Wait::Kind::Milliseconds, static_cast<unsigned>(std::floor((left - kSleepMargin) * 1000.0))};
    if (left > kShortSleep * 1.5) return Wait{Wait::Kind::Short, 0};
    return Wait{Wait::Kind::Yield, 0};
}

void FrameTimer::setMaxFrameLength(float seconds) {
    // A clamp of nothing would freeze time; one below a frame would slow the game down.
    maxLength = seconds > 0.0f ? seconds : kDefaultMaxFrameLength;
}

} // namespace engine::platform
