// SPDX-License-Identifier: MIT
// The few statistics that summarise many replicates.
#pragma once

#include <cstdint>
#include <vector>

namespace apps {

struct Interval {
    double low = 0;
    double high = 0;
};

// The 95 % Wilson score interval of the share `hits` of `trials` (trials > 0).
// Unlike the plain normal interval it stays within [0, 1] and does not shrink
// to a point when no replicate, or every one, died out.
Interval wilson_interval(std::int64_t hits, std::int64_t trials);

// The same interval for a share (in [0, 1]) of `size` trials (> 0) that
// need not be a whole number, as for an effective sample size. The bound at
// a share of 0 or 1 is exactly 0 or 1.
Interval wilson_interval_of_share(double share, double size);

// The p-quantile (0 <= p <= 1) of values sorted in ascending order, linearly
// interpolated between neighbouring order statistics; p = 0.5 is the usual
// median. `sorted` must not be empty.
double quantile(const std::vector<double>& sorted, double p);

double mean(const std::vector<double>& values);

}  // namespace apps
