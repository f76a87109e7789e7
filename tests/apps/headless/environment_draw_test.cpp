// SPDX-License-Identifier: MIT
// A year's drawn rates: their distributions against the means and deviations
// asked for, with tolerances from the number of years drawn; the correlation
// of a year's deaths and births; the groups that keep their rates; and the
// bits of a long run against a checked-in digest, the same on every platform.
#include "apps/headless/environment_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/digest.h"

namespace {

using apps::Environment;
using Distribution = Environment::BirthDistribution;

// The rates of groups 1..K-1, from index 1 as the population holds them.
struct Rates {
    std::vector<double> death;
    std::vector<double> birth;
    int groups() const { return static_cast<int>(death.size()); }
};

Rates means(std::vector<double> death, std::vector<double> birth) {
    death.insert(death.begin(), 0.0);
    birth.insert(birth.begin(), 0.0);
    return {death, birth};
}

Environment environment(std::vector<double> death_sd, std::vector<double> birth_sd,
                        Distribution distribution, double correlation) {
    Environment e;
    e.death_sd = std::move(death_sd);
    e.birth_sd = std::move(birth_sd);
    e.birth_distribution = distribution;
    e.correlation = correlation;
    return e;
}

// `years` years drawn from the stream of replicate `seed`.
std::vector<Rates> draw_years(const Environment& e, const Rates& mean, int years,
                              std::uint32_t seed) {
    apps::ForceStream stream;
    stream.reset(seed);
    std::vector<Rates> drawn(static_cast<std::size_t>(years), mean);
    for (Rates& year : drawn) {
        apps::draw_year_rates(e, mean.death.data(), mean.birth.data(), mean.groups(), stream,
                              year.death.data(), year.birth.data());
    }
    return drawn;
}

// A sample's mean and variance, and the standard errors of both, the
// variance's from the sample's fourth central moment.
struct Moments {
    double mean = 0;
    double variance = 0;
    double mean_error = 0;
    double variance_error = 0;
};

Moments moments(const std::vector<double>& x) {
    const auto n = static_cast<double>(x.size());
    Moments m;
    for (const double v : x) {
        m.mean += v;
    }
    m.mean /= n;
    double fourth = 0;
    for (const double v : x) {
        const double d = (v - m.mean) * (v - m.mean);
        m.variance += d;
        fourth += d * d;
    }
    m.variance /= n - 1;
    fourth /= n;
    m.mean_error = std::sqrt(m.variance / n);
    m.variance_error = std::sqrt((fourth - m.variance * m.variance) / n);
    return m;
}

double correlation(const std::vector<double>& x, const std::vector<double>& y) {
    const Moments mx = moments(x);
    const Moments my = moments(y);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += (x[i] - mx.mean) * (y[i] - my.mean);
    }
    return sum / static_cast<double>(x.size() - 1) / std::sqrt(mx.variance * my.variance);
}

// The sample's mean within four standard errors of `mean`, and its variance
// within four of sd^2.
::testing::AssertionResult matches(const std::vector<double>& sample, double mean, double sd) {
    const Moments m = moments(sample);
    const bool mean_close = std::fabs(m.mean - mean) <= 4 * m.mean_error;
    const bool variance_close = std::fabs(m.variance - sd * sd) <= 4 * m.variance_error;
    if (mean_close && variance_close) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "mean " << m.mean << " (+- " << m.mean_error << ") for " << mean << ", variance "
           << m.variance << " (+- " << m.variance_error << ") for " << sd * sd;
}

constexpr int kYears = 20000;

// ---- the distributions ----------------------------------------------------------

struct MomentCase {
    const char* name;
    double death;
    double death_sd;
    double birth;
    double birth_sd;
    Distribution distribution;
};

