// SPDX-License-Identifier: MIT
#include "apps/headless/replicate_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "apps/headless/batch_summary.h"
#include "apps/headless/replicate_pool.h"
#include "apps/headless/replicate_run.h"
#include "sim/population.h"

namespace apps {

namespace {

// The growth at the end is averaged over this many generations (or all of
// them in a shorter run): one generation's ratio is noisy.
constexpr std::int32_t kGrowthWindow = 10;

struct Sums {
    double at_window_start = 0;
    double at_end = 0;
    std::vector<double> per_group;
    std::int32_t extinct = 0;
    // The first generation at which a replicate grew too large for the sample.
    std::int32_t first_too_large = std::numeric_limits<std::int32_t>::max();
    std::vector<RiskObservation> extinction;
    std::vector<RiskObservation> risk;
};

// One replicate's part of the sums.
struct ReplicateSums {
    double at_window_start = 0;
    double at_end = 0;
    std::vector<double> per_group;
    ReplicateOutcome outcome;
    RiskObservation risk;
};

// Runs every replicate up to `at` and adds up the notional populations at
// `at - window` and at `at`; a replicate that died out before adds 0. The
// replicates are added in their order whatever thread ran them, so that the
// sums come out the same to the last bit.
Sums add_up(std::uint16_t starting_population, std::uint32_t seed, std::int32_t replicates,
            std::int32_t at, std::int32_t window, const RiskCriterion& criterion, int jobs,
            const Scenario* forces) {
    Sums sums;
    const int groups = std::min<int>(sim::pop.groups, sim::MAX_GROUPS);
    sums.per_group.assign(static_cast<std::size_t>(groups), 0.0);
    run_in_order<ReplicateSums>(
        jobs, replicates, sim::pop,
        [&](Workspace& workspace, std::int64_t r, const Turn&) {
            ReplicateSums part;
            part.per_group.assign(static_cast<std::size_t>(groups), 0.0);
            RiskWatch watch(criterion);
            part.outcome = run_replicate(
                *workspace.pop, *workspace.generator, workspace.forces_of(forces),
                starting_population, seed + static_cast<std::uint32_t>(r), at,
                [&](const sim::Population& pop) {
                    watch.see(pop.generation, pop.sample_factor, pop.per_group + 1, groups);
                    if (pop.generation == at - window) {
                        part.at_window_start = pop.population / pop.sample_factor;
                    }
                    if (pop.generation == at) {
                        part.at_end = pop.population / pop.sample_factor;
                        for (int a = 1; a <= groups; ++a) {
                            part.per_group[static_cast<std::size_t>(a - 1)] =
                                pop.per_group[a] / pop.sample_factor;
                        }
                    }
                });
            part.risk = watch.finish(part.outcome.ending == Ending::kTooLarge);
            return part;
        },
        [&](std::int64_t, ReplicateSums&& part) {
            sums.at_window_start += part.at_window_start;
            sums.at_end += part.at_end;
            for (std::size_t a = 0; a < part.per_group.size(); ++a) {
                sums.per_group[a] += part.per_group[a];
            }
            sums.extinction.push_back(extinction_observation(part.outcome));
            sums.risk.push_back(part.risk);
            if (part.outcome.ending == Ending::kExtinction) {
                ++sums.extinct;
            } else if (part.outcome.ending == Ending::kTooLarge) {
                sums.first_too_large = std::min(sums.first_too_large, part.outcome.generation);
            }
        });
    return sums;
}

}  // namespace

double SimulatedFigures::growth() const {
    if (!(mean_at_window_start > 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::pow(mean_at_end / mean_at_window_start, 1.0 / window);
}

SimulatedFigures simulate(std::uint16_t starting_population, std::uint32_t seed,
                          std::int32_t replicates, std::int32_t generations,
                          const RiskCriterion& criterion, int jobs, const Scenario* forces) {
    SimulatedFigures figures;
    figures.replicates = replicates;
    figures.at_generation = generations;
    figures.window = std::min(kGrowthWindow, generations);
    Sums sums = add_up(starting_population, seed, replicates, generations, figures.window,
                       criterion, jobs, forces);
    figures.extinct = sums.extinct;
    for (const RiskObservation& o : sums.extinction) {
        if (o.censored && o.last < generations) {
            figures.censored_at.push_back(o.last);
        }
    }
    figures.extinction = std::move(sums.extinction);
    figures.risk = std::move(sums.risk);
    if (sums.first_too_large < generations) {
        // Every replicate is known up to the first that grew too large; the
        // same seeds replay the same histories up to there.
        figures.at_generation = sums.first_too_large;
        figures.window = std::min(kGrowthWindow, figures.at_generation);
        sums = add_up(starting_population, seed, replicates, figures.at_generation, figures.window,
                      criterion, jobs, forces);
    }
    const double n = replicates;
    figures.mean_at_window_start = sums.at_window_start / n;
    figures.mean_at_end = sums.at_end / n;
    for (const double total : sums.per_group) {
        figures.age_share.push_back(sums.at_end > 0 ? total / sums.at_end
                                                    : std::numeric_limits<double>::quiet_NaN());
    }
    return figures;
}

}  // namespace apps
