// SPDX-License-Identifier: MIT
// The model's steps in extended precision against literal values: every
// expectation is written out, never computed with a floating-point type of
// the platform, so that a platform that computes differently fails here.
#include "sim/model_arithmetic.h"
#include "tests/support/extended_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using sim::Extended;
using testing_support::Bits;
using testing_support::has_bits;

// Pins the model's arithmetic to written-out results: bar scales and heights, the fifths taken at
// a thinning, the notional head count, and decimal text going in and digits coming out. Values are
// worked out in Extended and, where kept, stored as double, so a result can be rounded twice, and
// many cases sit where that second rounding or a tie decides. The comparisons are exact, with
// hexadecimal literals naming one particular double. A scale from bar_scale_for is meant to be
// passed on to bar_height, as the tests here do.
TEST(BarHeight, TheLargestGroupAlwaysReachesTwentyRows) {
    for (std::int32_t m = 1; m <= 50000; ++m) {
        // The stored scale is 20 / m rounded to a double, so the product can miss 20 by a hair;
        // rounding to whole rows must absorb that for each m.
        ASSERT_EQ(sim::bar_height(m, sim::bar_scale_for(m)), 20) << "largest group " << m;
    }
}

TEST(BarHeight, TiesGoToTheEvenRowCount) {
    // 20 / 40 is exact in binary, so the products 0.5, 1.5, 2.5 and 3.5 are true ties and go to 0,
    // 2, 2 and 4.
    const double scale = sim::bar_scale_for(40);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(sim::bar_height(1, scale), 0);
    EXPECT_EQ(sim::bar_height(3, scale), 2);
    EXPECT_EQ(sim::bar_height(5, scale), 2);
    EXPECT_EQ(sim::bar_height(7, scale), 4);
}

TEST(BarHeight, TheExtendedProductDecidesNearAHalf) {
    // 5/6 has no exact double and the stored one lies slightly above it. Three times that is 2.5
    // plus about 1.1e-16, which Extended keeps, so the height is 3 and not the even 2.
    const double scale = sim::bar_scale_for(24);
    // Rounded to double, these products would be exact ties and go down.
    ASSERT_EQ(3.0 * scale, 2.5);
    ASSERT_EQ(15.0 * scale, 12.5);
    EXPECT_EQ(sim::bar_height(3, scale), 3);
    EXPECT_EQ(sim::bar_height(15, scale), 13);
    EXPECT_EQ(sim::bar_height(24, scale), 20);
    EXPECT_EQ(sim::bar_height(0, scale), 0);
    // Where a wider format would land below the half.
    EXPECT_EQ(sim::bar_height(21847, sim::bar_scale_for(24968)), 18);
    // Both counts are double those of the line before, which halves the scale and leaves the
    // product alone. 21847 * 20 / 24968 is exactly 17.5, a tie that goes to 18; anything kept
    // below it would give 17.
    EXPECT_EQ(sim::bar_height(43694, sim::bar_scale_for(49936)), 18);
}

struct ScaleCase {
    std::int32_t largest;
    double scale;
};

class BarScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(BarScale, IsTheExtendedQuotientStoredAsDouble) {
    EXPECT_EQ(sim::bar_scale_for(GetParam().largest), GetParam().scale);
}

// The quotient is 20 / largest: 1 and 40 divide exactly, while the others need rounding to fit a
// double.
INSTANTIATE_TEST_SUITE_P(Literals, BarScale,
                         ::testing::Values(ScaleCase{1, 20.0}, ScaleCase{40, 0.5},
                                           ScaleCase{24, 0x1.aaaaaaaaaaaabp-1},
                                           ScaleCase{120, 0x1.5555555555555p-3},
                                           ScaleCase{7, 0x1.6db6db6db6db7p+1},
                                           ScaleCase{8393, 0x1.385622f4709cap-9},
                                           ScaleCase{49999, 0x1.a370547611cecp-12},
                                           ScaleCase{50000, 0x1.a36e2eb1c432dp-12}));

TEST(SampleFactor, EachThinningStoresTheExtendedFifth) {
    // The factor after k thinnings, as the extended product stores it.
    const double after[] = {0x1.999999999999ap-3,  0x1.47ae147ae147bp-5,  0x1.0624dd2f1a9fcp-7,
                            0x1.a36e2eb1c432dp-10, 0x1.4f8b588e368f1p-12, 0x1.0c6f7a0b5ed8ep-14,
                            0x1.ad7f29abcaf4ap-17, 0x1.5798ee2308c3bp-19, 0x1.12e0be826d696p-21,
                            0x1.b7cdfd9d7bdbdp-24, 0x1.5fd7fe1796497p-26, 0x1.19799812dea12p-28,
                            0x1.c25c268497683p-31};
    double factor = 1;
    for (int k = 1; k <= 13; ++k) {
        // The stored double is fed back in, so each rounding carries into the next step, as it
        // does over repeated thinnings in a run.
        factor = sim::one_fifth_of(factor);
        EXPECT_EQ(factor, after[k - 1]) << "after " << k << " thinnings";
    }
    // Twelve thinnings leave the sample standing for its population; the
    // thirteenth does not.
    EXPECT_GT(after[11], 1e-9);
    // The limit of 1e-9 falls between 0.2^12, about 4.096e-9, and 0.2^13, about 8.192e-10.
    EXPECT_LE(after[12], 1e-9);
}

