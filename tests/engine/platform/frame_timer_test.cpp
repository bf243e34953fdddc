// Frame pacing: a frame is due once the interval has passed since the last, a frame's length is
// what passed, clamped so that a stall of minutes reaches the game as a quarter of a second, and a
// clock that steps back gives a zero-length frame, never a negative one.
#include "engine/platform/frame_timer.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::FrameTimer;

constexpr double kInterval = 1.0 / 60.0;

TEST(FrameTimer, AFrameIsDueOnceTheIntervalHasPassed) {
    FrameTimer timer;
    timer.restart(100.0);
    EXPECT_GT(timer.untilDue(100.0, kInterval), 0.0);
    EXPECT_GT(timer.untilDue(100.0 + kInterval * 0.5, kInterval), 0.0);
    EXPECT_LE(timer.untilDue(100.0 + kInterval, kInterval), 0.0);
    EXPECT_FLOAT_EQ(timer.take(100.0 + kInterval), static_cast<float>(kInterval));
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
        EXPECT_FLOAT_EQ(timer.take(50.0 + each.elapsed), each.expected);
    }
}

TEST(FrameTimer, TheClampCanBeSetButNeverToNothing) {
    FrameTimer timer(0.1f);
    timer.restart(0.0);
    EXPECT_FLOAT_EQ(timer.take(5.0), 0.1f);
    timer.setMaxFrameLength(0.0f);
    EXPECT_FLOAT_EQ(timer.maxFrameLength(), FrameTimer::kDefaultMaxFrameLength);
    timer.setMaxFrameLength(-1.0f);
    EXPECT_FLOAT_EQ(timer.maxFrameLength(), FrameTimer::kDefaultMaxFrameLength);
}

} // namespace
