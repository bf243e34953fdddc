// Frame pacing: a frame is due once the interval has passed since the last, a frame's length is
// what passed, clamped so that a stall of minutes reaches the game as a quarter of a second, and a
// clock that steps back gives a zero-length frame, never a negative one. Frames keep to a grid of
// the interval however late each wakes, and one that ran late skips ahead without bunching. The
// clock is driven by hand.
#include "engine/platform/frame_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::platform::FrameTimer;

constexpr double kInterval = 1.0 / 60.0;

TEST(FrameTimer, AFrameIsDueOnceTheIntervalHasPassed) {
    FrameTimer timer;
    timer.restart(100.0);
    EXPECT_GT(timer.untilDue(100.0, kInterval), 0.0);
    EXPECT_GT(timer.untilDue(100.0 + kInterval * 0.5, kInterval), 0.0);
    EXPECT_LE(timer.untilDue(100.0 + kInterval, kInterval), 0.0);
    EXPECT_FLOAT_EQ(timer.take(100.0 + kInterval, kInterval), static_cast<float>(kInterval));
    // The next frame measures from the one that ran.
    EXPECT_GT(timer.untilDue(100.0 + kInterval * 1.5, kInterval), 0.0);
}

TEST(FrameTimer, AFramesLengthIsClampedAndNeverNegative) {
    struct Case {
        const char* what;
        double elapsed;
        float expected;
    };
    const float clamp = FrameTimer::kDefaultMaxFrameLength;
    const Case cases[] = {
        {"one frame", kInterval, static_cast<float>(kInterval)},
        {"a slow frame under the clamp", 0.2, 0.2f},
        {"exactly the clamp", static_cast<double>(clamp), clamp},
        {"a window dragged for two seconds", 2.0, clamp},
        {"a phone call of ten minutes", 600.0, clamp},
        {"a clock that stepped back", -3.0, 0.0f},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        FrameTimer timer;
        timer.restart(50.0);
        EXPECT_FLOAT_EQ(timer.take(50.0 + each.elapsed, kInterval), each.expected);
    }
}

TEST(FrameTimer, TheClampCanBeSetButNeverToNothing) {
    FrameTimer timer(0.1f);
    timer.restart(0.0);
    EXPECT_FLOAT_EQ(timer.take(5.0, kInterval), 0.1f);
    timer.setMaxFrameLength(0.0f);
    EXPECT_FLOAT_EQ(timer.maxFrameLength(), FrameTimer::kDefaultMaxFrameLength);
    timer.setMaxFrameLength(-1.0f);
    EXPECT_FLOAT_EQ(timer.maxFrameLength(), FrameTimer::kDefaultMaxFrameLength);
}

// A loop as the platform runs it, on a clock moved by hand: it waits until the frame is due, waking
// `wakeLate` after the due time, and each frame works `work(frame)` seconds. The frames' start times.
template <typename Work> std::vector<double> runLoop(int frames, double wakeLate, Work work) {
    FrameTimer timer;
    double now = 0.0;
    timer.restart(now);
    std::vector<double> starts;
    while (static_cast<int>(starts.size()) < frames) {
        const double left = timer.untilDue(now, kInterval);
        if (left > 0.0) {
            now += left + wakeLate;
            continue;
        }
        timer.take(now, kInterval);
        starts.push_back(now);
        now += work(static_cast<int>(starts.size()) - 1);
    }
    return starts;
}

TEST(FrameTimer, FramesThatWakeLateKeepToTheGridOfTheInterval) {
    // Each wake-up a millisecond late, as a sleep of whole milliseconds may end: ten seconds of
    // frames still take ten seconds, each within that millisecond of its place.
    const std::vector<double> starts = runLoop(600, 0.001, [](int) { return 0.002; });
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        const double place = kInterval * static_cast<double>(i + 1);
        EXPECT_GE(starts[i], place - 1e-9);
        EXPECT_LE(starts[i], place + 0.001 + 1e-9);
    }
    EXPECT_NEAR((starts.back() - starts.front()) / 599.0, kInterval, 1e-6);
}

TEST(FrameTimer, AFrameThatRanLateSkipsAheadOnTheGridWithoutBunching) {
    struct Case {
        const char* what;
        double work;     // of frame 10, in intervals
        int placesTaken; // places on the grid from frame 10 to frame 12
    };
    const Case cases[] = {
        {"a third of a frame", 0.3, 2},
        {"a little over a frame", 1.4, 2},
        {"two frames and a half, less a bit", 2.4, 3},
        {"two frames and a half, and a bit", 2.6, 4},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const std::vector<double> starts =
            runLoop(20, 0.0, [&each](int frame) { return frame == 10 ? each.work * kInterval : 0.001; });
        // The frame after the late one starts as soon as it can; every other is on a place of the
        // grid, and none within half an interval of the one before.
        EXPECT_NEAR(starts[11] - starts[10], std::max(each.work, 1.0) * kInterval, 1e-9);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const double places = starts[i] / kInterval;
            if (i != 11 || each.work <= 1.0) {
                EXPECT_NEAR(places, std::round(places), 1e-6) << "frame " << i;
            }
            if (i > 0) {
                EXPECT_GE(starts[i] - starts[i - 1], kInterval / 2.0) << "frame " << i;
            }
        }
        EXPECT_NEAR((starts[12] - starts[10]) / kInterval, static_cast<double>(each.placesTaken), 1e-6);
        EXPECT_NEAR(starts[13] - starts[12], kInterval, 1e-9);
    }
}

TEST(FrameTimer, AStallStartsTheGridAgainAtTheFrameAfterIt) {
    FrameTimer timer;
    timer.restart(0.0);
    ASSERT_LE(timer.untilDue(kInterval, kInterval), 0.0);
    timer.take(kInterval, kInterval);
    // Seconds pass (a window dragged): the frame runs, the next is due one interval after it.
    const double late = kInterval + 3.3;
    EXPECT_FLOAT_EQ(timer.take(late, kInterval), timer.maxFrameLength());
    EXPECT_NEAR(timer.untilDue(late, kInterval), kInterval, 1e-9);
}

TEST(FrameTimer, WaitingSleepsWholeMillisecondsShortOfTheDueTimeThenBriefly) {
    using Kind = FrameTimer::Wait::Kind;
    struct Case {
        double left;
        Kind kind;
        unsigned milliseconds;
    };
    const Case cases[] = {
        {0.0150, Kind::Milliseconds, 13}, {0.0030, Kind::Milliseconds, 1}, {0.0024, Kind::Short, 0},
        {0.0004, Kind::Short, 0},         {0.0002, Kind::Yield, 0},        {0.0, Kind::None, 0},
        {-0.004, Kind::None, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.left);
        const FrameTimer::Wait wait = FrameTimer::waitFor(each.left);
        EXPECT_EQ(wait.kind, each.kind);
        EXPECT_EQ(wait.milliseconds, each.milliseconds);
        // A sleep of whole milliseconds always ends with the margin still to go.
        if (wait.kind == Kind::Milliseconds) {
            EXPECT_LE(static_cast<double>(wait.milliseconds) / 1000.0, each.left - FrameTimer::kSleepMargin);
        }
    }
}

} // namespace
