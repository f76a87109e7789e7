// SPDX-License-Identifier: MIT
// The forces around the model's step: each takes what it says, when it says,
// and draws only from the forces' own stream.
#include "apps/headless/scenario_forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "apps/editions.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_run.h"
#include "sim/extended/extended.h"
#include "sim/model_arithmetic.h"
#include "sim/population.h"
#include "sim/random.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(POPSIM_FIXTURES) + "/" + name;
}

// --- A table to apply forces to ---------------------------------------------

// The annotated parameters (six groups) with `counts[a - 1]` individuals
// of group a, the groups taking turns in the table so that no group sits
// at one end of it.
std::unique_ptr<sim::Population> table_of(const std::vector<std::int32_t>& counts,
                                          double sample_factor = 1) {
    auto pop = std::make_unique<sim::Population>();
    *pop = {};
    pop->groups = static_cast<std::uint8_t>(counts.size());
    const double deaths[] = {0, 0.1, 0.05, 0.05, 0.1, 0.3, 1};
    const double births[] = {0, 0, 0.4, 0.5, 0.3, 0.1, 0};
    for (std::size_t a = 1; a <= counts.size() && a < 7; ++a) {
        pop->death_rate[a] = deaths[a];
        pop->birth_rate[a] = births[a];
    }
    pop->death_rate[counts.size()] = 1;
    pop->birth_rate[counts.size()] = 0;
    std::vector<std::int32_t> left = counts;
    int held = 0;
    for (bool placed = true; placed;) {
        placed = false;
        for (std::size_t a = 0; a < counts.size(); ++a) {
            if (left[a] > 0) {
                pop->ages[++held] = static_cast<std::uint8_t>(a + 1);
                --left[a];
                placed = true;
            }
        }
    }
    pop->population = static_cast<std::uint16_t>(held);
    for (std::size_t a = 0; a < counts.size(); ++a) {
        pop->per_group[a + 1] = counts[a];
    }
    pop->sample_factor = sample_factor;
    pop->bar_scale = 1;
    return pop;
}

std::vector<std::int32_t> counts_of(const sim::Population& pop) {
    return {pop.per_group + 1, pop.per_group + 1 + pop.groups};
}

// The table and its head counts agree.
void expect_consistent(const sim::Population& pop) {
    std::vector<std::int32_t> counted(pop.groups, 0);
    for (int i = 1; i <= pop.population; ++i) {
        ASSERT_GE(pop.ages[i], 1);
        ASSERT_LE(pop.ages[i], pop.groups);
        ++counted[pop.ages[i] - 1u];
    }
    EXPECT_EQ(counted, counts_of(pop));
}

apps::GroupChange change(apps::GroupChange::Amount amount, std::vector<double> amounts,
                         std::int32_t from = 1, std::int32_t to = 2147483647) {
    apps::GroupChange c;
    c.amount = amount;
    c.amounts = std::move(amounts);
    c.from = from;
    c.to = to;
    return c;
}

constexpr auto kNumber = apps::GroupChange::Amount::kNumber;
constexpr auto kShare = apps::GroupChange::Amount::kShare;

// --- Harvest and supplement ---------------------------------------------

struct ChangeCase {
    const char* name;
    bool harvest;  // else a supplement
    apps::GroupChange change;
    double sample_factor;
    std::vector<std::int32_t> counts;
    std::vector<std::int32_t> after;  // at every generation in the window
};

class GroupChangeCounts : public testing::TestWithParam<ChangeCase> {};

