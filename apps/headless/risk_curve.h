// SPDX-License-Identifier: MIT
// The quasi-extinction risk curve: for every generation, the chance that a
// run's notional population, counting some age groups only, has fallen to a
// threshold by then. A run that grew too large for the sample is censored:
// it counts only up to the generation where it stopped, through the
// Kaplan-Meier estimate, instead of being taken for a run that never fell.
//
// Everything here is a pure function of what each replicate showed, so the
// curve comes out the same whether the replicates ran here, in any order, or
// were read back from the CSV of batch runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "apps/headless/replicate_statistics.h"

namespace apps {

// What counts as having fallen: the notional count (the table's count over
// its sample factor, as a whole number) of groups first..last at or below
// threshold.
struct RiskCriterion {
    double threshold = 0;
    int first_group = 1;
    int last_group = 0;  // 0: up to the last group there is
};

// What the curve needs of one replicate.
struct RiskObservation {
    // The first generation at which the count was at or below the threshold.
    std::optional<std::int32_t> reached;
    // The last generation whose table the replicate showed.
    std::int32_t last = 0;
    // It stopped there because it grew too large for the sample: its later
    // generations are unknown.
    bool censored = false;
};

// Sees the tables of one replicate in the order of their generations and
// notes when the count first fell to the threshold.
class RiskWatch {
  public:
    explicit RiskWatch(const RiskCriterion& criterion) : criterion_(criterion) {}

    // per_group[a - 1] is the head count of group a, for `groups` groups.
    void see(std::int32_t generation, double sample_factor, const std::int32_t* per_group,
             int groups);

    // The observation once the replicate ended at its last table seen;
    // `too_large` when it stopped for the sample.
    RiskObservation finish(bool too_large) const;

  private:
    RiskCriterion criterion_;
    RiskObservation observation_;
};

// One generation of the curve.
struct RiskRow {
    std::int32_t generation = 0;
    // Replicates still watched and not yet fallen when this generation began.
    std::int64_t at_risk = 0;
    // Of those, the ones that fell in this generation.
    std::int64_t reached = 0;
    // Of those, the ones that did not fall and were censored here: this
    // generation was their last known one. Runs that simply lasted to the
    // last generation asked for are not counted.
    std::int64_t censored = 0;
    // The Kaplan-Meier estimate of the chance to have fallen by this
    // generation, and its 95 % interval (see risk_interval).
    double share = 0;
    Interval interval;
};

struct RiskCurve {
    RiskCriterion criterion;
    // The generations asked for; rows stop earlier, at the last generation
    // any replicate was watched, since later ones would repeat it.
    std::int32_t generations = 0;
    std::int64_t replicates = 0;
    std::vector<RiskRow> rows;  // rows[t] is generation t
};

// The curve from every replicate's observation; `generations` is the last
// generation asked for.
RiskCurve risk_curve(const std::vector<RiskObservation>& observations, std::int32_t generations);

// The row of generation t (t >= 0): past the last row, the last row with
// nobody at risk, since nothing changes any more.
RiskRow risk_row_at(const RiskCurve& curve, std::int32_t generation);

// The 95 % interval of a Kaplan-Meier share: the Wilson score interval on
// the effective sample size share (1 - share) / variance, with Greenwood's
// variance. Without censoring that size is the number of replicates and the
// interval is the plain Wilson interval; where the share is 0 or 1, and the
// variance 0, the size is the number of replicates whose state at that
// generation is known. So the bounds stay in [0, 1] and do not shrink to a
// point when no run has fallen yet.
// `greenwood_sum` is the sum of d / (n (n - d)) over the generations so far,
// `known` the replicates not censored before.
Interval risk_interval(double share, double greenwood_sum, std::int64_t known);

// The time to fall, from the curve.
struct RiskTimes {
    // The mean of min(time, restricted_to): the mean time restricted to the
    // generations asked for, as runs that did not fall are known only so
    // far; or to the last generation any run was watched, where the last
    // ones were censored before the end.
    double restricted_mean = 0;
    std::int32_t restricted_to = 0;
    // The first generation by which the curve reaches 1/4, 1/2, 3/4; none
    // when it does not within the generations asked for.
    std::optional<std::int32_t> lower_quartile;
    std::optional<std::int32_t> median;
    std::optional<std::int32_t> upper_quartile;
    // Replicates that never fell, and how many of them were censored before
    // the last generation.
    std::int64_t never = 0;
    std::int64_t never_censored = 0;
};

RiskTimes risk_times(const RiskCurve& curve);

}  // namespace apps
