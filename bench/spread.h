// How a benchmark's repeated measurements spread: their median and their range. Shared by the
// benchmarks that run interleaved passes and print medians and ranges rather than one mean.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

struct Spread {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
};

inline Spread spreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    spread.median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    spread.low = values.front();
    spread.high = values.back();
    return spread;
}
