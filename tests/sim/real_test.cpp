/*
 * Pins down the number arithmetic behind the bars, the thinning and the heading figures. Products
 * and quotients are formed in extended precision and only then rounded to a whole number or stored
 * as a double; several cases are chosen so that working in double throughout would give another
 * result. The scale from bar_scale_for() feeds bar_height(), and repeated calls of one_fifth_of()
 * build the kind of sample factor that notional() divides by.
 */
#include "sim/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct RoundCase {
    sim::extended x;
    std::int64_t expected;
};

class RoundEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundEven, RoundsToNearestWithTiesToEven) {
    EXPECT_EQ(sim::round_even(GetParam().x), GetParam().expected);
}

// From 2^52 up neighbouring doubles lie 1 apart, so the half in 4503599627370497.5 exists only in
// the extended type; a detour through double would lose it before the rounding.
INSTANTIATE_TEST_SUITE_P(Cases, RoundEven,
                         ::testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4},
                                           RoundCase{0.5L, 0}, RoundCase{1.5L, 2},
                                           RoundCase{-2.5L, -2}, RoundCase{-3.5L, -4},
                                           RoundCase{2.4999L, 2}, RoundCase{2.5001L, 3},
                                           RoundCase{0.0L, 0}, RoundCase{7.0L, 7},
                                           RoundCase{4503599627370497.5L, 4503599627370498}));

TEST(BarHeight, TheLargestGroupAlwaysReachesTwentyRows) {
    for (std::int32_t m = 1; m <= 50000; ++m) {
        // The stored scale is 20 / m rounded to a double, so m times it can miss 20 slightly; the
        // rounding to whole rows has to absorb that for each m.
        ASSERT_EQ(sim::bar_height(m, sim::bar_scale_for(m)), 20) << "largest group " << m;
    }
}

TEST(BarHeight, TiesGoToTheEvenRowCount) {
    const double scale = sim::bar_scale_for(40);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(sim::bar_height(1, scale), 0);
    EXPECT_EQ(sim::bar_height(3, scale), 2);
    EXPECT_EQ(sim::bar_height(5, scale), 2);
    EXPECT_EQ(sim::bar_height(7, scale), 4);
}

TEST(BarHeight, TheExtendedProductDecidesNearAHalf) {
    // 20 / 24 stored as a double lies slightly above 5/6, so in extended precision 3 times it is
    // just over 2.5 and gives 3 rows, where a tie would give 2.
    const double scale = sim::bar_scale_for(24);
    // Rounded to double, these products would be exact ties and go down.
    ASSERT_EQ(3.0 * scale, 2.5);
    ASSERT_EQ(15.0 * scale, 12.5);
    EXPECT_EQ(sim::bar_height(3, scale), 3);
    EXPECT_EQ(sim::bar_height(15, scale), 13);
    EXPECT_EQ(sim::bar_height(24, scale), 20);
    EXPECT_EQ(sim::bar_height(0, scale), 0);
}

TEST(BarScale, IsTheExtendedQuotientStoredAsDouble) {
    EXPECT_EQ(sim::bar_scale_for(1), 20.0);
    EXPECT_EQ(sim::bar_scale_for(120), static_cast<double>(20.0L / 120.0L));
    EXPECT_EQ(sim::bar_scale_for(24), static_cast<double>(20.0L / 24.0L));
}

TEST(SampleFactor, TwelveThinningsStayAboveTheLimitAndThirteenDoNot) {
    double factor = 1;
    for (int k = 1; k <= 13; ++k) {
        factor = sim::one_fifth_of(factor);
        const long double exact = std::pow(0.2L, k);
        // Each product is stored as a double, so the error grows by at most
        // about one unit in the last place per thinning.
        EXPECT_LE(std::fabs(factor - exact) / exact, 4.0L * std::numeric_limits<double>::epsilon())
            << "after " << k << " thinnings";
        // 0.2^12 is about 4.1e-9 and 0.2^13 about 8.2e-10, so the limit of 1e-9 falls between
        // these two steps.
        if (k == 12) {
            EXPECT_GT(factor, 1e-9);
        }
        if (k == 13) {
            EXPECT_LE(factor, 1e-9);
        }
    }
}

TEST(SampleFactor, UsesTheExtendedFifth) {
    EXPECT_EQ(sim::one_fifth_of(1.0), static_cast<double>(0.2L));
    EXPECT_EQ(sim::one_fifth_of(0.2), static_cast<double>(static_cast<long double>(0.2) * 0.2L));
}

struct BirthsCase {
    std::int32_t births;
    std::int32_t expected;
};

class BirthsAfterThinning : public ::testing::TestWithParam<BirthsCase> {};

TEST_P(BirthsAfterThinning, IsTheNearestWholeFifth) {
    EXPECT_EQ(sim::births_after_thinning(GetParam().births), GetParam().expected);
}

// A fifth of a whole number never ends in one half, so no case is a tie: 12 gives 2.4 and so 2, 13
// gives 2.6 and so 3.
INSTANTIATE_TEST_SUITE_P(Cases, BirthsAfterThinning,
                         ::testing::Values(BirthsCase{0, 0}, BirthsCase{1, 0}, BirthsCase{2, 0},
                                           BirthsCase{3, 1}, BirthsCase{7, 1}, BirthsCase{8, 2},
                                           BirthsCase{12, 2}, BirthsCase{13, 3},
                                           BirthsCase{49999, 10000}, BirthsCase{50000, 10000},
                                           BirthsCase{2147483647, 429496729}));

TEST(Notional, DividesTheCountByTheSampleFactorInExtendedPrecision) {
    EXPECT_EQ(sim::notional(120, 1.0), 120.0L);
    EXPECT_EQ(sim::notional(0, 0.04), 0.0L);
    // 0.2 as a double lies a hair above a fifth, so the quotient falls a hair
    // short of 15; the text with 0 decimals still reads 15.
    const sim::extended n = sim::notional(3, 0.2);
    EXPECT_LT(n, 15.0L);
    EXPECT_NEAR(static_cast<double>(n), 15.0, 1e-12);
    EXPECT_EQ(n, 3.0L / static_cast<long double>(0.2));
}

}  // namespace