// Exactly the individuals asked for, in every generation of the window and
// in none outside it.
TEST_P(GroupChangeCounts, AreExactInTheWindowAndNoneOutside) {
    const ChangeCase& c = GetParam();
    apps::Scenario scenario;
    (c.harvest ? scenario.harvest : scenario.supplement) = c.change;
    apps::ScenarioForces forces(scenario);
    forces.start(7);
    for (std::int32_t t = 1; t <= 12; ++t) {
        auto pop = table_of(c.counts, c.sample_factor);
        pop->generation = t;
        forces.after_step(*pop);
        const bool within = c.change.from <= t && t <= c.change.to;
        EXPECT_EQ(counts_of(*pop), within ? c.after : c.counts) << "generation " << t;
        expect_consistent(*pop);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupChangeCounts,
    testing::Values(
        ChangeCase{"HarvestNumbersEachGroup",
                   true,
                   change(kNumber, {0, 5, 0, 7, 0, 100}, 3, 6),
                   1,
                   {40, 30, 20, 10, 5, 3},
                   {40, 25, 20, 3, 5, 0}},
        // 12.5 notional at 0.2 is 2.5000000000000001 held, so 3; 2.5 at 1
        // is a tie, so 2.
        ChangeCase{"HarvestNumbersScaledExactly",
                   true,
                   change(kNumber, {12.5}, 1, 4),
                   0.2,
                   {10, 10, 10, 10, 10, 10},
                   {7, 7, 7, 7, 7, 7}},
        ChangeCase{"HarvestTieToEven", true, change(kNumber, {2.5}, 2, 2), 1, {6, 6, 6}, {4, 4, 4}},
        ChangeCase{"HarvestSharesRoundHalfToEven",
                   true,
                   change(kShare, {0.5, 0.5, 0.1, 1, 0}, 5),
                   1,
                   {5, 7, 30, 9, 11},
                   {3, 3, 27, 0, 11}},
        ChangeCase{"HarvestOfAnEmptyGroup", true, change(kNumber, {3}), 1, {0, 4, 0}, {0, 1, 0}},
        ChangeCase{"SupplementNumbers",
                   false,
                   change(kNumber, {0, 10, 0, 4}, 2, 9),
                   1,
                   {20, 0, 5, 5},
                   {20, 10, 5, 9}},
        ChangeCase{"SupplementNumbersScaled",
                   false,
                   change(kNumber, {100}, 10),
                   0.04,
                   {1, 2, 3},
                   {5, 6, 7}},
        ChangeCase{
            "SupplementShares", false, change(kShare, {2.5, 0.5}, 1, 1), 1, {4, 5}, {14, 7}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A supplement never overflows the table: it is cut to what fits, the
// groups in order.
TEST(ScenarioForces, SupplementIsCutToWhatTheTableHolds) {
    apps::Scenario scenario;
    scenario.supplement = change(kNumber, {6, 6});
    apps::ScenarioForces forces(scenario);
    forces.start(0);
    auto pop = table_of({sim::MAX_INDIVIDUALS - 10, 0});
    pop->generation = 1;
    forces.after_step(*pop);
    EXPECT_EQ(pop->population, sim::MAX_INDIVIDUALS);
    EXPECT_EQ(counts_of(*pop), (std::vector<std::int32_t>{sim::MAX_INDIVIDUALS - 4, 4}));
    expect_consistent(*pop);
}

// --- The ceiling ------------------------------------------------------------

struct CeilingCase {
    const char* name;
    double ceiling;
    double sample_factor;
    std::vector<std::int32_t> counts;
    std::int32_t held_after;
};

class Ceiling : public testing::TestWithParam<CeilingCase> {};

// The table is cut to floor(K x sample factor), by individuals taken from
// all over it: the groups here lie in blocks, first to last, and each loses
// about its share.
TEST_P(Ceiling, CutsTheTableToItAtRandom) {
    const CeilingCase& c = GetParam();
    apps::Scenario scenario;
    scenario.density = apps::Density{};
    scenario.density->ceiling = c.ceiling;
    apps::ScenarioForces forces(scenario);
    forces.start(11);
    auto pop = table_of(c.counts, c.sample_factor);
    int at = 0;
    for (std::size_t a = 0; a < c.counts.size(); ++a) {
        std::fill(pop->ages + at + 1, pop->ages + at + 1 + c.counts[a],
                  static_cast<std::uint8_t>(a + 1));
        at += c.counts[a];
    }
    const double before = pop->population;
    pop->generation = 1;
    forces.after_step(*pop);
    EXPECT_EQ(pop->population, c.held_after);
    expect_consistent(*pop);
    const double kept = pop->population / before;
    for (std::size_t a = 0; a < c.counts.size(); ++a) {
        const double expected = c.counts[a] * kept;
        EXPECT_NEAR(pop->per_group[a + 1], expected, 5 * std::sqrt(expected) + 1e-9)
            << "group " << a + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ceiling,
    testing::Values(CeilingCase{"Below", 1000, 1, {100, 100, 100}, 300},
                    CeilingCase{"HalfTheTable", 600, 1, {300, 300, 300, 300}, 600},
                    // 5000 notional at 0.2 is 1000.0000000000001 held: 1000.
                    CeilingCase{"Scaled", 5000, 0.2, {1000, 1000, 1000}, 1000},
                    // 0.3 x 10 is a little below 3.
                    CeilingCase{"JustBelowAWholeNumber", 0.3, 10, {5, 5}, 2},
                    CeilingCase{"Zero", 0, 1, {50, 50}, 0},
                    CeilingCase{"TheWholeTable", 1e12, 1, {25000, 25000}, 50000}),
    [](const testing::TestParamInfo<CeilingCase>& info) { return std::string(info.param.name); });

struct CeilingRunCase {
    const char* name;
    const char* parameters;
    double ceiling;
    std::int32_t generations;
};

class CeilingRun : public testing::TestWithParam<CeilingRunCase> {};

// In whole runs, thinnings among them, no generation after the start holds
// more than the ceiling allows at its sample factor.
TEST_P(CeilingRun, IsNeverExceeded) {
    const CeilingRunCase& c = GetParam();
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture(c.parameters), apps::popsim_edition()), 0);
    apps::Scenario scenario;
    scenario.density = apps::Density{};
    scenario.density->ceiling = c.ceiling;
    apps::ScenarioForces forces(scenario);
    std::int32_t at_ceiling = 0;
    for (std::uint32_t seed = 0; seed < 4; ++seed) {
        apps::run_replicate(&forces, parameters.starting_population(), seed, c.generations,
                            [&](const sim::Population& pop) {
                                if (pop.generation == 0) {
                                    return;
                                }
                                const double most = c.ceiling * pop.sample_factor;
                                ASSERT_LE(pop.population, most * (1 + 1e-12))
                                    << "generation " << pop.generation;
                                at_ceiling += pop.population + 1 > most;
                            });
    }
    // The ceiling did bind.
    EXPECT_GT(at_ceiling, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CeilingRun,
    testing::Values(CeilingRunCase{"SmallPopulation", "annotated.txt", 150, 300},
                    CeilingRunCase{"ThroughThinnings", "thinning.txt", 120000, 60},
                    CeilingRunCase{"AboveTheTable", "thinning.txt", 1e9, 60}),
    [](const testing::TestParamInfo<CeilingRunCase>& info) {
        return std::string(info.param.name);
    });

// --- Density-dependent births -----------------------------------------------

struct DensityCase {
    const char* name;
    apps::Density::Model model;
    double strength;
    std::int32_t held;
    double sample_factor;
    double factor;  // computed here on its own: 1 / (1 + b N) or exp(-b N)
};

class DensityFactor : public testing::TestWithParam<DensityCase> {};

// Every birth rate is multiplied by the factor of the notional population
// at the start of the generation, the deaths untouched; the means come back
// after the step.
TEST_P(DensityFactor, MultipliesTheBirthRates) {
    const DensityCase& c = GetParam();
    apps::Density density;
    density.model = c.model;
    density.strength = c.strength;
    const double notional = c.held / c.sample_factor;
    EXPECT_NEAR(sim::to_double(apps::density_factor(density, notional)), c.factor,
                1e-14 * c.factor);

    apps::Scenario scenario;
    scenario.density = density;
    apps::ScenarioForces forces(scenario);
    forces.start(0);
    auto pop = table_of({c.held, 0, 0, 0, 0, 0}, c.sample_factor);
    const sim::Population means = *pop;
    forces.set_year_rates(*pop);
    for (int g = 1; g <= 6; ++g) {
        EXPECT_EQ(pop->death_rate[g], means.death_rate[g]);
        EXPECT_NEAR(pop->birth_rate[g], means.birth_rate[g] * c.factor, 1e-14) << "group " << g;
    }
    forces.restore_mean_rates(*pop);
    EXPECT_TRUE(*pop == means);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityFactor,
    testing::Values(
        DensityCase{"BevertonHoltHalves", apps::Density::Model::kBevertonHolt, 1e-3, 1000, 1, 0.5},
        DensityCase{"BevertonHoltOfTheNotional", apps::Density::Model::kBevertonHolt, 1e-4, 200,
                    0.2, 1 / (1 + 1e-4 * (200 / 0.2))},
        DensityCase{"BevertonHoltWithoutStrength", apps::Density::Model::kBevertonHolt, 0, 500, 1,
                    1},
        DensityCase{"RickerOneOverE", apps::Density::Model::kRicker, 0.01, 100, 1, std::exp(-1.0)},
        DensityCase{"RickerOfTheNotional", apps::Density::Model::kRicker, 2e-5, 4000, 0.04,
                    std::exp(-2e-5 * (4000 / 0.04))},
        DensityCase{"RickerOfNobody", apps::Density::Model::kRicker, 5, 0, 1, 1}),
    [](const testing::TestParamInfo<DensityCase>& info) { return std::string(info.param.name); });

// --- Catastrophes -------------------------------------------------------------

struct CatastropheCase {
    const char* name;
    double first;   // the first one's probability: survival times 0.5
    double second;  // the second's: births times 0.25
};

class CatastropheFrequency : public testing::TestWithParam<CatastropheCase> {};

// Each strikes in its share of generations, within its binomial interval,
// on its own of the other; when it strikes, survival 1 - d becomes
// 0.5 (1 - d), and births b become 0.25 b.
TEST_P(CatastropheFrequency, StrikesWithinItsInterval) {
    const CatastropheCase& c = GetParam();
    apps::Scenario scenario;
    scenario.catastrophes = {apps::Catastrophe{0, c.first, 0.5, 1},
                             apps::Catastrophe{0, c.second, 1, 0.25}};
    apps::ScenarioForces forces(scenario);
    forces.start(5);
    auto pop = table_of({10, 10, 10});
    constexpr int kGenerations = 20000;
    int first = 0;
    int second = 0;
    int both = 0;
    for (int t = 1; t <= kGenerations; ++t) {
        forces.set_year_rates(*pop);
        const bool death_struck = pop->death_rate[1] != 0.1;
        const bool birth_struck = pop->birth_rate[2] != 0.4;
        if (death_struck) {
            ASSERT_DOUBLE_EQ(pop->death_rate[1], 1 - 0.5 * 0.9);
            ASSERT_DOUBLE_EQ(pop->death_rate[2], 1 - 0.5 * 0.95);
            ASSERT_EQ(pop->death_rate[3], 1);
        }
        if (birth_struck) {
            ASSERT_DOUBLE_EQ(pop->birth_rate[2], 0.25 * 0.4);
        }
        first += death_struck;
        second += birth_struck;
        both += death_struck && birth_struck;
        forces.restore_mean_rates(*pop);
    }
    const auto within = [](int count, double p) {
        const double mean = kGenerations * p;
        const double sd = std::sqrt(kGenerations * p * (1 - p));
        // Four and a half deviations: a fault is far outside, chance is not.
        return std::abs(count - mean) <= 4.5 * sd;
    };
    EXPECT_TRUE(within(first, c.first)) << first;
    EXPECT_TRUE(within(second, c.second)) << second;
    EXPECT_TRUE(within(both, c.first * c.second)) << both;
}

INSTANTIATE_TEST_SUITE_P(Cases, CatastropheFrequency,
                         testing::Values(CatastropheCase{"RareAndEven", 0.02, 0.5},
                                         CatastropheCase{"OftenAndRare", 0.9, 0.01},
                                         CatastropheCase{"NeverAndAlways", 0, 1}),
                         [](const testing::TestParamInfo<CatastropheCase>& info) {
                             return std::string(info.param.name);
                         });

// --- The streams --------------------------------------------------------------

// Forces that change nothing leave the model's history as it is, although
// they draw: their draws come from a stream of their own.
TEST(ScenarioForces, DrawFromTheirOwnStream) {
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture("thinning.txt"), apps::popsim_edition()), 0);
    const auto history = [&](apps::ScenarioForces* forces) {
        std::vector<std::int32_t> rows;
        apps::run_replicate(
            forces, parameters.starting_population(), 4, 60, [&](const sim::Population& pop) {
                rows.insert(rows.end(), pop.per_group + 1, pop.per_group + 1 + pop.groups);
            });
        return rows;
    };
    const std::vector<std::int32_t> plain = history(nullptr);
    apps::Scenario scenario;
    scenario.catastrophes = {apps::Catastrophe{0, 0.5, 1, 1}, apps::Catastrophe{0, 0, 0, 0}};
    scenario.harvest = change(kShare, {0});
    apps::ScenarioForces idle(scenario);
    EXPECT_EQ(history(&idle), plain);

    // And a force that does act changes it.
    scenario.catastrophes[1].probability = 1;
    apps::ScenarioForces striking(scenario);
    EXPECT_NE(history(&striking), plain);
}

// --- Environmental variation --------------------------------------------------

// Under environmental variation without correlation the mean notional
// population still follows the mean matrix's projection: a year's matrix is
// drawn around the mean and independently of the population it acts on. The
// tolerance is the sample's own: five standard errors of the mean.
TEST(ScenarioForces, MeanPopulationUnderVariationFollowsTheMeanMatrix) {
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture("annotated.txt"), apps::popsim_edition()), 0);
    const sim::Population& pop = sim::pop;
    apps::Scenario scenario;
    scenario.environment = apps::Environment{};
    scenario.environment->death_sd = {0.02};
    scenario.environment->birth_sd = {0.05};
    ASSERT_FALSE(
        apps::check_environment(*scenario.environment, pop.death_rate, pop.birth_rate, pop.groups));
    apps::ScenarioForces forces(scenario);

    constexpr std::int32_t kGenerations = 15;
    constexpr int kReplicates = 400;
    std::vector<double> finals;
    for (int r = 0; r < kReplicates; ++r) {
        double final = 0;
        apps::run_replicate(&forces, parameters.starting_population(),
                            static_cast<std::uint32_t>(r), kGenerations,
                            [&](const sim::Population& p) {
                                if (p.generation == kGenerations) {
                                    final = p.population / p.sample_factor;
                                }
                            });
        finals.push_back(final);
    }
    const double mean = std::accumulate(finals.begin(), finals.end(), 0.0) / kReplicates;
    double squares = 0;
    for (const double n : finals) {
        squares += (n - mean) * (n - mean);
    }
    const double standard_error = std::sqrt(squares / (kReplicates - 1) / kReplicates);

    const apps::LeslieMatrix matrix =
        apps::leslie_matrix(pop.death_rate + 1, pop.birth_rate + 1, pop.groups);
    std::vector<double> expected(pop.groups, 0.0);
    expected[0] = parameters.starting_population();
    for (std::int32_t t = 0; t < kGenerations; ++t) {
        expected = apps::project(matrix, expected);
    }
    const double projected = std::accumulate(expected.begin(), expected.end(), 0.0);
    EXPECT_NEAR(mean, projected, 5 * standard_error);
    EXPECT_GT(standard_error, 0);
}

}  // namespace
