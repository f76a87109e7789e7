// The matrix analysis against cases worked by hand, and the model's mean
// counts against the matrix's projection.
#include "apps/headless/leslie_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/editions.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_run.h"
#include "sim/population.h"

namespace {

using apps::GenerationTime;

struct HandCase {
    std::string name;
    // Rates of groups 1..K-1; the last group has death 1 and birth 0.
    std::vector<double> death;
    std::vector<double> birth;
    double lambda;
    double r0;
    GenerationTime kind;
    double generation_time;
    int period;
    std::vector<double> stable_age;
    std::vector<double> reproductive_value;
};

apps::LeslieMatrix matrix_of(std::vector<double> death, std::vector<double> birth) {
    death.push_back(1);
    birth.push_back(0);
    return apps::leslie_matrix(death.data(), birth.data(), death.size());
}

class HandWorked : public testing::TestWithParam<HandCase> {};

TEST_P(HandWorked, FiguresAsWorkedByHand) {
    const HandCase& c = GetParam();
    const apps::LeslieMatrix matrix = matrix_of(c.death, c.birth);
    const apps::LeslieAnalysis a = apps::analyse(matrix);
    constexpr double kTight = 1e-12;
    EXPECT_NEAR(a.lambda, c.lambda, kTight);
    EXPECT_NEAR(a.r0, c.r0, kTight);
    EXPECT_EQ(a.generation_time_kind, c.kind);
    EXPECT_NEAR(a.generation_time, c.generation_time, 1e-9);
    EXPECT_NEAR(a.r, std::log(c.lambda), 1e-12);
    EXPECT_EQ(a.period, c.period);
    ASSERT_EQ(a.stable_age.size(), c.stable_age.size());
    ASSERT_EQ(a.reproductive_value.size(), c.reproductive_value.size());
    for (std::size_t i = 0; i < c.stable_age.size(); ++i) {
        EXPECT_NEAR(a.stable_age[i], c.stable_age[i], kTight) << "group " << i + 1;
        EXPECT_NEAR(a.reproductive_value[i], c.reproductive_value[i], kTight) << "group " << i + 1;
    }
    // Right and left eigenvectors: one generation of the stable structure is
    // lambda times it, and so is the reproductive value carried back.
    const std::vector<double> next = apps::project(matrix, a.stable_age);
    for (std::size_t i = 0; i < next.size(); ++i) {
        EXPECT_NEAR(next[i], a.lambda * a.stable_age[i], kTight) << "group " << i + 1;
        const double carried =
            matrix.fertility[i] * a.reproductive_value[0] +
            (i + 1 < next.size() ? matrix.survival[i] * a.reproductive_value[i + 1] : 0);
        EXPECT_NEAR(carried, a.lambda * a.reproductive_value[i], kTight) << "group " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HandWorked,
                         testing::Values(
                             // s1 = 0.8, f1 = 0.4: lambda = f1; w2 = s1 / lambda = 2 w1.
                             HandCase{"TwoGroups",
                                      {0.2},
                                      {0.5},
                                      0.4,
                                      0.4,
                                      GenerationTime::kRatio,
                                      1.0,
                                      1,
                                      {1.0 / 3, 2.0 / 3},
                                      {1, 0}},
                             // phi = (0.3, 0.1): lambda^2 = 0.3 lambda + 0.1, so lambda = 0.5;
                             // w = (1, 2, 2) / 5; v2 = 0.1 / 0.5, v1 = (0.3 + v2) / 0.5 = 1.
                             HandCase{"ThreeGroups",
                                      {0, 0.5},
                                      {0.3, 0.2},
                                      0.5,
                                      0.4,
                                      GenerationTime::kRatio,
                                      std::log(0.4) / std::log(0.5),
                                      1,
                                      {0.2, 0.4, 0.4},
                                      {1, 0.2, 0}},
                             // phi = (0.5, 0.5): lambda = 1 = R0, and the generation time is the
                             // mean age of the parents, 1 x 0.5 + 2 x 0.5.
                             HandCase{"ThreeGroupsWithoutGrowth",
                                      {0, 0.5},
                                      {0.5, 1},
                                      1.0,
                                      1.0,
                                      GenerationTime::kMeanAgeOfParents,
                                      1.5,
                                      1,
                                      {0.4, 0.4, 0.2},
                                      {1, 0.5, 0}},
                             // Newborns only at age 2: phi = (0, 0.64), lambda = 0.8, period 2.
                             // A power iteration from one group never settles here.
                             HandCase{"Imprimitive",
                                      {0.36, 0},
                                      {0, 1},
                                      0.8,
                                      0.64,
                                      GenerationTime::kRatio,
                                      2.0,
                                      2,
                                      {1 / 2.8, 0.8 / 2.8, 1 / 2.8},
                                      {1, 1.25, 0}},
                             // Groups 2 to 4 bear nothing: reducible, lambda = f1 = 0.5, and the
                             // later groups still have their stable shares.
                             HandCase{"PostReproductiveGroups",
                                      {0.5, 0.2, 0.2},
                                      {1, 0, 0},
                                      0.5,
                                      0.5,
                                      GenerationTime::kRatio,
                                      1.0,
                                      1,
                                      {1 / 6.16, 1 / 6.16, 1.6 / 6.16, 2.56 / 6.16},
                                      {1, 0, 0, 0}}),
                         [](const testing::TestParamInfo<HandCase>& info) {
                             return info.param.name;
                         });

TEST(LeslieMatrix, RatesActAsTheirNearestBound) {
    const std::vector<double> death = {-0.5, 1.5, 0.25, 1};
    const std::vector<double> birth = {2, 0.5, -1, 0};
    const apps::LeslieMatrix m = apps::leslie_matrix(death.data(), birth.data(), 4);
    EXPECT_EQ(m.survival, (std::vector<double>{1, 0, 0.75, 0}));
    EXPECT_EQ(m.fertility, (std::vector<double>{1, 0, 0, 0}));
}

TEST(LeslieMatrix, WithoutNewbornsNothingIsDefinedButR0) {
    const apps::LeslieAnalysis a = apps::analyse(matrix_of({0.1, 0.1}, {0, 0}));
    EXPECT_EQ(a.lambda, 0);
    EXPECT_EQ(a.r0, 0);
    EXPECT_TRUE(std::isinf(a.r) && a.r < 0);
    EXPECT_EQ(a.generation_time_kind, GenerationTime::kUndefined);
    EXPECT_TRUE(std::isnan(a.generation_time));
    EXPECT_TRUE(a.stable_age.empty());
    EXPECT_TRUE(a.reproductive_value.empty());
}

TEST(LeslieMatrix, ProjectionFromTheStartSettlesToLambdaAndTheStableShares) {
    const apps::LeslieMatrix m = matrix_of({0, 0.5}, {0.3, 0.2});
    // One generation from 10 in group 1: 3 newborns and 10 survivors.
    EXPECT_EQ(apps::project(m, {10, 0, 0}), (std::vector<double>{3, 10, 0}));
    const apps::Projection early = apps::project_from_start(m, 10, 1, 1);
    EXPECT_DOUBLE_EQ(early.growth, 1.3);
    const apps::Projection late = apps::project_from_start(m, 10, 200, 10);
    EXPECT_NEAR(late.growth, 0.5, 1e-12);
    EXPECT_NEAR(late.age_share[0], 0.2, 1e-12);
    EXPECT_NEAR(late.age_share[2], 0.4, 1e-12);
    EXPECT_TRUE(std::isnan(apps::project_from_start(m, 0, 5, 2).growth));
}

class AnnotatedParameters : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(parameters.read("popsim", std::string(POPSIM_FIXTURES) + "/annotated.txt",
                                  apps::popsim_edition()),
                  0);
        matrix =
            apps::leslie_matrix(sim::pop.death_rate + 1, sim::pop.birth_rate + 1, sim::pop.groups);
    }
    apps::HeadlessParameters parameters;
    apps::LeslieMatrix matrix;
};

