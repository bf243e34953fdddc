// The frame loop's pacing, apart from any clock: when the next frame is due at the frame interval,
// and how long a frame that runs is, clamped so that a stall (a window dragged, a phone call) does
// not reach actions and stopwatches as minutes. Times are seconds on whatever clock the caller reads.
#pragma once

namespace engine::platform {

class FrameTimer {
public:
    // A frame is never longer than this: a quarter of a second passes for a stall of any length.
    static constexpr float kDefaultMaxFrameLength = 0.25f;

    explicit FrameTimer(float maxFrameLength = kDefaultMaxFrameLength);

    // The next frame measures from `now`: at the start, and after the loop waited with no frames.
    void restart(double now);
    // Seconds left until a frame at this interval is due; zero or less when it is due.
    double untilDue(double now, double interval) const;
    // A frame runs at `now`: its length since the previous one (or the restart), at most the
    // clamp, never negative (a clock that stepped back gives zero).
    float take(double now);

    float maxFrameLength() const { return maxLength; }
    void setMaxFrameLength(float seconds);

private:
    double last = 0.0;
    float maxLength = kDefaultMaxFrameLength;
};

} // namespace engine::platform
