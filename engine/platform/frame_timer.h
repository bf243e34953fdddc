// The frame loop's pacing, apart from any clock: when the next frame is due at the frame interval,
// how to wait for it, and how long a frame that runs is, clamped so that a stall (a window dragged,
// a phone call) does not reach actions and stopwatches as minutes. Frames are due on a fixed grid
// of the interval from the last restart, so a frame that woke late does not delay the ones after
// it. Times are seconds on whatever clock the caller reads.
#pragma once

namespace engine::platform {

class FrameTimer {
public:
    // A frame is never longer than this: a quarter of a second passes for a stall of any length.
    static constexpr float kDefaultMaxFrameLength = 0.25f;

    // One step of waiting for a frame: a sleep of whole milliseconds that ends short of the due
    // time by a margin (a sleep may end late by about that), then sleeps far shorter than a
    // millisecond, then giving the processor up until the time comes.
    struct Wait {
        enum class Kind { None, Milliseconds, Short, Yield };
        Kind kind = Kind::None;
        unsigned milliseconds = 0;
    };
    // What is left before a millisecond sleep is no longer safe, and the length of a short sleep.
    static constexpr double kSleepMargin = 0.0015;
    static constexpr double kShortSleep = 0.0002;

    explicit FrameTimer(float maxFrameLength = kDefaultMaxFrameLength);

    // The next frame is due one interval after `now`, and measures from it: at the start, and
    // after the loop waited with no frames.
    void restart(double now);
    // Seconds left until a frame at this interval is due; zero or less when it is due.
    double untilDue(double now, double interval) const;
    // A frame runs at `now`: its length since the previous one (or the restart), at most the
    // clamp, never negative (a clock that stepped back gives zero). The next is due one interval
    // after this one's due time; a frame that ran more than half an interval late takes the
    // places of the frames it ran over, so that the next one comes no sooner than half an
    // interval after it (no two frames bunch up) and on the same grid. After a stall longer than
    // the clamp, or a clock that stepped back, the grid starts again at `now`. An interval of zero
    // or less makes every frame due at once, measured from the last.
    float take(double now, double interval);

    // How to wait with `left` seconds to go.
    static Wait waitFor(double left);

    float maxFrameLength() const { return maxLength; }
    void setMaxFrameLength(float seconds);

private:
    double lastStart = 0.0;
    double lastDue = 0.0;
    float maxLength = kDefaultMaxFrameLength;
};

} // namespace engine::platform
