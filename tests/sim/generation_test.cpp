// SPDX-License-Identifier: MIT
// The generation step with the program's own random stream.
#include "sim/generation.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/model_arithmetic.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/texts.h"
#include "tests/support/global_scopes.h"
#include "tests/support/scripted_console.h"

namespace {

using sim::pop;
using testing_support::FreshRandomStream;
using testing_support::ScriptedConsole;

// A fresh run: the given head count in group 1 and the given rates for
// groups 1..K-1; the last group always dies and bears nobody.
void start(int population, const std::vector<double>& death, const std::vector<double>& birth) {
    ASSERT_EQ(death.size(), birth.size());
    sim::reset_population();
    pop.population = static_cast<std::uint16_t>(population);
    pop.groups = static_cast<std::uint8_t>(death.size() + 1);
    for (std::size_t a = 1; a <= death.size(); ++a) {
        pop.death_rate[a] = death[a - 1];
        pop.birth_rate[a] = birth[a - 1];
    }
    pop.death_rate[pop.groups] = 1;
    pop.birth_rate[pop.groups] = 0;
    sim::start_run();
}

// The number of draws taken since reset_random(), read off by finding where
// the next draw stands in the recorded start of the stream.
class DrawCounter {
  public:
    explicit DrawCounter(int length) {
        sim::reset_random();
        for (int i = 0; i < length; ++i) {
            stream_.push_back(sim::uniform_random());
        }
        sim::reset_random();
    }
    // Consumes one draw.
    int draws_so_far() const {
        const double next = sim::uniform_random();
        for (std::size_t i = 0; i < stream_.size(); ++i) {
            if (stream_[i] == next) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

  private:
    std::vector<double> stream_;
};

// per_group matches the table, every entry lies in 1..groups, and the table
// has room left.
::testing::AssertionResult invariants_hold() {
    std::array<std::int32_t, sim::MAX_GROUPS + 2> counts{};
    for (int i = 1; i <= pop.population; ++i) {
        const int a = pop.ages[i];
        if (a < 1 || a > pop.groups) {
            return ::testing::AssertionFailure() << "entry " << i << " holds group " << a;
        }
        ++counts[a];
    }
    for (int a = 1; a <= pop.groups; ++a) {
        if (counts[a] != pop.per_group[a]) {
            return ::testing::AssertionFailure()
                   << "group " << a << " counts " << pop.per_group[a] << " but holds " << counts[a];
        }
    }
    if (pop.population >= sim::MAX_INDIVIDUALS) {
        return ::testing::AssertionFailure() << "population " << pop.population;
    }
    return ::testing::AssertionSuccess();
}

TEST(StartRun, PutsEveryoneInGroupOneWithFreshScales) {
    sim::reset_population();
    pop.per_group[3] = 7;
    pop.bar_scale = 0.5;
    pop.sample_factor = 0.04;
    pop.too_large = true;
    pop.population = 120;
    pop.groups = 6;
    sim::start_run();
    for (int i = 1; i <= 120; ++i) {
        ASSERT_EQ(pop.ages[i], 1);
    }
    EXPECT_EQ(pop.per_group[1], 120);
    for (int a = 2; a <= 6; ++a) {
        EXPECT_EQ(pop.per_group[a], 0) << "group " << a;
    }
    EXPECT_EQ(pop.bar_scale, 1.0);
    EXPECT_EQ(pop.sample_factor, 1.0);
    EXPECT_FALSE(pop.too_large);
}

TEST(StartRun, AnEmptyPopulationLeavesEveryGroupEmpty) {
    start(0, {0.1, 0.2}, {0.3, 0.4});
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(pop.per_group[a], 0);
    }
    EXPECT_TRUE(invariants_hold());
}

TEST(AdvanceGeneration, AnEmptyPopulationDrawsNothingAndChangesNothing) {
    const DrawCounter counter(10);
    start(0, {0.1, 0.2}, {0.5, 0.5});
    const auto before = std::make_unique<sim::Population>(pop);
    sim::advance_generation();
    EXPECT_TRUE(pop == *before);
    EXPECT_EQ(counter.draws_so_far(), 0);
}

TEST(AdvanceGeneration, WithOneGroupEveryoneDiesWithoutABirthDraw) {
    const DrawCounter counter(1000);
    start(300, {}, {});
    sim::advance_generation();
    EXPECT_EQ(pop.population, 0);
    EXPECT_EQ(pop.per_group[1], 0);
    EXPECT_EQ(counter.draws_so_far(), 300);
}

struct RateCase {
    double death;
    double birth;
    int survivors;  // of 1000 in group 1
    int births;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "death " << c.death << ", birth " << c.birth;
}

class RatesAtTheBounds : public ::testing::TestWithParam<RateCase> {};

TEST_P(RatesAtTheBounds, DecideEveryIndividualAlike) {
    const RateCase& c = GetParam();
    const DrawCounter counter(3000);
    start(1000, {c.death}, {c.birth});
    sim::advance_generation();
    EXPECT_EQ(pop.per_group[2], c.survivors);
    EXPECT_EQ(pop.per_group[1], c.births);
    EXPECT_EQ(pop.population, c.survivors + c.births);
    EXPECT_TRUE(invariants_hold());
    // One draw for each individual and a second for each survivor.
    EXPECT_EQ(counter.draws_so_far(), 1000 + c.survivors);
}

INSTANTIATE_TEST_SUITE_P(Cases, RatesAtTheBounds,
                         ::testing::Values(RateCase{-0.5, 0.0, 1000, 0},
                                           RateCase{0.0, 1.0, 1000, 1000},
                                           RateCase{0.0, 1.5, 1000, 1000},
                                           RateCase{0.0, -1.0, 1000, 0}, RateCase{1.0, 1.0, 0, 0},
                                           RateCase{1.5, 0.7, 0, 0}));

// The step as plainly written: one call per draw, in table order, a
// separate pass that moves the survivors up over the dead and recounts, and
// thinnings drawn one call at a time. It shares nothing with the step but
// the generator and the rounding helpers.
void plain_compaction() {
    for (int a = 1; a <= pop.groups; ++a) {
        pop.per_group[a] = 0;
    }
    int j = 0;
    for (int i = 1; i <= pop.population; ++i) {
        if (pop.ages[i] > 0) {
            ++pop.per_group[pop.ages[i]];
            ++j;
            pop.ages[j] = pop.ages[i];
        }
    }
    pop.population = static_cast<std::uint16_t>(j);
}

void plain_thinning() {
    for (int i = 1; i <= pop.population; ++i) {
        if (pop.ages[i] > 0 && sim::uniform_random() < 0.8) {
            pop.ages[i] = 0;
        }
    }
    plain_compaction();
    pop.sample_factor = sim::one_fifth_of(pop.sample_factor);
}

void plain_generation() {
    std::int32_t births = 0;
    const int held = pop.population;
    for (int i = 1; i <= held; ++i) {
        const int a = pop.ages[i];
        if (sim::uniform_random() < pop.death_rate[a]) {
            pop.ages[i] = 0;
            continue;
        }
        if (sim::uniform_random() < pop.birth_rate[a]) {
            ++births;
        }
        pop.ages[i] = static_cast<std::uint8_t>(a + 1);
    }
    plain_compaction();
    while (pop.population + births >= sim::MAX_INDIVIDUALS) {
        plain_thinning();
        births = sim::births_after_thinning(births);
    }
    for (int j = 1; j <= births; ++j) {
        pop.ages[pop.population + j] = 1;
    }
    pop.per_group[1] = births;
    pop.population = static_cast<std::uint16_t>(pop.population + births);
}

class MatchesThePlainAlgorithm : public ::testing::TestWithParam<int> {};

TEST_P(MatchesThePlainAlgorithm, OverSeveralGenerations) {
    // Table sizes around the step's internal blocks, odd and even.
    const int population = GetParam();
    start(population, {0.3, 0.45, 0.6, 0.2, 0.5}, {0.4, 0.7, 0.55, 0.9, 0.3});
    // Spread the start over the groups so that every rate is used.
    for (int i = 1; i <= population; ++i) {
        pop.ages[i] = static_cast<std::uint8_t>(1 + i % 6);
    }
    sim::compact_population();
    const auto start_state = std::make_unique<sim::Population>(pop);

    const FreshRandomStream random;
    std::vector<std::vector<std::uint8_t>> fast;
    for (int t = 0; t < 4; ++t) {
        sim::advance_generation();
        fast.emplace_back(pop.ages + 1, pop.ages + 1 + pop.population);
        ASSERT_TRUE(invariants_hold());
    }
    const double next_fast = sim::uniform_random();

    pop = *start_state;
    sim::reset_random();
    for (int t = 0; t < 4; ++t) {
        plain_generation();
        ASSERT_EQ(std::vector<std::uint8_t>(pop.ages + 1, pop.ages + 1 + pop.population), fast[t])
            << "generation " << t + 1;
    }
    // And both took the same number of draws.
    EXPECT_EQ(sim::uniform_random(), next_fast);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatchesThePlainAlgorithm,
                         ::testing::Values(1, 2, 3, 511, 512, 513, 1023, 1024, 1025, 3001, 12000));

TEST(AdvanceGeneration, NewbornsFollowTheSurvivorsInTableOrder) {
    start(2000, {0.0, 0.5}, {1.0, 0.0});
    sim::advance_generation();  // everyone to group 2, 2000 newborns
    ASSERT_EQ(pop.population, 4000);
    for (int i = 1; i <= 2000; ++i) {
        ASSERT_EQ(pop.ages[i], 2) << i;
    }
    for (int i = 2001; i <= 4000; ++i) {
        ASSERT_EQ(pop.ages[i], 1) << i;
    }
    sim::advance_generation();
    // About half of group 2 survives into group 3; each of group 1 reaches
    // group 2 and bears one newborn.
    EXPECT_EQ(pop.per_group[1], 2000);
    EXPECT_EQ(pop.per_group[2], 2000);
    EXPECT_NEAR(pop.per_group[3], 1000, 150);
    EXPECT_TRUE(invariants_hold());
    // Survivors keep their order: the former group 2 (now 3) come first.
    for (int i = 1; i <= pop.per_group[3]; ++i) {
        ASSERT_EQ(pop.ages[i], 3) << i;
    }
}

TEST(AdvanceGeneration, ATableThatWouldOverflowIsThinnedOnce) {
    ScriptedConsole screen;
    const console::ActiveConsole active(screen);
    screen.move_cursor(1, 1);
    screen.write("frame on the screen");
    screen.keys = {'x'};
    start(49999, {0.0}, {1.0});
    sim::advance_generation();

    // 49,999 survivors and as many newborns: one thinning, to about a fifth.
    ASSERT_EQ(screen.events.size(), 1u);
    const auto& wait = screen.events[0];
    EXPECT_EQ(wait.wait, ScriptedConsole::Wait::kKey);
    EXPECT_EQ(wait.rows[10].substr(64, sim::texts::kOverpopulationNotice.size()),
              sim::texts::kOverpopulationNotice);
    EXPECT_EQ(wait.rows[0].substr(0, 19), "frame on the screen");
    EXPECT_TRUE(screen.keys.empty());

    EXPECT_EQ(pop.per_group[1], sim::births_after_thinning(49999));
    EXPECT_NEAR(pop.per_group[2], 10000, 400);
    EXPECT_EQ(pop.sample_factor, sim::one_fifth_of(1.0));
    EXPECT_TRUE(invariants_hold());
}

TEST(RelieveOverpopulation, TwelveThinningsLeaveTheSampleUsableAndThirteenDoNot) {
    ScriptedConsole screen;
    screen.snapshots = false;
    const console::ActiveConsole active(screen);
    screen.keys.assign(13, ' ');
    start(1000, {0.5}, {0.5});
    for (int k = 1; k <= 13; ++k) {
        sim::relieve_overpopulation();
        EXPECT_EQ(screen.events.size(), static_cast<std::size_t>(k));
        EXPECT_TRUE(invariants_hold());
        if (k == 12) {
            EXPECT_GT(pop.sample_factor, 1e-9);
        }
    }
    EXPECT_LE(pop.sample_factor, 1e-9);
    EXPECT_NEAR(pop.sample_factor, 8.192e-10, 1e-22);
}

// Rates that make the population grow about 1.6-fold a generation, so that
// it reaches the table's capacity again and again.
const std::vector<double> kGrowingDeaths = {0.1, 0.1, 0.2, 0.2, 0.3, 0.3, 0.4, 0.5, 0.6};
const std::vector<double> kGrowingBirths = {0.4, 0.9, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.2};

void start_growing_run() {
    start(3000, kGrowingDeaths, kGrowingBirths);
}

TEST(AdvanceGeneration, InvariantsHoldAfterEveryGenerationOfALongRun) {
    ScriptedConsole screen;
    screen.snapshots = false;
    const console::ActiveConsole active(screen);
    screen.keys.assign(1000, ' ');
    const FreshRandomStream random;
    start_growing_run();
    for (int t = 1; t <= 200; ++t) {
        sim::advance_generation();
        ASSERT_TRUE(invariants_hold()) << "generation " << t;
    }
    // Every thinning waited for its key.
    EXPECT_GT(screen.events.size(), 20u);
    EXPECT_EQ(screen.events.size() + screen.keys.size(), 1000u);
}

TEST(AdvanceGeneration, TheSameParametersGiveTheSameHistory) {
    const auto run = [] {
        ScriptedConsole screen;
        screen.snapshots = false;
        const console::ActiveConsole active(screen);
        screen.keys.assign(1000, ' ');
        const FreshRandomStream random;
        start_growing_run();
        std::vector<std::vector<std::uint8_t>> history;
        for (int t = 1; t <= 60; ++t) {
            sim::advance_generation();
            history.emplace_back(pop.ages + 1, pop.ages + 1 + pop.population);
        }
        return history;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        ASSERT_EQ(first[t], second[t]) << "generation " << t + 1;
    }
}

// What a generation leaves that the next frame and generation read.
struct Snapshot {
    std::vector<std::uint8_t> ages;
    std::vector<std::int32_t> per_group;
    double sample_factor;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    return {{pop.ages + 1, pop.ages + 1 + pop.population},
            {pop.per_group + 1, pop.per_group + 1 + pop.groups},
            pop.sample_factor};
}

struct LongRun {
    const char* name;
    int population;
    std::vector<double> death;
    std::vector<double> birth;
};

void PrintTo(const LongRun& run, std::ostream* os) {
    *os << run.name;
}

class LongRunMatchesThePlainAlgorithm : public ::testing::TestWithParam<LongRun> {};

// Hundreds of generations of populations that fill the table again and
// again: every generation, with its thinnings, leaves the same table, counts
// and sample factor as the plain algorithm, and both take the same draws.
TEST_P(LongRunMatchesThePlainAlgorithm, GenerationByGeneration) {
    const LongRun& run = GetParam();
    constexpr int kGenerations = 300;
    ScriptedConsole screen;
    screen.snapshots = false;
    console::set_active(screen);
    screen.keys.assign(1000, ' ');

    start(run.population, run.death, run.birth);
    const auto start_state = std::make_unique<sim::Population>(pop);
    sim::reset_random();
    std::vector<Snapshot> fast;
    for (int t = 0; t < kGenerations; ++t) {
        sim::advance_generation();
        fast.push_back(snapshot());
    }
    const double next_fast = sim::uniform_random();
    const std::size_t thinnings = screen.events.size();
    ASSERT_GT(thinnings, 20u);

    pop = *start_state;
    sim::reset_random();
    for (int t = 0; t < kGenerations; ++t) {
        plain_generation();
        ASSERT_TRUE(snapshot() == fast[static_cast<std::size_t>(t)]) << "generation " << t + 1;
    }
    EXPECT_EQ(sim::uniform_random(), next_fast);
}

// Fifty groups with deaths that rise with age.
std::vector<double> rising(double from, double to) {
    std::vector<double> rates;
    for (int a = 1; a < sim::MAX_GROUPS; ++a) {
        rates.push_back(from + (to - from) * (a - 1) / (sim::MAX_GROUPS - 2));
    }
    return rates;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LongRunMatchesThePlainAlgorithm,
    ::testing::Values(LongRun{"ten groups", 3000, kGrowingDeaths, kGrowingBirths},
                      LongRun{"three groups from one", 1, {0.05, 0.05}, {0.97, 0.97}},
                      LongRun{"fifty groups", 20000, rising(0.02, 0.3), rising(0.6, 0.05)}));

}  // namespace
