// SPDX-License-Identifier: MIT
// The generation step with every draw chosen by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "sim/generation.h"
#include "sim/model_arithmetic.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/texts.h"
#include "tests/sim/scripted_random.h"
#include "tests/support/scripted_console.h"

namespace {

using sim::pop;
using testing_support::ScriptedConsole;

// Scripts the random draws behind the generation step, so that the deaths, births and thinnings
// can be worked out by hand. A test that draws fills the shared pop, restarts the draw numbering,
// installs a source that maps a draw's number to its value, then runs one step and compares table,
// counts and draws taken. Tests that reach a thinning also need an active ScriptedConsole with a
// key queued for each wait. The list form here answers -1.0 past its end, which is below any rate
// of zero or more.
void use_draws(std::vector<double> values) {
    sim::reset_random();
    scripted_random::source = [values = std::move(values)](long n) {
        return n < static_cast<long>(values.size()) ? values[static_cast<std::size_t>(n)] : -1.0;
    };
}

TEST(DrawOrder, ADeathTakesOneDrawAndASurvivorTwo) {
    sim::reset_population();
    pop.groups = 3;
    pop.death_rate[1] = 0.5;
    pop.birth_rate[1] = 0.5;
    pop.death_rate[2] = 0.5;
    pop.birth_rate[2] = 0.5;
    pop.death_rate[3] = 1;
    pop.birth_rate[3] = 0;
    pop.population = 4;
    const std::uint8_t ages[] = {1, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        pop.ages[i + 1] = ages[i];
    }
    // The counts are set by hand to match the mixed table, because start_run would put everyone in
    // group 1.
    pop.per_group[1] = 2;
    pop.per_group[2] = 1;
    pop.per_group[3] = 1;

    use_draws({
        0.7, 0.2,  // group 1 survives and bears a newborn
        0.3,       // group 2 dies: no second draw
        0.5, 0.5,  // group 1 survives a draw equal to its rate, and bears nobody
        0.99,      // the last group always dies
    });
    // Individuals 1 and 3 move up to group 2 and close over the dead, and the one newborn goes
    // behind them: 2, 2, 1.
    sim::advance_generation();

    EXPECT_EQ(scripted_random::draws, 6);
    ASSERT_EQ(pop.population, 3);
    EXPECT_EQ(pop.ages[1], 2);
    EXPECT_EQ(pop.ages[2], 2);
    EXPECT_EQ(pop.ages[3], 1);
    EXPECT_EQ(pop.per_group[1], 1);
    EXPECT_EQ(pop.per_group[2], 2);
    EXPECT_EQ(pop.per_group[3], 0);
}

TEST(CompactPopulation, KeepsTheOrderAndRecounts) {
    sim::reset_population();
    pop.groups = 3;
    // Stale counts show that the recount starts from zero: group 1 must end at 0 and group 3 at 1,
    // not 100.
    pop.per_group[1] = 99;
    pop.per_group[3] = 99;
    pop.population = 6;
    // A 0 marks an individual already removed; the zeros cover a single gap and two in a row.
    const std::uint8_t ages[] = {2, 0, 3, 0, 0, 2};
    for (int i = 0; i < 6; ++i) {
        pop.ages[i + 1] = ages[i];
    }
    sim::compact_population();
    ASSERT_EQ(pop.population, 3);
    EXPECT_EQ(pop.ages[1], 2);
    EXPECT_EQ(pop.ages[2], 3);
    EXPECT_EQ(pop.ages[3], 2);
    EXPECT_EQ(pop.per_group[1], 0);
    EXPECT_EQ(pop.per_group[2], 2);
    EXPECT_EQ(pop.per_group[3], 1);
}

TEST(RelieveOverpopulation, RemovesThoseWhoseDrawFallsBelowFourFifths) {
    ScriptedConsole screen;
    const console::ActiveConsole active(screen);
    screen.keys = {'k'};
    sim::reset_population();
    pop.groups = 2;
    pop.population = 5;
    const std::uint8_t ages[] = {2, 1, 2, 2, 1};
    for (int i = 0; i < 5; ++i) {
        pop.ages[i + 1] = ages[i];
    }
    pop.sample_factor = 1;
    // The comparison is strict: 0.79 removes the first individual, while 0.8 itself spares the
    // second.
    use_draws({0.79, 0.8, 0.1, 0.95, 0.0});
    sim::relieve_overpopulation();

    EXPECT_EQ(scripted_random::draws, 5);
    ASSERT_EQ(pop.population, 2);
    EXPECT_EQ(pop.ages[1], 1);  // the second individual
    EXPECT_EQ(pop.ages[2], 2);  // the fourth
    EXPECT_EQ(pop.per_group[1], 1);
    EXPECT_EQ(pop.per_group[2], 1);
    EXPECT_EQ(pop.sample_factor, sim::one_fifth_of(1.0));
    ASSERT_EQ(screen.events.size(), 1u);
}

TEST(AdvanceGeneration, ThinningRepeatsWhileTheTableWouldStillOverflow) {
    ScriptedConsole screen;
    const console::ActiveConsole active(screen);
    screen.keys = {'a', 'b', 'c'};
    sim::reset_population();
    pop.population = 49999;
    pop.groups = 2;
    pop.death_rate[1] = 0;
    pop.birth_rate[1] = 1;
    pop.death_rate[2] = 1;
    // start_run places pop.population individuals in group 1 and resets the sample factor to 1, so
    // the head count must be set before it.
    sim::start_run();

    // Everyone survives and bears; the first thinning removes nobody, the
    // second all but the last 9,999.
    constexpr long kStep = 2L * 49999;
    // Each of the 49,999 takes a death and a birth draw, so the first thinning covers draws 99,998
    // to 149,996.
    constexpr long kFirstThinning = kStep + 49999;
    sim::reset_random();
    scripted_random::source = [](long n) {
        if (n < kStep) {
            return 0.5;
        }
        if (n < kFirstThinning) {
            return 0.9;
        }
        // The first 40,000 draws of the second thinning remove their individuals and the other
        // 9,999 keep theirs. After the first, 49,999 + 10,000 is still over the capacity; now
        // 9,999 + 2,000 fits.
        return n < kFirstThinning + 40000 ? 0.1 : 0.9;
    };
    sim::advance_generation();

    // The notice and a key wait before each thinning.
    ASSERT_EQ(screen.events.size(), 2u);
    for (const auto& wait : screen.events) {
        EXPECT_EQ(wait.wait, ScriptedConsole::Wait::kKey);
        EXPECT_EQ(wait.rows[10].substr(64, sim::texts::kOverpopulationNotice.size()),
                  sim::texts::kOverpopulationNotice);
    }
    // One of the three keys is left over, so there was no third wait.
    EXPECT_EQ(screen.keys.size(), 1u);
    EXPECT_EQ(scripted_random::draws, kFirstThinning + 49999);

    // 49,999 births, scaled by a fifth once per thinning: 10,000, then 2,000.
    EXPECT_EQ(pop.per_group[1], 2000);
    EXPECT_EQ(pop.per_group[2], 9999);
    EXPECT_EQ(pop.population, 11999);
    EXPECT_EQ(pop.sample_factor, sim::one_fifth_of(sim::one_fifth_of(1.0)));
    // Doubles near 0.04 lie about 7e-18 apart, so the tolerance admits no more than a neighbouring
    // value.
    EXPECT_NEAR(pop.sample_factor, 0.04, 1e-17);
    for (int i = 1; i <= 9999; ++i) {
        ASSERT_EQ(pop.ages[i], 2);
    }
    for (int i = 10000; i <= 11999; ++i) {
        ASSERT_EQ(pop.ages[i], 1);
    }
}

TEST(AdvanceGeneration, ExactlyFiftyThousandIsAlreadyTooMany) {
    ScriptedConsole screen;
    const console::ActiveConsole active(screen);
    screen.keys = {' '};
    sim::reset_population();
    pop.population = 25000;
    pop.groups = 2;
    pop.death_rate[1] = 0;
    pop.birth_rate[1] = 1;
    pop.death_rate[2] = 1;
    sim::start_run();
    // Everyone survives and bears: 25,000 + 25,000 reaches the capacity; the
    // thinning then removes every other individual.
    sim::reset_random();
    // Draws 0 to 49,999 belong to the step itself. The thinning starts at the even number 50,000,
    // so the first individual goes, the second stays, and 12,500 remain beside 25,000 / 5
    // newborns.
    scripted_random::source = [](long n) {
        if (n < 50000) {
            return 0.5;
        }
        return n % 2 == 0 ? 0.0 : 0.9;
    };
    sim::advance_generation();
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(pop.per_group[2], 12500);
    EXPECT_EQ(pop.per_group[1], 5000);
    EXPECT_EQ(pop.population, 17500);
}

TEST(AdvanceGeneration, OneShortOfTheCapacityNeedsNoThinning) {
    ScriptedConsole screen;
    const console::ActiveConsole active(screen);
    sim::reset_population();
    pop.population = 25000;
    pop.groups = 3;
    pop.death_rate[1] = 0;
    pop.birth_rate[1] = 0.5;
    pop.death_rate[3] = 1;
    sim::start_run();
    // The very last individual bears nobody: 25,000 + 24,999 fits.
    sim::reset_random();
    // Draw 49,999 is the birth draw of individual 25,000, and 0.75 is not below the rate of 0.5.
    // For the others 0.25 spares them at a death rate of 0 and gives a birth.
    scripted_random::source = [](long n) { return n == 49999 ? 0.75 : 0.25; };
    sim::advance_generation();
    EXPECT_TRUE(screen.events.empty());
    EXPECT_EQ(pop.population, 49999);
    EXPECT_EQ(pop.per_group[1], 24999);
    EXPECT_EQ(pop.per_group[2], 25000);
    // The last newborn sits in the last entry in use, one below the capacity.
    EXPECT_EQ(pop.ages[49999], 1);
}

}  // namespace
