// SPDX-License-Identifier: MIT
#include "apps/headless/risk_curve.h"

#include <algorithm>
#include <cmath>

#include "sim/extended/extended.h"

namespace apps {

void RiskWatch::see(std::int32_t generation, double sample_factor, const std::int32_t* per_group,
                    int groups) {
    observation_.last = generation;
    if (observation_.reached) {
        return;
    }
    const int first = std::max(criterion_.first_group, 1);
    const int last = criterion_.last_group > 0 ? std::min(criterion_.last_group, groups) : groups;
    std::int64_t count = 0;
    for (int a = first; a <= last; ++a) {
        count += per_group[a - 1];
    }
    // A thinned table stands for count x 5^k individuals, which the division
    // by the stored factor lands a hair either side of.
    const double notional =
        std::round(sim::to_double(sim::Extended::whole(count) / sim::Extended(sample_factor)));
    if (notional <= criterion_.threshold) {
        observation_.reached = generation;
    }
}

RiskObservation RiskWatch::finish(bool too_large) const {
    RiskObservation observation = observation_;
    // A replicate that fell before it outgrew the sample has a known time, so it stays a fall and
    // is not censored.
    observation.censored = too_large && !observation.reached;
    return observation;
}

Interval risk_interval(double share, double greenwood_sum, std::int64_t known) {
    if (known <= 0) {
        return {0, 1};
    }
    // In the extended type, as the interval is: the same bits everywhere.
    using sim::Extended;
    const Extended survival = Extended(1) - Extended(share);
    const Extended variance = survival * survival * Extended(greenwood_sum);
    double size = static_cast<double>(known);
    if (share > 0 && share < 1 && Extended(0) < variance) {
        size = sim::to_double(Extended(share) * survival / variance);
    }
    return wilson_interval_of_share(share, size);
}

RiskCurve risk_curve(const std::vector<RiskObservation>& observations, std::int32_t generations) {
    RiskCurve curve;
    curve.generations = generations;
    curve.replicates = static_cast<std::int64_t>(observations.size());
    std::int32_t last = 0;
    for (const RiskObservation& o : observations) {
        last = std::max(last, std::min(o.reached.value_or(o.last), generations));
    }
    const auto rows = static_cast<std::size_t>(last) + 1;
    std::vector<std::int64_t> reached(rows, 0);
    std::vector<std::int64_t> censored(rows, 0);
    // Runs that leave the watch after a generation without falling or being
    // censored: those that lasted to the end.
    std::vector<std::int64_t> left(rows, 0);
    for (const RiskObservation& o : observations) {
        if (o.reached && *o.reached <= generations) {
            ++reached[static_cast<std::size_t>(*o.reached)];
        } else if (o.censored && o.last <= generations) {
            ++censored[static_cast<std::size_t>(o.last)];
        } else {
            ++left[static_cast<std::size_t>(std::min(o.last, last))];
        }
    }
    curve.rows.resize(rows);
    std::int64_t at_risk = curve.replicates;
    std::int64_t censored_before = 0;
    std::int64_t fallen = 0;
    // The product and the sum in the extended type, so that every platform
    // prints the same digits of them.
    sim::Extended survival = 1;
    sim::Extended greenwood_sum = 0;
    for (std::size_t t = 0; t < rows; ++t) {
        RiskRow& row = curve.rows[t];
        row.generation = static_cast<std::int32_t>(t);
        row.at_risk = at_risk;
        row.reached = reached[t];
        row.censored = censored[t];
        if (at_risk > 0 && reached[t] > 0) {
            const sim::Extended n = sim::Extended::whole(at_risk);
            const sim::Extended d = sim::Extended::whole(reached[t]);
            survival = survival * (sim::Extended(1) - d / n);
            if (reached[t] < at_risk) {
                greenwood_sum = greenwood_sum + d / (n * (n - d));
            }
        }
        fallen += reached[t];
        // Without censoring so far the product is the plain share, which
        // the division gives without the product's rounding.
        row.share = sim::to_double(censored_before == 0 ? sim::Extended::whole(fallen) /
                                                              sim::Extended::whole(curve.replicates)
                                                        : sim::Extended(1) - survival);
        row.interval = censored_before == 0
                           ? wilson_interval(fallen, curve.replicates)
                           : risk_interval(row.share, sim::to_double(greenwood_sum),
                                           curve.replicates - censored_before);
        at_risk -= reached[t] + censored[t] + left[t];
        censored_before += censored[t];
    }
    return curve;
}

RiskRow risk_row_at(const RiskCurve& curve, std::int32_t generation) {
    if (curve.rows.empty()) {
        return {};
    }
    if (static_cast<std::size_t>(generation) < curve.rows.size()) {
        return curve.rows[static_cast<std::size_t>(generation)];
    }
    RiskRow row = curve.rows.back();
    row.generation = generation;
    row.at_risk = 0;
    row.reached = 0;
    row.censored = 0;
    return row;
}

RiskTimes risk_times(const RiskCurve& curve) {
    RiskTimes times;
    std::int64_t reached = 0;
    for (const RiskRow& row : curve.rows) {
        reached += row.reached;
        if (row.generation < curve.generations) {
            times.never_censored += row.censored;
        }
    }
    times.never = curve.replicates - reached;
    // E min(T, G) = sum over t < G of P(T > t). Past the last row the
    // curve stays where it ended, which is known only when nobody is left
    // to fall.
    const auto rows = static_cast<std::int64_t>(curve.rows.size());
    times.restricted_to = curve.generations;
    if (!curve.rows.empty() && rows <= curve.generations && curve.rows.back().share < 1) {
        times.restricted_to = curve.rows.back().generation;
    }
    sim::Extended sum = 0;
    for (const RiskRow& row : curve.rows) {
        if (row.generation < times.restricted_to) {
            sum = sum + (sim::Extended(1) - row.share);
        }
    }
    if (rows < times.restricted_to) {
        sum = sum + sim::Extended::whole(times.restricted_to - rows) *
                        (sim::Extended(1) - curve.rows.back().share);
    }
    times.restricted_mean = sim::to_double(sum);
    const auto first_at = [&](double q) -> std::optional<std::int32_t> {
        for (const RiskRow& row : curve.rows) {
            // A share of exactly q counts, within the rounding of the product.
            if (row.share >= q - 1e-12) {
                return row.generation;
            }
        }
        return std::nullopt;
    };
    times.lower_quartile = first_at(0.25);
    times.median = first_at(0.5);
    times.upper_quartile = first_at(0.75);
    return times;
}

}  // namespace apps
