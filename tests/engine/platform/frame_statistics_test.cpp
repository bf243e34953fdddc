// Frame statistics: intervals are measured between frame starts, a restart keeps the wait out of
// them, and the percentiles are the times of the right rank to a hundredth of a millisecond.
#include "engine/platform/frame_statistics.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::FrameStatistics;

TEST(FrameStatistics, IntervalsRunFromStartToStartAndARestartLeavesTheWaitOut) {
    FrameStatistics statistics;
    double start = 10.0;
    // Ninety frames 16 ms apart, ten 20 ms apart; each works 2 ms, the last one 9 ms.
    for (int i = 0; i < 101; ++i) {
        statistics.frame(start, start + (i == 100 ? 0.009 : 0.002));
        start += i < 90 ? 0.016 : 0.020;
    }
    statistics.restart();
    // A minute away, then one more frame: no interval of a minute.
    statistics.frame(start + 60.0, start + 60.0 + 0.002);
    EXPECT_EQ(statistics.frames(), 102);
    EXPECT_EQ(statistics.intervals(), 100);
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(0.5), 16.0);
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(0.9), 16.0);
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(0.91), 20.0);
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(1.0), 20.0);
    EXPECT_DOUBLE_EQ(statistics.workPercentile(0.99), 2.0);
    EXPECT_DOUBLE_EQ(statistics.workPercentile(1.0), 9.0);
    // The slowest first: the 9 ms frame, then the first of the 2 ms ones.
    ASSERT_EQ(statistics.slowest().size(), FrameStatistics::kSlowKept);
    EXPECT_EQ(statistics.slowest()[0].frame, 100);
    EXPECT_NEAR(statistics.slowest()[0].milliseconds, 9.0, 1e-6);
    EXPECT_NEAR(statistics.slowest()[1].milliseconds, 2.0, 1e-6);
}

TEST(FrameStatistics, NoFramesGiveZeroAndExtremesAreBounded) {
    FrameStatistics statistics;
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(0.5), 0.0);
    EXPECT_DOUBLE_EQ(statistics.workPercentile(0.5), 0.0);
    // A clock that stepped back, and a frame of ten seconds.
    statistics.frame(5.0, 4.0);
    statistics.frame(6.0, 16.0);
    EXPECT_DOUBLE_EQ(statistics.workPercentile(0.5), 0.0);
    EXPECT_DOUBLE_EQ(statistics.workPercentile(1.0), FrameStatistics::kMaxMilliseconds);
    EXPECT_DOUBLE_EQ(statistics.intervalPercentile(1.0), FrameStatistics::kMaxMilliseconds);
}

} // namespace