struct BirthsCase {
    std::int32_t births;
    std::int32_t expected;
};

class BirthsAfterThinning : public ::testing::TestWithParam<BirthsCase> {};

TEST_P(BirthsAfterThinning, IsTheNearestWholeFifth) {
    EXPECT_EQ(sim::births_after_thinning(GetParam().births), GetParam().expected);
}

// A fifth of a whole number ends in .0, .2, .4, .6 or .8, so no tie can arise: 2 gives 0.4 and so
// 0, 3 gives 0.6 and so 1. The largest 32-bit count shows that the step does not overflow.
INSTANTIATE_TEST_SUITE_P(Cases, BirthsAfterThinning,
                         ::testing::Values(BirthsCase{0, 0}, BirthsCase{1, 0}, BirthsCase{2, 0},
                                           BirthsCase{3, 1}, BirthsCase{7, 1}, BirthsCase{8, 2},
                                           BirthsCase{12, 2}, BirthsCase{13, 3},
                                           BirthsCase{49999, 10000}, BirthsCase{50000, 10000},
                                           BirthsCase{2147483647, 429496729}));

// In the bit pattern below, exponent field 0x4002 means 2^3, where exactly 15 would have the
// significand 0xf000000000000000. The expected one is 960 units of 2^-60 lower, about 8.3e-16.
TEST(Notional, DividesTheCountByTheSampleFactorInExtendedPrecision) {
    EXPECT_TRUE(sim::notional(120, 1.0) == Extended(120.0));
    EXPECT_TRUE(sim::notional(0, 0.04).is_zero());
    // 0.2 as a double lies a hair above a fifth, so the quotient falls a hair
    // short of 15.
    EXPECT_TRUE(has_bits(sim::notional(3, 0.2), {0x4002, 0xeffffffffffffc40u}));
}

struct StoredCase {
    const char* text;
    // Empty when the value is too large for a double, even if Extended could hold it, as with
    // 1e400. A value too small becomes 0.0 instead.
    std::optional<double> stored;
};

// GoogleTest finds this overload through the namespace of StoredCase, so it must stay beside the
// type.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.text;
}

class StoredDecimal : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredDecimal, IsReadInExtendedThenStoredAsDouble) {
    EXPECT_EQ(sim::stored_decimal(GetParam().text), GetParam().stored);
}

// Several texts lie so close to the midpoint of two doubles that Extended rounds them onto it, and
// the tie then goes to even. 7.41098468761869816264853115192e-324 is just under 1.5 units of
// 2^-1074 but ends as 2 units, and 1.79769313486231580791931278270e308 goes past the largest
// double.
INSTANTIATE_TEST_SUITE_P(
    Literals, StoredDecimal,
    ::testing::Values(StoredCase{"0.089816", 0x1.6fe2e6ea85448p-4},
                      StoredCase{"0.002877", 0x1.791819d2391d6p-9},
                      StoredCase{"0.1", 0x1.999999999999ap-4},
                      // Read straight to a double, these would be 0x1.18fe155800001p-1 and 2^-1074.
                      StoredCase{"0.5488135023042560178829775031", 0x1.18fe1558p-1},
                      StoredCase{"2.4703282292062327208828439644e-324", 0.0},
                      StoredCase{"1.797693134862315807e308", std::numeric_limits<double>::max()},
                      StoredCase{"1.79769313486231580791931278270e308", std::nullopt},
                      StoredCase{"7.41098468761869816264853115192e-324", 0x2p-1074},
                      StoredCase{"2.4703282292062327208828439643e-324", 0.0},
                      StoredCase{"4.9406564584124654e-324", 0x1p-1074},
                      StoredCase{"1e400", std::nullopt}, StoredCase{"-1e99999999999", std::nullopt},
                      StoredCase{"1e-99999", 0.0}));

struct DigitsCase {
    Extended value;
    const char* whole;
    const char* fraction;
};

class NudgedDigits : public ::testing::TestWithParam<DigitsCase> {};

// The digits are those of the magnitude, without a sign: -2.5 gives 2 and 5000..., with the nudge
// of 2^-52 moving it away from zero.
TEST_P(NudgedDigits, AreTheExactDigitsAfterTheNudge) {
    const sim::DecimalDigits digits = sim::nudged_decimal_digits(GetParam().value);
    EXPECT_EQ(digits.whole, GetParam().whole);
    EXPECT_EQ(digits.fraction, GetParam().fraction);
}

// The fraction has no fixed length: 2^-52 takes 52 digits and 2^-53 takes 53. In the last case
// 2^63 + 2^-52 would not fit a 64-bit significand, so the nudge has to be added to the fraction
// apart from the whole part, whose magnitude is also one more than a signed 64-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Literals, NudgedDigits,
    ::testing::Values(DigitsCase{0.0, "0", "0000000000000002220446049250313080847263336181640625"},
                      DigitsCase{-2.5, "2", "5000000000000002220446049250313080847263336181640625"},
                      // 1 - 2^-53 plus the nudge rounds to 1 + 2^-53 in 64 bits: the carry
                      // goes into the whole part.
                      DigitsCase{0x1.fffffffffffffp-1, "1",
                                 "00000000000000011102230246251565404236316680908203125"},
                      DigitsCase{Extended::whole(std::numeric_limits<std::int64_t>::min()),
                                 "9223372036854775808",
                                 "0000000000000002220446049250313080847263336181640625"}));

}  // namespace
