// SPDX-License-Identifier: MIT
// The figures of the picture from replicates whose rates are all 0 or 1, so
// that every replicate is the same and its counts follow from the rates.
#include "apps/headless/plot_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/command_line.h"
#include "apps/editions.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/risk_curve.h"
#include "sim/population.h"

namespace {

// Reads the plot fixture into the program's record: its starting
// population, or nothing when it cannot be read.
std::optional<std::uint16_t> read_fixture(const char* fixture) {
    apps::HeadlessParameters parameters;
    if (parameters.read("popsim", std::string(POPSIM_PLOT_FIXTURES) + "/" + fixture,
                        apps::popsim_edition()) != 0) {
        return std::nullopt;
    }
    return parameters.starting_population();
}

apps::PlotInput collect(const char* fixture, std::int32_t replicates, std::int32_t generations) {
    const std::optional<std::uint16_t> start = read_fixture(fixture);
    EXPECT_TRUE(start);
    return apps::collect_plot(fixture, start.value_or(0), 0, replicates, generations);
}

struct Thinned {
    std::int32_t generations;
    std::int32_t stride;  // the least power of 2 that leaves at most 512 points
};

// 100 in group 1 bear 100 and move on to group 2, where they die: 200 from
// generation 1 on, however long the run. A long run is drawn at every n-th
// generation, and a run held in a few hundred points still reaches its end.
TEST(PlotFigures, LongRunsAreDrawnAtEveryNthGeneration) {
    for (const Thinned c : {Thinned{7, 1}, Thinned{511, 1}, Thinned{512, 2}, Thinned{5000, 16}}) {
        SCOPED_TRACE(c.generations);
        const apps::PlotInput input = collect("steady.txt", 2, c.generations);
        EXPECT_EQ(input.generations, c.generations);
        ASSERT_EQ(input.population.size(), static_cast<std::size_t>(c.generations / c.stride + 1));
        for (std::size_t i = 0; i < input.population.size(); ++i) {
            const apps::PopulationBand& b = input.population[i];
            EXPECT_EQ(b.generation, static_cast<std::int32_t>(i) * c.stride);
            const double n = b.generation == 0 ? 100 : 200;
            EXPECT_EQ(b.low, n);
            EXPECT_EQ(b.median, n);
            EXPECT_EQ(b.high, n);
        }
        ASSERT_EQ(input.runs.size(), 2u);
        EXPECT_EQ(input.runs[0].size(), input.population.size());
        EXPECT_EQ(input.risk.size(), input.population.size());
        EXPECT_EQ(input.risk.back().share, 0);
        // Half and half in both groups, as in the stable structure.
        ASSERT_EQ(input.simulated_age.size(), 2u);
        EXPECT_EQ(input.simulated_age[0], 0.5);
        EXPECT_EQ(input.stable_age.size(), 2u);
        EXPECT_NEAR(input.stable_age[0], 0.5, 1e-15);
    }
}

// Everybody dies on leaving group 6: 10 up to generation 5, none in 6, and
// the picture ends there, however many generations were asked for.
TEST(PlotFigures, ExtinctRunsCountAsZeroAndEndThePicture) {
    const apps::PlotInput input = collect("dies.txt", 4, 1000);
    EXPECT_EQ(input.generations, 6);
    ASSERT_EQ(input.population.size(), 7u);
    ASSERT_EQ(input.risk.size(), 7u);
    for (std::int32_t t = 0; t <= 6; ++t) {
        const auto i = static_cast<std::size_t>(t);
        EXPECT_EQ(input.population[i].median, t < 6 ? 10 : 0);
        EXPECT_EQ(input.risk[i].share, t < 6 ? 0 : 1);
        EXPECT_LT(input.risk[i].low, input.risk[i].share + (t < 6 ? 1e-12 : 0));
    }
    // Wilson's interval for 0 of 4 and 4 of 4: 0 to z^2 / (4 + z^2), and back.
    const double z2 = 1.959963984540054 * 1.959963984540054;
    const double upper = z2 / (4 + z2);
    EXPECT_NEAR(input.risk[0].high, upper, 1e-4);
    EXPECT_NEAR(input.risk[6].low, 1 - upper, 1e-4);
    ASSERT_EQ(input.runs.size(), 4u);
    EXPECT_EQ(input.runs[0].back().generation, 6);
    EXPECT_EQ(input.runs[0].back().notional, 0);
    EXPECT_TRUE(input.stable_age.empty());  // nobody is ever born
}

// Every run outgrows the sample in generation 53: they are censored there,
// the risk is known up to there (0, below Wilson's bound for 0 of 4) and
// not after.
TEST(PlotFigures, RisksStopWhereTheRunsWereCensored) {
    const apps::PlotInput input = collect("growth.txt", 4, 200);
    ASSERT_EQ(input.risk.size(), 54u);
    const double z2 = 1.959963984540054 * 1.959963984540054;
    EXPECT_EQ(input.risk.back().generation, 53);
    EXPECT_EQ(input.risk.back().share, 0);
    EXPECT_NEAR(input.risk.back().high, z2 / (4 + z2), 1e-12);
}

// The replicates drawn are the runs' own, forces and all: under a ceiling
// of 150 no band passes it after the start, where 200 would be.
TEST(PlotFigures, TheForcesActOnTheReplicatesDrawn) {
    const std::optional<std::uint16_t> start = read_fixture("steady.txt");
    ASSERT_TRUE(start);
    apps::Scenario scenario;
    scenario.density = apps::Density{};
    scenario.density->ceiling = 150;
    const apps::PlotInput input = apps::collect_plot("steady.txt", *start, 0, 20, 30, &scenario);
    ASSERT_EQ(input.population.size(), 31u);
    EXPECT_EQ(input.population[1].median, 150);
    for (std::size_t i = 1; i < input.population.size(); ++i) {
        EXPECT_LE(input.population[i].high, 150) << "generation " << i;
    }
}

// A shard's picture draws the replicates the shard runs: from its first
// replicate on, each with its own seed, so its single runs end where the
// batch's CSV has them end. Five individuals at the start give histories
// that differ from seed to seed.
TEST(PlotFigures, AShardDrawsTheReplicatesItRuns) {
    const std::optional<std::uint16_t> start = read_fixture("small-start.txt");
    ASSERT_TRUE(start);
    apps::CommandLine command_line;
    command_line.mode = apps::Mode::kBatch;
    command_line.file = "small-start.txt";
    command_line.seed = 5;
    command_line.first_replicate = 3;
    command_line.replicates = 4;
    command_line.generations = 40;
    const apps::PlotInput input = apps::plot_of_run(command_line, *start);

    apps::BatchPlan plan;
    plan.starting_population = *start;
    plan.seed = command_line.seed;
    plan.first_replicate = command_line.first_replicate;
    plan.replicates = command_line.replicates;
    plan.generations = command_line.generations;
    std::vector<apps::PopulationPoint> ends;
    std::vector<std::uint32_t> seeds;
    apps::run_replicates(
        plan, {[](const std::string&) {},
               [&](std::int32_t, std::uint32_t seed, const apps::ReplicateOutcome& outcome) {
                   ends.push_back({outcome.generation, outcome.notional()});
                   seeds.push_back(seed);
               }});
    EXPECT_EQ(seeds, (std::vector<std::uint32_t>{8, 9, 10, 11}));
    ASSERT_EQ(input.runs.size(), ends.size());
    for (std::size_t r = 0; r < ends.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(input.runs[r].back().generation, ends[r].generation);
        EXPECT_EQ(input.runs[r].back().notional, ends[r].notional);
    }
    EXPECT_NE(input.subtitle.find("seeds 8 to 11"), std::string::npos) << input.subtitle;
}

}  // namespace

