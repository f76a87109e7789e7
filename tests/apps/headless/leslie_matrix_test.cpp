// SPDX-License-Identifier: MIT
// The matrix analysis against cases worked by hand, and the model's mean
// counts against the matrix's projection.
#include "apps/headless/leslie_matrix.h"

#include <gtest/gtest.h>

#include <numeric>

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

// The other eigenvalues, from closed forms: the characteristic equation of
// a Leslie matrix is lambda^K = sum phi[a] lambda^(K-1-a), phi[a] the
// newborns per newborn at age a + 1.
struct SpectrumCase {
    std::string name;
    apps::LeslieMatrix matrix;  // survival, fertility
    double lambda;
    double second_modulus;
    double damping_ratio;
    int period;
};

// Survival 1 throughout, so that phi is the fertilities: 50 groups whose
// quotient polynomial z^49 + r z^48 + ... + r^49 has its roots at r times
// the 50th roots of unity but 1, all of one modulus.
apps::LeslieMatrix geometric_tail(double r) {
    constexpr int kGroups = 50;
    apps::LeslieMatrix m{std::vector<double>(kGroups, 1.0), std::vector<double>(kGroups)};
    for (int a = 0; a + 1 < kGroups; ++a) {
        m.fertility[static_cast<std::size_t>(a)] = std::pow(r, a) * (1 - r);
    }
    m.fertility.back() = std::pow(r, kGroups - 1);
    return m;
}

const double kRoot145 = std::sqrt(1.45);

const SpectrumCase kSpectrumCases[] = {
    // lambda^2 = 0.5 lambda + 0.3: (0.5 +- sqrt 1.45) / 2, lambda < 1.
    {"TwoByTwoDeclining",
     {{0.5, 0}, {0.5, 0.6}},
     (0.5 + kRoot145) / 2,
     (kRoot145 - 0.5) / 2,
     (0.5 + kRoot145) / (kRoot145 - 0.5),
     1},
    // lambda^2 = lambda + 0.75: 1.5 and -0.5, lambda > 1.
    {"TwoByTwoGrowing", {{0.75, 0}, {1, 1}}, 1.5, 0.5, 3, 1},
    // lambda^2 = 0.3 lambda + 0.1 beside a 0: 0.5 and -0.2.
    {"ThreeByThree", {{1, 0.5, 0}, {0.3, 0.1, 0}}, 0.5, 0.2, 2.5, 1},
    // (z - 1)(z^2 + 0.5 z + 0.25): a complex pair of modulus 0.5.
    {"ComplexPair", {{1, 1, 1, 0}, {0.5, 0.25, 0.25, 0}}, 1, 0.5, 2, 1},
    // Newborns at age 2 only: +-0.8.
    {"PeriodTwo", {{0.64, 0, 0}, {0, 1, 0}}, 0.8, 0.8, 1, 2},
    // lambda^3 = 8: 2 times the cube roots of unity.
    {"PeriodThreeGrowing", {{1, 1, 1, 0}, {0, 0, 8, 0}}, 2, 2, 1, 3},
    // Newborns at ages 2 and 4: lambda^4 = 0.5 lambda^2 + 0.5, so +-1 and
    // +-sqrt(0.5) i; still periodic.
    {"PeriodTwoOfTwoAges", {{1, 1, 1, 1, 0}, {0, 0.5, 0, 0.5, 0}}, 1, 1, 1, 2},
    // Newborns at age 1 only: every other eigenvalue is 0.
    {"OnlyTheFirstGroupBears", {{0.5, 0.5, 0}, {0.4, 0, 0}}, 0.4, 0, INFINITY, 1},
    {"OneGroup", {{0.5}, {1.25}}, 1.25, 0, INFINITY, 1},
    {"FiftyGroupsOnACircle", geometric_tail(0.9), 1, 0.9, 1 / 0.9, 1},
};

class Spectrum : public testing::TestWithParam<SpectrumCase> {};