TEST_F(AnnotatedParameters, GrowsByTheFigureWorkedOut) {
    const apps::LeslieAnalysis a = apps::analyse(matrix);
    // phi = (0, 0.342, 0.406125, 0.2193075, 0.05117175).
    EXPECT_NEAR(a.r0, 1.01860425, 1e-12);
    EXPECT_NEAR(a.lambda, 1.00621, 5e-6);
    EXPECT_NEAR(a.generation_time, std::log(a.r0) / std::log(a.lambda), 1e-12);
}

// The mean head counts of independent replicates, seeded one after another
// as a batch run seeds them, follow the projection: a fault in the matrix
// (a rate not clamped, survival and fertility mixed up, a group shifted)
// or in the replicates' seeding moves them by many standard errors.
TEST_F(AnnotatedParameters, MeanCountsOfReplicatesFollowTheProjection) {
    constexpr int kReplicates = 2000;
    constexpr int kGenerations = 20;
    const std::size_t groups = matrix.groups();
    std::vector<std::vector<double>> sum(kGenerations + 1, std::vector<double>(groups));
    std::vector<std::vector<double>> sum_of_squares = sum;
    for (int r = 0; r < kReplicates; ++r) {
        apps::run_replicate(parameters.starting_population(), static_cast<std::uint32_t>(r),
                            kGenerations, [&](const sim::Population& pop) {
                                ASSERT_EQ(pop.sample_factor, 1);
                                for (std::size_t a = 0; a < groups; ++a) {
                                    const double n = pop.per_group[a + 1];
                                    sum[pop.generation][a] += n;
                                    sum_of_squares[pop.generation][a] += n * n;
                                }
                            });
    }
    std::vector<double> expected(groups, 0.0);
    expected[0] = parameters.starting_population();
    for (int t = 1; t <= kGenerations; ++t) {
        expected = apps::project(matrix, expected);
        for (std::size_t a = 0; a < groups; ++a) {
            const double mean = sum[t][a] / kReplicates;
            const double variance =
                (sum_of_squares[t][a] - kReplicates * mean * mean) / (kReplicates - 1);
            const double standard_error = std::sqrt(std::fmax(variance, 0.0) / kReplicates);
            EXPECT_LE(std::fabs(mean - expected[a]), 5 * standard_error + 1e-9)
                << "generation " << t << ", group " << a + 1 << ": mean " << mean << ", expected "
                << expected[a];
        }
    }
}

}  // namespace
