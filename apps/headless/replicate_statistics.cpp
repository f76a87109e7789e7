// SPDX-License-Identifier: MIT
#include "apps/headless/replicate_statistics.h"

#include <cmath>
#include <cstddef>
#include <numeric>

#include "sim/extended/elementary.h"
#include "sim/extended/extended.h"

namespace apps {

namespace {

// The standard normal quantile of 0.975.
constexpr double kZ95 = 1.959963984540054;

}  // namespace

Interval wilson_interval(std::int64_t hits, std::int64_t trials) {
    // At 0 and at every trial the bound is exactly 0 or 1, which the
    // subtraction only comes near.
    Interval interval = wilson_interval_of_share(
        sim::to_double(sim::Extended::whole(hits) / sim::Extended::whole(trials)),
        static_cast<double>(trials));
    if (hits == 0) {
        interval.low = 0;
    }
    if (hits == trials) {
        interval.high = 1;
    }
    return interval;
}

Interval wilson_interval_of_share(double share, double size) {
    // In the extended type, rounded once to double at the end: the
    // platform's own arithmetic may keep excess precision or fuse a product
    // into a sum, which moves the last digit of a printed bound.
    using sim::Extended;
    const Extended p = share;
    const Extended n = size;
    const Extended z = kZ95;
    const Extended z2 = z * z;
    const Extended scale = Extended(1) + z2 / n;
    const Extended centre = (p + z2 / (Extended(2) * n)) / scale;
    const Extended half =
        z * sim::sqrt(p * (Extended(1) - p) / n + z2 / (Extended(4) * n * n)) / scale;
    return {share <= 0 ? 0.0 : std::fmax(0.0, sim::to_double(centre - half)),
            share >= 1 ? 1.0 : std::fmin(1.0, sim::to_double(centre + half))};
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