void PrintTo(const MomentCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnRates : public ::testing::TestWithParam<MomentCase> {};

TEST_P(DrawnRates, HaveTheGivenMeanAndDeviationAndStayInRange) {
    const MomentCase& c = GetParam();
    const Rates mean = means({c.death}, {c.birth});
    const std::vector<Rates> years =
        draw_years(environment({c.death_sd}, {c.birth_sd}, c.distribution, 0.3), mean, kYears,
                   static_cast<std::uint32_t>(std::string(c.name).size()));
    std::vector<double> deaths;
    std::vector<double> births;
    for (const Rates& year : years) {
        ASSERT_TRUE(year.death[1] >= 0 && year.death[1] <= 1) << year.death[1];
        ASSERT_TRUE(year.birth[1] >= 0 && std::isfinite(year.birth[1])) << year.birth[1];
        deaths.push_back(year.death[1]);
        births.push_back(year.birth[1]);
    }
    EXPECT_TRUE(matches(deaths, c.death, c.death_sd)) << "deaths";
    EXPECT_TRUE(matches(births, c.birth, c.birth_sd)) << "births";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnRates,
    ::testing::Values(
        MomentCase{"Moderate", 0.3, 0.1, 1.5, 0.4, Distribution::kLognormal},
        MomentCase{"ModerateGammaBirths", 0.3, 0.1, 1.5, 0.4, Distribution::kGamma},
        // Both of the beta's shapes below 1 (0.019 and 0.94), and a gamma of
        // shape 0.44: the boosted draws.
        MomentCase{"SmallRatesLargeDeviations", 0.02, 0.1, 0.8, 1.2, Distribution::kGamma},
        MomentCase{"DeathRateNearOne", 0.97, 0.02, 2.0, 0.5, Distribution::kGamma},
        MomentCase{"WideLognormal", 0.5, 0.3, 0.5, 0.5, Distribution::kLognormal},
        MomentCase{"SmallDeviations", 0.1, 0.001, 3.0, 0.01, Distribution::kLognormal},
        // Just inside the beta's limit sqrt(d (1 - d)) = 0.21794...: both
        // shapes near 0.0001, the rates nearly always 0 or 1.
        MomentCase{"AlmostTwoPoints", 0.05, 0.2179, 0.5, 0.1, Distribution::kLognormal}),
    [](const ::testing::TestParamInfo<MomentCase>& info) { return std::string(info.param.name); });

// ---- the correlation ----------------------------------------------------------

class YearCorrelation : public ::testing::TestWithParam<double> {};

// At small deviations the rates move with the year's normal deviates: the
// deaths and births of a year correlate as asked, within four standard
// errors of the sample correlation, and the deaths of two groups go together.
TEST_P(YearCorrelation, OfDeathsAndBirthsIsTheOneAsked) {
    const double rho = GetParam();
    for (const Distribution distribution : {Distribution::kLognormal, Distribution::kGamma}) {
        const Rates mean = means({0.3, 0.6}, {1.0, 0.4});
        const std::vector<Rates> years =
            draw_years(environment({0.01, 0.02}, {0.02}, distribution, rho), mean, kYears, 21);
        std::vector<double> deaths;
        std::vector<double> other_deaths;
        std::vector<double> births;
        for (const Rates& year : years) {
            deaths.push_back(year.death[1]);
            other_deaths.push_back(year.death[2]);
            births.push_back(year.birth[1]);
        }
        const double error = (1 - rho * rho) / std::sqrt(static_cast<double>(kYears));
        EXPECT_NEAR(correlation(deaths, births), rho, 4 * error)
            << (distribution == Distribution::kGamma ? "gamma" : "lognormal");
        EXPECT_GT(correlation(deaths, other_deaths), 0.99);
    }
}

INSTANTIATE_TEST_SUITE_P(Correlations, YearCorrelation, ::testing::Values(-0.8, 0.0, 0.5));

// ---- the rates that stay ----------------------------------------------------------

// A deviation of 0, a rate of 0 or a death rate of 1 keeps the rate exactly,
// and such a group draws nothing: the other groups' rates and the stream
// after the year are those of the same year without it.
TEST(DrawnRates, GroupsThatCannotVaryKeepTheirRatesAndDrawNothing) {
    const Environment with_fixed =
        environment({0.05, 0, 0}, {0.2, 0, 0}, Distribution::kGamma, 0.5);
    const Rates mean = means({0.4, 0.2, 0.1}, {0.6, 0, 0.9});
    const Environment alone = environment({0.05}, {0.2}, Distribution::kGamma, 0.5);
    const Rates mean_alone = means({0.4}, {0.6});
    apps::ForceStream stream;
    apps::ForceStream stream_alone;
    stream.reset(5);
    stream_alone.reset(5);
    Rates year = mean;
    Rates year_alone = mean_alone;
    for (int i = 0; i < 200; ++i) {
        apps::draw_year_rates(with_fixed, mean.death.data(), mean.birth.data(), 4, stream,
                              year.death.data(), year.birth.data());
        apps::draw_year_rates(alone, mean_alone.death.data(), mean_alone.birth.data(), 2,
                              stream_alone, year_alone.death.data(), year_alone.birth.data());
        ASSERT_EQ(year.death[2], 0.2);
        ASSERT_EQ(year.death[3], 0.1);
        ASSERT_EQ(year.birth[2], 0.0);
        ASSERT_EQ(year.birth[3], 0.9);
        ASSERT_EQ(year.death[1], year_alone.death[1]);
        ASSERT_EQ(year.birth[1], year_alone.birth[1]);
        ASSERT_NE(year.death[1], 0.4);
    }
    EXPECT_EQ(stream.next(), stream_alone.next());
    // One deviation for every group leaves rates of 0 and 1 as they are.
    const Environment for_all = environment({0.1}, {0.5}, Distribution::kLognormal, 0);
    const Rates edges = means({0, 1, 0.5}, {0, 0.7, 0});
    Rates drawn = edges;
    apps::draw_year_rates(for_all, edges.death.data(), edges.birth.data(), 4, stream,
                          drawn.death.data(), drawn.birth.data());
    EXPECT_EQ(drawn.death[1], 0.0);
    EXPECT_EQ(drawn.death[2], 1.0);
    EXPECT_EQ(drawn.birth[1], 0.0);
    EXPECT_EQ(drawn.birth[3], 0.0);
    EXPECT_NE(drawn.death[3], 0.5);
    EXPECT_NE(drawn.birth[2], 0.7);
}

// No deviation at all keeps every rate.
TEST(DrawnRates, WithoutDeviationsAreTheMeans) {
    const Rates mean = means({0.1, 0.05, 0.3}, {0, 0.4, 0.5});
    for (const Environment& e : {environment({}, {}, Distribution::kLognormal, 0.2),
                                 environment({0}, {0, 0, 0}, Distribution::kGamma, -1)}) {
        apps::ForceStream stream;
        stream.reset(3);
        Rates year = means({9, 9, 9}, {9, 9, 9});
        apps::draw_year_rates(e, mean.death.data(), mean.birth.data(), 4, stream, year.death.data(),
                              year.birth.data());
        EXPECT_EQ(year.death, mean.death);
        EXPECT_EQ(year.birth, mean.birth);
    }
}

// ---- the same bits everywhere --------------------------------------------------

// 2,000 years of five groups, every kind of draw among them, into a digest
// of the rates' bits and of the stream's next output after them.
TEST(DrawnRates, AreTheSameBitsOnEveryPlatform) {
    testing_support::Digest digest;
    const Rates mean = means({0.3, 0.02, 0.97, 0.5, 0.1}, {1.5, 0.8, 2.0, 0, 0.2});
    for (const Distribution distribution : {Distribution::kLognormal, Distribution::kGamma}) {
        const Environment e =
            environment({0.1, 0.1, 0.02, 0.3, 0.001}, {0.4, 1.2, 0.5, 0, 0.05}, distribution, -0.4);
        apps::ForceStream stream;
        stream.reset(2026);
        Rates year = mean;
        for (int i = 0; i < 1000; ++i) {
            apps::draw_year_rates(e, mean.death.data(), mean.birth.data(), mean.groups(), stream,
                                  year.death.data(), year.birth.data());
            for (int g = 1; g < mean.groups(); ++g) {
                digest.add_bits(year.death[static_cast<std::size_t>(g)]);
                digest.add_bits(year.birth[static_cast<std::size_t>(g)]);
            }
        }
        digest.add_word(stream.next());
    }
    char shown[17];
    std::snprintf(shown, sizeof shown, "%016llx", static_cast<unsigned long long>(digest.value()));
    EXPECT_EQ(digest.value(), 0x179c609a84de08feu) << "digest " << shown;
}

}  // namespace

