// Counting frame intervals and frame work in hundredths of a millisecond, and their percentiles.
#include "engine/platform/frame_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::platform {

namespace {

constexpr double kStepsPerMillisecond = 100.0;
// One counter for each hundredth from 0 to 1000 ms, 100001 in all: the extra one gives the clamped
// maximum, step 100000, a valid index.
constexpr std::size_t kSteps = static_cast<std::size_t>(FrameStatistics::kMaxMilliseconds * kStepsPerMillisecond) + 1;

} // namespace

FrameStatistics::FrameStatistics() : intervalCounts(kSteps, 0), workCounts(kSteps, 0) {}

void FrameStatistics::add(std::vector<std::uint32_t>& counts, double milliseconds) {
    // A clock that stepped back counts as nothing; a stall as the longest time kept.
    const double step = std::round(std::clamp(milliseconds, 0.0, kMaxMilliseconds) * kStepsPerMillisecond);
    std::uint32_t& count = counts[static_cast<std::size_t>(step)];
    // A full counter stays at its maximum, since wrapping to 0 would erase that time from the
    // percentiles.
    if (count != UINT32_MAX) ++count;
}

void FrameStatistics::frame(double start, double end) {
    // Negative means no earlier start to measure from (the first frame, or after restart()), so
    // the caller's clock must not give negative times.
    if (previousStart >= 0.0) {
        add(intervalCounts, (start - previousStart) * 1000.0);
        ++intervalCount;
    }
    const double work = (end - start) * 1000.0;
    add(workCounts, work);
    // `work` is not clamped here, so a stall can show above 1000 ms in this list though the
    // percentiles stop there. With 31, 25, 20, 18 and 17 kept, 19 goes in before 18 and 17 drops
    // out; a tie stays behind the earlier frame.
    if (slow.size() < kSlowKept || work > slow.back().milliseconds) {
        const auto place =
            std::find_if(slow.begin(), slow.end(), [work](const Slow& kept) { return work > kept.milliseconds; });
        slow.insert(place, Slow{work, workCount});
        if (slow.size() > kSlowKept) slow.pop_back();
    }
    ++workCount;
    previousStart = start;
}

double FrameStatistics::percentile(const std::vector<std::uint32_t>& counts, long long total, double share) {
    if (total <= 0) return 0.0;
    // The rank of the time wanted, 1 for the smallest.
    const long long rank = std::max(1LL, static_cast<long long>(std::ceil(std::clamp(share, 0.0, 1.0) * total)));
    long long seen = 0;
    for (std::size_t step = 0; step < counts.size(); ++step) {
        seen += counts[step];
        if (seen >= rank) return static_cast<double>(step) / kStepsPerMillisecond;
    }
    // Reached only when full counters make the sum fall short of `total`.
    return kMaxMilliseconds;
}

std::string FrameStatistics::summary() const {
    char text[320];
    // Every percentile walks its counters from the start, eleven walks in all, so this suits the
    // end of a run better than each frame.
    std::snprintf(text, sizeof text,
                  "%lld frames; interval ms: p1 %.2f p10 %.2f p50 %.2f p90 %.2f p99 %.2f max %.2f; work ms: p50 %.2f "
                  "p90 %.2f p99 %.2f p99.9 %.2f max %.2f",
                  workCount, intervalPercentile(0.01), intervalPercentile(0.1), intervalPercentile(0.5),
                  intervalPercentile(0.9), intervalPercentile(0.99), intervalPercentile(1.0), workPercentile(0.5),
                  workPercentile(0.9), workPercentile(0.99), workPercentile(0.999), workPercentile(1.0));
    std::string line = text;
    for (std::size_t i = 0; i < slow.size(); ++i) {
        std::snprintf(text, sizeof text, "%s%.2f (frame %lld)", i == 0 ? "; slowest: " : ", ", slow[i].milliseconds,
                      slow[i].frame);
        line += text;
    }
    return line;
}

} // namespace engine::platform
