// SPDX-License-Identifier: MIT
#include "apps/headless/replicate_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "apps/editions.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_run.h"

namespace {

// POPSIM_FIXTURES has to be defined at compile time as the fixture directory, without a trailing
// slash.
std::string fixture(const std::string& name) {
    return std::string(POPSIM_FIXTURES) + "/" + name;
}

// A replicate that grows too large for the sample leaves its later
// generations unknown, so the figures are taken where every replicate is
// still known: at the first such end.
TEST(SimulatedFigures, StopWhereTheFirstReplicateGrewTooLarge) {
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture("thinning.txt"), apps::popsim_edition()), 0);
    // Starts at the generation limit, so any earlier end lowers it.
    std::int32_t first_end = 1000;
    // Seeds 3, 4 and 5 are those of the three replicates simulated below from first seed 3, so
    // both see the same runs.
    for (std::uint32_t seed = 3; seed < 6; ++seed) {
        const auto outcome = apps::run_replicate(parameters.starting_population(), seed, 1000,
                                                 [](const sim::Population&) {});
        // Without this, a run that merely reached the limit or died out could set the expected
        // end.
        ASSERT_EQ(outcome.ending, apps::Ending::kTooLarge);
        first_end = std::min(first_end, outcome.generation);
    }
    const apps::SimulatedFigures figures =
        apps::simulate(parameters.starting_population(), 3, 3, 1000);
    EXPECT_EQ(figures.at_generation, first_end);
    EXPECT_EQ(figures.window, 10);
    EXPECT_EQ(figures.extinct, 0);
    EXPECT_GT(figures.growth(), 1);
    // Shares are rounded sums, hence a tolerance instead of equality.
    EXPECT_NEAR(std::accumulate(figures.age_share.begin(), figures.age_share.end(), 0.0), 1, 1e-12);
}

// Counts extinctions one replicate at a time and expects the same number from the combined
// simulation, then runs long enough for all 20 to die.
TEST(SimulatedFigures, CountTheExtinctAndHaveNoGrowthWhenAllDiedOut) {
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture("extinction.txt"), apps::popsim_edition()), 0);
    int extinct = 0;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        // The comparison adds 1 for an extinct replicate and 0 otherwise.
        extinct += apps::run_replicate(parameters.starting_population(), seed, 15,
                                       [](const sim::Population&) {})
                       .ending == apps::Ending::kExtinction;
    }
    // Same seeds, 0 to 19, and same limit of 15 generations as the loop, so the counts must agree
    // exactly, not just on average.
    const apps::SimulatedFigures short_run =
        apps::simulate(parameters.starting_population(), 0, 20, 15);
    EXPECT_EQ(short_run.extinct, extinct);
    // Keeps the equality above from passing with 0 on both sides.
    EXPECT_GT(extinct, 0);

    const apps::SimulatedFigures long_run =
        apps::simulate(parameters.starting_population(), 0, 20, 200);
    EXPECT_EQ(long_run.extinct, 20);
    // NaN is unequal even to itself, so only isnan can check it. The age shares are still present,
    // but NaN as well.
    EXPECT_TRUE(std::isnan(long_run.growth()));
    EXPECT_TRUE(std::isnan(long_run.age_share.at(0)));
}

}  // namespace
