// SPDX-License-Identifier: MIT
// log lambda_s against computations of its own: a long projection through
// dense matrices with another generator, and the small-noise approximation
// from eigenvectors found by power iteration and the exact covariance of the
// matrices' law.
#include "apps/headless/stochastic_growth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Dense = std::vector<std::vector<double>>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A matrix of these fertilities, and survivals of every group but the last.
apps::LeslieMatrix leslie(std::vector<double> fertility, std::vector<double> survival) {
    survival.push_back(0);
    return {survival, fertility};
}

// Rates of groups 1..K-1; the last group has death 1 and birth 0.
apps::LeslieMatrix matrix_of(std::vector<double> death, std::vector<double> birth) {
    death.push_back(1);
    birth.push_back(0);
    return apps::leslie_matrix(death.data(), birth.data(), death.size());
}

Dense dense(const apps::LeslieMatrix& m) {
    const std::size_t k = m.groups();
    Dense a(k, std::vector<double>(k, 0.0));
    for (std::size_t j = 0; j < k; ++j) {
        a[0][j] = m.fertility[j];
        if (j + 1 < k) {
            a[j + 1][j] = m.survival[j];
        }
    }
    return a;
}

// m + sign * d, entry by entry of the Leslie structure.
apps::LeslieMatrix shifted(const apps::LeslieMatrix& m, const apps::LeslieMatrix& d, double sign) {
    apps::LeslieMatrix out = m;
    for (std::size_t j = 0; j < m.groups(); ++j) {
        out.fertility[j] += sign * d.fertility[j];
        out.survival[j] += sign * d.survival[j];
    }
    return out;
}

std::vector<double> times(const Dense& a, const std::vector<double>& x, bool transposed) {
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (std::size_t j = 0; j < x.size(); ++j) {
            y[i] += (transposed ? a[j][i] : a[i][j]) * x[j];
        }
    }
    return y;
}

double sum(const std::vector<double>& x) {
    double s = 0;
    for (const double v : x) {
        s += v;
    }
    return s;
}

// The dominant eigenvalue and the sensitivities v_i w_j / <v, w> of a
// primitive matrix, by power iteration on it and on its transpose.
struct Eigen {
    double lambda = 0;
    Dense sensitivity;
};

Eigen power_iteration(const Dense& a) {
    const std::size_t k = a.size();
    std::vector<double> w(k, 1.0);
    std::vector<double> v(k, 1.0);
    double lambda = 0;
    for (int step = 0; step < 20000; ++step) {
        w = times(a, w, false);
        lambda = sum(w);
        for (double& x : w) {
            x /= lambda;
        }
        v = times(a, v, true);
        const double norm = sum(v);
        for (double& x : v) {
            x /= norm;
        }
    }
    double product = 0;
    for (std::size_t i = 0; i < k; ++i) {
        product += v[i] * w[i];
    }
    Eigen e;
    e.lambda = lambda;
    e.sensitivity.assign(k, std::vector<double>(k, 0.0));
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            e.sensitivity[i][j] = v[i] * w[j] / product;
        }
    }
    return e;
}

// A or B, each with chance 1/2, every year.
struct TwoMatrixCase {
    std::string name;
    apps::LeslieMatrix mean;
    apps::LeslieMatrix half_difference;
};

void PrintTo(const TwoMatrixCase& c, std::ostream* out) {
    *out << c.name;
}

class TwoMatrices : public testing::TestWithParam<TwoMatrixCase> {};

