// SPDX-License-Identifier: MIT
// The mean head counts of many independent runs follow the expectation of the
// Leslie matrix built from the rates: a fault in the ageing, the draw order or
// the births moves them by many standard errors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "sim/generation.h"
#include "sim/population.h"

namespace {

using sim::pop;

constexpr int kGroups = 4;
constexpr std::array<double, kGroups + 1> kDeath = {0, 0.2, 0.3, 0.5, 1};
constexpr std::array<double, kGroups + 1> kBirth = {0, 0.3, 0.8, 0.6, 0};
constexpr int kStart = 500;
constexpr int kGenerations = 8;
constexpr int kReplicates = 2000;

using Counts = std::array<double, kGroups + 1>;

// One generation of the expectation: newborns from the survivors of every
// group, and the survivors moved up a group.
Counts leslie_step(const Counts& n) {
    Counts next{};
    for (int a = 1; a <= kGroups; ++a) {
        const double survivors = (1 - kDeath[a]) * n[a];
        next[1] += kBirth[a] * survivors;
        if (a < kGroups) {
            next[a + 1] = survivors;
        }
    }
    return next;
}

TEST(LeslieExpectation, MeanHeadCountsFollowTheMatrix) {
    std::array<Counts, kGenerations + 1> sum{};
    std::array<Counts, kGenerations + 1> sum_of_squares{};

    // The replicates continue one random stream and so are independent.
    for (int r = 0; r < kReplicates; ++r) {
        sim::reset_population();
        pop.population = kStart;
        pop.groups = kGroups;
        for (int a = 1; a <= kGroups; ++a) {
            pop.death_rate[a] = kDeath[a];
            pop.birth_rate[a] = kBirth[a];
        }
        sim::start_run();
        for (int t = 1; t <= kGenerations; ++t) {
            sim::advance_generation();
            ASSERT_LT(pop.population, sim::MAX_INDIVIDUALS);
            for (int a = 1; a <= kGroups; ++a) {
                const double n = pop.per_group[a];
                sum[t][a] += n;
                sum_of_squares[t][a] += n * n;
            }
        }
    }

    Counts expected{};
    expected[1] = kStart;
    for (int t = 1; t <= kGenerations; ++t) {
        expected = leslie_step(expected);
        for (int a = 1; a <= kGroups; ++a) {
            const double mean = sum[t][a] / kReplicates;
            const double variance =
                (sum_of_squares[t][a] - kReplicates * mean * mean) / (kReplicates - 1);
            const double standard_error = std::sqrt(std::fmax(variance, 0.0) / kReplicates);
            EXPECT_LE(std::fabs(mean - expected[a]), 5 * standard_error + 1e-9L)
                << "generation " << t << ", group " << a << ": mean " << static_cast<double>(mean)
                << ", expected " << static_cast<double>(expected[a]) << ", standard error "
                << static_cast<double>(standard_error);
        }
    }
}

}  // namespace
