// What a run of frames took: the interval from each frame's start to the next one's, and each
// frame's own work (its start to the end of its drawing and presenting), as percentiles. Kept as
// counts of hundredths of a millisecond, so a run of any length costs the same memory. Times are
// seconds on whatever clock the caller reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

class FrameStatistics {
public:
    // Longer times count as this (a second); nothing a paced frame takes comes near it.
    static constexpr double kMaxMilliseconds = 1000.0;

    FrameStatistics();

    // A frame ran from `start` to `end`. Its interval from the frame before counts unless the
    // loop was restarted since (it waited with no frames).
    void frame(double start, double end);
    // The loop waited with no frames: the next frame's interval is not a frame interval.
    void restart() { previousStart = -1.0; }

    long long frames() const { return workCount; }
    long long intervals() const { return intervalCount; }
    // The smallest time (milliseconds, to a hundredth) that `share` (0 to 1) of them reach no
    // higher than; 0 when there are none.
    double intervalPercentile(double share) const { return percentile(intervalCounts, intervalCount, share); }
    double workPercentile(double share) const { return percentile(workCounts, workCount, share); }
    // The slowest frames' work (milliseconds) and their numbers (from 0), slowest first.
    struct Slow {
        double milliseconds = 0.0;
        long long frame = 0;
    };
    static constexpr std::size_t kSlowKept = 5;
    const std::vector<Slow>& slowest() const { return slow; }
    // "N frames; interval ms: p1 ... max ...; work ms: p50 ... max ...; slowest: 31.20 (frame 812), ..."
    std::string summary() const;

private:
    static void add(std::vector<std::uint32_t>& counts, double milliseconds);
    static double percentile(const std::vector<std::uint32_t>& counts, long long total, double share);

    std::vector<std::uint32_t> intervalCounts;
    std::vector<std::uint32_t> workCounts;
    long long intervalCount = 0;
    long long workCount = 0;
    double previousStart = -1.0;
    std::vector<Slow> slow;
};

} // namespace engine::platform