TEST_P(TwoMatrices, BothWaysAgreeWithIndependentComputations) {
    const TwoMatrixCase& c = GetParam();
    const apps::LeslieMatrix a = shifted(c.mean, c.half_difference, +1);
    const apps::LeslieMatrix b = shifted(c.mean, c.half_difference, -1);
    const apps::YearMatrixDraw draw = [&](apps::ForceStream& stream, apps::LeslieMatrix& m) {
        m = (stream.next() & 1) != 0 ? a : b;
    };
    apps::ForceStream stream;
    stream.reset(7);
    // The default years: 100,000, for intervals narrow enough to tell faults.
    const apps::StochasticGrowth mine = apps::stochastic_growth(c.mean, draw, stream);

    // The same process, a million years long, through dense products, a
    // log per year and a generator of its own.
    const Dense da = dense(a);
    const Dense db = dense(b);
    std::mt19937_64 generator(12345);
    std::vector<double> x(da.size(), 1.0);
    double logs = 0;
    constexpr int kBurnIn = 1000;
    constexpr int kYears = 1000000;
    for (int t = 0; t < kBurnIn + kYears; ++t) {
        x = times((generator() >> 63) != 0 ? da : db, x, false);
        const double growth = sum(x);
        for (double& n : x) {
            n /= growth;
        }
        if (t >= kBurnIn) {
            logs += std::log(growth);
        }
    }
    const double simulated = logs / kYears;

    // The approximation from the law itself: the mean matrix is exact, and
    // Cov(a_ij, a_kl) = D_ij D_kl for the half difference D, so tau^2 =
    // (sum S_ij D_ij)^2.
    const Eigen e = power_iteration(dense(c.mean));
    const Dense d = dense(c.half_difference);
    double projected = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        for (std::size_t j = 0; j < d.size(); ++j) {
            projected += e.sensitivity[i][j] * d[i][j];
        }
    }
    const double approximation =
        std::log(e.lambda) - projected * projected / (2 * e.lambda * e.lambda);

    // Mine to within its own interval, widened by the independent
    // simulation's standard error, which is a third of mine or less.
    const auto within = [](double value, const apps::GrowthEstimate& estimate) {
        const double half = (estimate.interval.high - estimate.interval.low) / 2;
        return std::fabs(value - estimate.value) <= 1.5 * half;
    };
    EXPECT_TRUE(within(simulated, mine.simulated))
        << "independent " << simulated << ", mine " << mine.simulated.value << " ("
        << mine.simulated.interval.low << " to " << mine.simulated.interval.high << ")";
    EXPECT_TRUE(within(approximation, mine.approximation))
        << "independent " << approximation << ", mine " << mine.approximation.value << " ("
        << mine.approximation.interval.low << " to " << mine.approximation.interval.high << ")";
    // The intervals are narrower than the correction itself, so that a
    // correction of the wrong size could not pass.
    const double correction = std::log(e.lambda) - approximation;
    EXPECT_LT(mine.approximation.interval.high - mine.approximation.interval.low, correction / 2);
    EXPECT_LT(mine.simulated.interval.high - mine.simulated.interval.low, correction / 2);
    EXPECT_NEAR(mine.tau2, projected * projected, 0.05 * projected * projected);
    EXPECT_EQ(mine.years, 100000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoMatrices,
    testing::Values(
        // Growing, two groups: lambda 1.2.
        TwoMatrixCase{"TwoGroupsGrowing", leslie({0.5, 1.2}, {0.7}), leslie({0.15, 0.3}, {0.1})},
        // Declining, three groups, none born to the first: lambda near 0.75.
        TwoMatrixCase{"ThreeGroupsDeclining", leslie({0, 0.6, 0.5}, {0.6, 0.5}),
                      leslie({0, 0.2, 0.15}, {0.1, 0.1})},
        // A post-reproductive group, whose survival into it varies and adds
        // nothing.
        TwoMatrixCase{"PostReproductiveGroup", leslie({0.3, 0.8, 0}, {0.8, 0.5}),
                      leslie({0.1, 0.2, 0}, {0.1, 0.2})}),
    [](const testing::TestParamInfo<TwoMatrixCase>& info) { return info.param.name; });

// Rates that never vary: the matrix's own lambda, both ways, with intervals
// of no width.
class WithoutVariation : public testing::TestWithParam<apps::LeslieMatrix> {};