namespace {

struct FallCase {
    apps::RiskCriterion criterion;
    std::int32_t falls_at;  // the first generation at or below the threshold
    const char* title;
};

// Beside --risk the panel is the criterion's risk: the ten of dies.txt are
// in group t + 1 at generation t and gone at 6, so each criterion is first
// met at a generation the rates give, and the panel ends there.
TEST(PlotFigures, TheRiskPanelCountsTheCriterion) {
    const std::optional<std::uint16_t> start = read_fixture("dies.txt");
    ASSERT_TRUE(start);
    for (const FallCase& c : {
             FallCase{{9, 1, 0}, 6, "Fell to 9 or below by each generation"},
             FallCase{{0, 1, 3}, 3, "Groups 1-3 fell to 0 or below by each generation"},
             FallCase{{0, 5, 5}, 0, "Group 5 fell to 0 or below by each generation"},
             FallCase{{10, 1, 0}, 0, "Fell to 10 or below by each generation"},
         }) {
        SCOPED_TRACE(c.title);
        const apps::PlotInput input =
            apps::collect_plot("dies.txt", *start, 0, 3, 20, nullptr, &c.criterion);
        EXPECT_EQ(input.risk_title, c.title);
        // The curve ends where every run has fallen, as the TSV's does.
        ASSERT_EQ(input.risk.size(), static_cast<std::size_t>(c.falls_at) + 1);
        for (const apps::RiskBand& r : input.risk) {
            EXPECT_EQ(r.share, r.generation >= c.falls_at ? 1 : 0) << "generation " << r.generation;
        }
    }
}

// With chance in the runs, the panel holds the risk curve's own figures at
// every generation: those of the replicates run one by one and watched.
TEST(PlotFigures, TheRiskPanelIsTheRiskCurve) {
    const std::optional<std::uint16_t> start = read_fixture("small-start.txt");
    ASSERT_TRUE(start);
    const apps::RiskCriterion criterion{3, 1, 6};
    constexpr std::int32_t kReplicates = 40;
    constexpr std::int32_t kGenerations = 60;
    const apps::PlotInput input = apps::collect_plot("small-start.txt", *start, 7, kReplicates,
                                                     kGenerations, nullptr, &criterion);
    std::vector<apps::RiskObservation> observations;
    for (std::int32_t r = 0; r < kReplicates; ++r) {
        apps::RiskWatch watch(criterion);
        const apps::ReplicateOutcome outcome = apps::run_replicate(
            *start, 7 + static_cast<std::uint32_t>(r), kGenerations,
            [&](const sim::Population& pop) {
                watch.see(pop.generation, pop.sample_factor, pop.per_group + 1, 6);
            });
        observations.push_back(watch.finish(outcome.ending == apps::Ending::kTooLarge));
    }
    const apps::RiskCurve curve = apps::risk_curve(observations, kGenerations);
    ASSERT_FALSE(input.risk.empty());
    bool rises = false;
    for (const apps::RiskBand& r : input.risk) {
        SCOPED_TRACE(r.generation);
        const apps::RiskRow row = apps::risk_row_at(curve, r.generation);
        EXPECT_EQ(r.share, row.share);
        EXPECT_EQ(r.low, row.interval.low);
        EXPECT_EQ(r.high, row.interval.high);
        rises = rises || (r.share > 0 && r.share < 1);
    }
    EXPECT_TRUE(rises) << "the fixture should give a curve between 0 and 1";
}

}  // namespace