TEST_P(Spectrum, DampingRatioFromTheOtherEigenvalues) {
    const SpectrumCase& c = GetParam();
    const apps::LeslieAnalysis a = apps::analyse(c.matrix);
    EXPECT_NEAR(a.lambda, c.lambda, 1e-12);
    EXPECT_EQ(a.period, c.period);
    EXPECT_NEAR(a.second_modulus, c.second_modulus, 1e-10);
    if (std::isinf(c.damping_ratio)) {
        EXPECT_TRUE(std::isinf(a.damping_ratio) && a.damping_ratio > 0) << a.damping_ratio;
    } else if (c.period > 1) {
        EXPECT_EQ(a.damping_ratio, 1);
    } else {
        EXPECT_NEAR(a.damping_ratio, c.damping_ratio, 1e-10);
    }
}

// The sensitivities against lambda's own answer to a small change of each
// entry (a central difference), and the elasticities summing to 1.
TEST_P(Spectrum, SensitivitiesAreTheDerivativesOfLambda) {
    const SpectrumCase& c = GetParam();
    const apps::LeslieAnalysis a = apps::analyse(c.matrix);
    double elasticities = 0;
    std::size_t entries = 0;
    for (std::size_t j = 0; j < c.matrix.groups(); ++j) {
        entries +=
            (c.matrix.fertility[j] > 0) + (j + 1 < c.matrix.groups() && c.matrix.survival[j] > 0);
    }
    ASSERT_EQ(a.sensitivities.size(), entries);
    constexpr double kStep = 1e-6;
    for (const apps::EntrySensitivity& e : a.sensitivities) {
        SCOPED_TRACE("a(" + std::to_string(e.row) + "," + std::to_string(e.column) + ")");
        const auto column = static_cast<std::size_t>(e.column - 1);
        ASSERT_TRUE(e.row == 1 || e.row == e.column + 1);
        const auto changed = [&](double by) {
            apps::LeslieMatrix m = c.matrix;
            (e.row == 1 ? m.fertility : m.survival)[column] += by;
            return apps::analyse(m).lambda;
        };
        EXPECT_EQ(e.value, (e.row == 1 ? c.matrix.fertility : c.matrix.survival)[column]);
        EXPECT_NEAR(e.sensitivity, (changed(kStep) - changed(-kStep)) / (2 * kStep), 1e-7);
        EXPECT_NEAR(e.elasticity, e.value / a.lambda * e.sensitivity, 1e-15);
        elasticities += e.elasticity;
    }
    EXPECT_NEAR(elasticities, 1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spectrum, testing::ValuesIn(kSpectrumCases),
                         [](const testing::TestParamInfo<SpectrumCase>& info) {
                             return info.param.name;
                         });

// A 2 x 2 matrix worked by hand: w = (lambda, s1) and v = (lambda, f2), so
// s_ij = v_i w_j / (lambda^2 + f2 s1).
TEST(LeslieMatrix, SensitivitiesOfATwoByTwoMatrixByHand) {
    struct Case {
        double f1, f2, s1;
    };
    for (const Case c :
         {Case{0.5, 0.6, 0.5}, Case{1, 1, 0.75}, Case{0, 2, 0.5}, Case{0.2, 0.1, 1}}) {
        const apps::LeslieAnalysis a = apps::analyse({{c.s1, 0.3}, {c.f1, c.f2}});
        const double lambda = (c.f1 + std::sqrt(c.f1 * c.f1 + 4 * c.s1 * c.f2)) / 2;
        const double product = lambda * lambda + c.f2 * c.s1;
        std::vector<apps::EntrySensitivity> expected;
        if (c.f1 > 0) {
            expected.push_back({1, 1, c.f1, lambda * lambda / product, 0});
        }
        expected.push_back({1, 2, c.f2, lambda * c.s1 / product, 0});
        expected.push_back({2, 1, c.s1, c.f2 * lambda / product, 0});
        ASSERT_EQ(a.sensitivities.size(), expected.size()) << c.f1;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(a.sensitivities[i].row, expected[i].row);
            EXPECT_EQ(a.sensitivities[i].column, expected[i].column);
            EXPECT_NEAR(a.sensitivities[i].sensitivity, expected[i].sensitivity, 1e-14);
            EXPECT_NEAR(a.sensitivities[i].elasticity,
                        expected[i].value / lambda * expected[i].sensitivity, 1e-14);
        }
    }
}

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
    EXPECT_TRUE(std::isnan(a.damping_ratio));
    EXPECT_TRUE(a.stable_age.empty());
    // The two survivals are still entries of the matrix, of undefined effect.
    ASSERT_EQ(a.sensitivities.size(), 2u);
    EXPECT_TRUE(std::isnan(a.sensitivities[0].sensitivity));
    EXPECT_TRUE(std::isnan(a.sensitivities[1].elasticity));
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