namespace {

// A draw prepared once gives, year after year, the bits of the draws that
// work their distributions out anew each year: shapes below 1 (boosted) and
// above, both birth distributions, a group that keeps its rates.
TEST(YearRateDraw, TheSameBitsAsEachYearAfresh) {
    const Rates mean = means({0.05, 0.3, 0, 0.6}, {0, 0.8, 2.5, 0.1});
    for (const Distribution distribution : {Distribution::kLognormal, Distribution::kGamma}) {
        const Environment e = environment({0.05, 0.2, 0, 0.1}, {0.3}, distribution, -0.4);
        const std::vector<Rates> afresh = draw_years(e, mean, 2000, 11);
        const apps::YearRateDraw prepared(e, mean.death.data(), mean.birth.data(), mean.groups());
        EXPECT_TRUE(prepared.made_for(mean.death.data(), mean.birth.data(), mean.groups()));
        apps::ForceStream stream;
        stream.reset(11);
        Rates year = mean;
        for (std::size_t y = 0; y < afresh.size(); ++y) {
            prepared.draw(stream, year.death.data(), year.birth.data());
            ASSERT_EQ(year.death, afresh[y].death) << "year " << y;
            ASSERT_EQ(year.birth, afresh[y].birth) << "year " << y;
        }
    }
}

}  // namespace
