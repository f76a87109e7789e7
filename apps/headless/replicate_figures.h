// SPDX-License-Identifier: MIT
// What many replicates of the model show, to set beside the figures of its
// matrix: the mean growth at the end, the age shares and the share that died
// out.
#pragma once

#include <cstdint>
#include <vector>

#include "apps/headless/risk_curve.h"
#include "apps/headless/scenario.h"

namespace apps {

// What the replicates show, to set beside the matrix's figures.
struct SimulatedFigures {
    // The generation the growth and the age shares are taken at: the last
    // one asked for, or earlier when a replicate grew too large for the
    // sample, since its later generations are unknown.
    std::int32_t at_generation = 0;
    // The growth is the mean ratio per generation over this many generations
    // up to at_generation.
    std::int32_t window = 0;
    // The mean notional population over all replicates (the extinct count
    // as 0) at the start and at the end of the window.
    double mean_at_window_start = 0;
    double mean_at_end = 0;
    // The share of each age group in the notional populations at
    // at_generation, pooled over the replicates.
    std::vector<double> age_share;
    // Replicates that died out within the generations asked for.
    std::int32_t replicates = 0;
    std::int32_t extinct = 0;
    // Every replicate over all the generations asked for: as the extinction
    // curve sees it, and as the risk curve of the criterion does.
    std::vector<RiskObservation> extinction;
    std::vector<RiskObservation> risk;
    // The generations at which replicates grew too large for the sample
    // before the last one asked for, which censors them there.
    std::vector<double> censored_at;

    // (mean_at_end / mean_at_window_start)^(1 / window); NaN when every
    // replicate had died out by the start of the window.
    double growth() const;
};

// Runs the replicates from the parameters in sim::pop on `jobs` threads:
// replicate r with seed seed + r, starting with `starting_population` in
// group 1; `criterion` says when a replicate has fallen for the risk curve.
// The figures are the same for any number of threads. The forces of
// `forces` act on every replicate (none where null).
SimulatedFigures simulate(std::uint16_t starting_population, std::uint32_t seed,
                          std::int32_t replicates, std::int32_t generations,
                          const RiskCriterion& criterion = {}, int jobs = 1,
                          const Scenario* forces = nullptr);

}  // namespace apps