// The projection step by step with nothing skipped, to hold the one that
// skips the cycles of its counts against.
apps::Projection projected_step_by_step(const apps::LeslieMatrix& m, double start, std::int32_t at,
                                        std::int32_t window) {
    std::vector<double> counts(m.groups(), 0.0);
    counts[0] = start;
    double log_growth = 0;
    bool known = start > 0;
    for (std::int32_t t = 1; t <= at; ++t) {
        const double before = std::accumulate(counts.begin(), counts.end(), 0.0);
        counts = apps::project(m, counts);
        const double after = std::accumulate(counts.begin(), counts.end(), 0.0);
        if (t > at - window) {
            known = known && before > 0;
            log_growth += before > 0 ? std::log(after / before) : 0;
        }
        for (double& n : counts) {
            n = after > 0 ? n / after : n;
        }
    }
    apps::Projection p;
    p.growth = known ? std::exp(log_growth / window) : std::nan("");
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    for (const double n : counts) {
        p.age_share.push_back(total > 0 ? n / total : std::nan(""));
    }
    return p;
}

struct LongCase {
    std::vector<double> death, birth;
};

class LongProjection : public testing::TestWithParam<LongCase> {};

// Skipping whole cycles changes no bit, at any length and parity.
TEST_P(LongProjection, SameBitsAsStepByStep) {
    const apps::LeslieMatrix m = matrix_of(GetParam().death, GetParam().birth);
    for (const std::int32_t at : {1, 2, 9, 10, 11, 200, 4999, 5000}) {
        const apps::Projection skipped = apps::project_from_start(m, 40, at, std::min(at, 10));
        const apps::Projection plain = projected_step_by_step(m, 40, at, std::min(at, 10));
        EXPECT_TRUE(skipped.growth == plain.growth ||
                    (std::isnan(skipped.growth) && std::isnan(plain.growth)))
            << at;
        for (std::size_t a = 0; a < plain.age_share.size(); ++a) {
            EXPECT_TRUE(skipped.age_share[a] == plain.age_share[a] ||
                        (std::isnan(skipped.age_share[a]) && std::isnan(plain.age_share[a])))
                << at << " " << a;
        }
    }
}

// To the last generation there is: it ends, settled where the plain
// projection settles, on the same phase of a periodic matrix (2^31 - 1 and
// 4999 are both odd).
TEST_P(LongProjection, EndsAtTheLastGeneration) {
    const apps::LeslieMatrix m = matrix_of(GetParam().death, GetParam().birth);
    const apps::Projection last = apps::project_from_start(m, 40, 2147483647, 10);
    const apps::Projection settled = projected_step_by_step(m, 40, 4999, 10);
    EXPECT_TRUE(last.growth == settled.growth ||
                (std::isnan(last.growth) && std::isnan(settled.growth)));
    for (std::size_t a = 0; a < settled.age_share.size(); ++a) {
        EXPECT_TRUE(last.age_share[a] == settled.age_share[a] ||
                    (std::isnan(last.age_share[a]) && std::isnan(settled.age_share[a])))
            << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongProjection,
                         testing::Values(
                             // Declining, growing, periodic (newborns at age 2 only, and at 2 and
                             // 4), and nobody ever born, where the expectation is 0 after 3.
                             LongCase{{0.3, 0.3, 0.3}, {0.1, 0.1, 0.1}},
                             LongCase{{0, 0.5}, {0.3, 0.2}}, LongCase{{0.1, 0.1, 0.1}, {0, 0.9, 0}},
                             LongCase{{0.2, 0.2, 0.2, 0.2, 0.2}, {0, 0.5, 0, 0.7, 0}},
                             LongCase{{0.5, 0.5, 0.5}, {0, 0, 0}}));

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