TEST_P(WithoutVariation, LogLambdaSIsLogLambda) {
    const apps::LeslieMatrix& mean = GetParam();
    const apps::YearMatrixDraw draw = [&](apps::ForceStream& stream, apps::LeslieMatrix& m) {
        stream.next();
        m = mean;
    };
    apps::ForceStream stream;
    stream.reset(0);
    const apps::StochasticGrowth g = apps::stochastic_growth(mean, draw, stream);
    const double log_lambda = std::log(apps::analyse(mean).lambda);
    EXPECT_NEAR(g.mean_log_lambda, log_lambda, 1e-15);
    EXPECT_NEAR(g.simulated.value, log_lambda, 1e-13);
    EXPECT_NEAR(g.simulated.interval.high - g.simulated.interval.low, 0, 1e-15);
    EXPECT_EQ(g.tau2, 0);
    EXPECT_EQ(g.drawn_lambda, g.mean_lambda);
    EXPECT_EQ(g.approximation.value, g.mean_log_lambda);
    EXPECT_EQ(g.approximation.interval.low, g.approximation.value);
    EXPECT_EQ(g.approximation.interval.high, g.approximation.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutVariation,
                         testing::Values(
                             // The annotated parameter file's rates.
                             matrix_of({0.1, 0.05, 0.05, 0.1, 0.3}, {0, 0.4, 0.5, 0.3, 0.1}),
                             leslie({0.5, 1.2}, {0.7}), leslie({0, 0.6, 0.5}, {0.6, 0.5})));

// As the noise shrinks by halves, the approximation's error shrinks faster
// than the correction it makes, by more than a half each time: the error is
// of a higher order than the correction's second. (Here, for a symmetric law,
// it falls by about a quarter.)
TEST(SmallNoise, TheApproximationApproachesTheSimulation) {
    const apps::LeslieMatrix mean = leslie({0.3, 0.9}, {0.8});
    const apps::LeslieMatrix shape = leslie({0.25, 0.6}, {0.15});
    double last_relative = 0;
    for (const double scale : {0.8, 0.4, 0.2}) {
        apps::LeslieMatrix d = shape;
        for (std::size_t j = 0; j < d.groups(); ++j) {
            d.fertility[j] *= scale;
            d.survival[j] *= scale;
        }
        const apps::LeslieMatrix a = shifted(mean, d, +1);
        const apps::LeslieMatrix b = shifted(mean, d, -1);
        const apps::YearMatrixDraw draw = [&](apps::ForceStream& stream, apps::LeslieMatrix& m) {
            m = (stream.next() & 1) != 0 ? a : b;
        };
        apps::ForceStream stream;
        stream.reset(3);
        apps::GrowthYears years;
        years.batch_years = 10000;
        const apps::StochasticGrowth g = apps::stochastic_growth(mean, draw, stream, years);
        const double correction = g.mean_log_lambda - g.simulated.value;
        const double relative = std::fabs(g.approximation.value - g.simulated.value) / correction;
        std::ostringstream where;
        where << "scale " << scale << ": simulated " << g.simulated.value << ", approximation "
              << g.approximation.value << ", log lambda " << g.mean_log_lambda;
        EXPECT_GT(correction, 0) << where.str();
        if (last_relative > 0) {
            EXPECT_LT(relative, 0.5 * last_relative) << where.str();
        }
        last_relative = relative;
    }
}

// A population whose matrices can take every newborn and survivor away.
TEST(DyingOut, LogLambdaSIsMinusInfinity) {
    const apps::LeslieMatrix mean = leslie({0.3, 0.9}, {0.8});
    const apps::LeslieMatrix none = leslie({0, 0}, {0});
    const apps::YearMatrixDraw draw = [&](apps::ForceStream& stream, apps::LeslieMatrix& m) {
        m = (stream.next() & 7) == 0 ? none : mean;
    };
    apps::ForceStream stream;
    stream.reset(1);
    const apps::StochasticGrowth g = apps::stochastic_growth(mean, draw, stream);
    EXPECT_EQ(g.simulated.value, -kInfinity);
    EXPECT_EQ(g.simulated.interval.low, -kInfinity);
    EXPECT_TRUE(std::isfinite(g.approximation.value));
}

// Every line fits 80 columns, with the widest figures there are.
TEST(StochasticGrowthText, LinesFitEightyColumns) {
    apps::StochasticGrowth g;
    g.years = 100000;
    g.burn_in = 1000;
    g.batch_years = 5000;
    g.mean_lambda = 0.98765;
    g.mean_log_lambda = -0.01243;
    g.simulated = {-0.12345, {-0.23456, -0.01234}};
    g.approximation = {-kInfinity, {-kInfinity, -kInfinity}};
    const std::string text = apps::stochastic_growth_text(g);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        ++count;
    }
    EXPECT_EQ(count, 6);
    EXPECT_NE(text.find("simulated from the matrices drawn            -0.12345   -0.23456 to "
                        "-0.01234\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("approximation          -inf   -inf to -inf\n"), std::string::npos) << text;
    EXPECT_NE(text.find("the mean matrix           -0.01243   lambda 0.98765\n"), std::string::npos)
        << text;
}

}  // namespace
