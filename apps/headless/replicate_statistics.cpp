// SPDX-License-Identifier: MIT
#include "apps/headless/replicate_statistics.h"

#include <cmath>
#include <cstddef>
#include <numeric>

namespace apps {

namespace {

// The standard normal quantile of 0.975.
constexpr double kZ95 = 1.959963984540054;

}  // namespace

Interval wilson_interval(std::int64_t hits, std::int64_t trials) {
    // At 0 and at every trial the bound is exactly 0 or 1, which the
    // subtraction only comes near.
    Interval interval = wilson_interval_of_share(
        static_cast<double>(hits) / static_cast<double>(trials), static_cast<double>(trials));
    if (hits == 0) {
        interval.low = 0;
    }
    if (hits == trials) {
        interval.high = 1;
    }
    return interval;
}

Interval wilson_interval_of_share(double share, double size) {
    const double n = size;
    const double z2 = kZ95 * kZ95;
    // The centre is pulled from the share towards one half, more so for small n: 2 of 10 gives
    // about 0.283, and the interval 0.057 to 0.510.
    const double centre = (share + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(share * (1 - share) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // With size 0 the centre is NaN, which fmax and fmin ignore, so the interval becomes the whole
    // range 0 to 1.
    return {share <= 0 ? 0.0 : std::fmax(0.0, centre - half),
            share >= 1 ? 1.0 : std::fmin(1.0, centre + half)};
}

// Interpolates linearly between neighbours; `sorted` must be ascending and not empty, since size()
// - 1 would wrap. Four values at p = 0.5 give position 1.5, halfway between sorted[1] and
// sorted[2].
double quantile(const std::vector<double>& sorted, double p) {
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // At p = 1 there is no next element, so the last one is used twice.
    const std::size_t above = below + 1 < sorted.size() ? below + 1 : below;
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

// An empty vector gives 0 / 0, which is NaN.
double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace apps
