// SPDX-License-Identifier: MIT
// The arithmetic unit against literal values: every expectation is written
// out, never computed with a floating-point type of the platform, so that a
// platform that computes differently fails here.
#include "sim/extended/extended.h"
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

// ---- the extended type -------------------------------------------------------

struct DecimalCase {
    const char* text;
    Bits extended;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << c.text;
}

class DecimalText : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalText, ReadsAsTheNearestExtendedValue) {
    EXPECT_TRUE(has_bits(sim::extended_from_decimal(GetParam().text), GetParam().extended));
}

INSTANTIATE_TEST_SUITE_P(
    Literals, DecimalText,
    ::testing::Values(
        DecimalCase{"0.2", {0x3ffc, 0xcccccccccccccccdu}},
        DecimalCase{"0.1", {0x3ffb, 0xcccccccccccccccdu}},
        DecimalCase{"-0.5", {0xbffe, 0x8000000000000000u}},
        DecimalCase{"0.089816", {0x3ffb, 0xb7f1737542a23c00u}},
        DecimalCase{"0.002877", {0x3ff6, 0xbc8c0ce91c8eac00u}},
        // exactly the midpoint above the largest double
        DecimalCase{"1.79769313486231580791931278270e308", {0x43fe, 0xfffffffffffffc00u}},
        // 3 x 2^-1075, a double's subnormal tie
        DecimalCase{"7.41098468761869816264853115192e-324", {0x3bcd, 0xc000000000000000u}},
        DecimalCase{"1e4932", {0x7ffe, 0xd72cb2a95c7ef6cdu}},
        // an extended subnormal, and one past the largest value
        DecimalCase{"1e-4940", {0x0000, 0x0000000663278e62u}},
        DecimalCase{"1.2e4932", {0x7fff, 0x8000000000000000u}},
        DecimalCase{"1e-99999999999999999999", {0x0000, 0}}, DecimalCase{"-0.000", {0x8000, 0}},
        DecimalCase{"000123.4500e2", {0x400c, 0xc0e4000000000000u}}));

TEST(Extended, ArithmeticRoundsToNearestWithTiesToEven) {
    const Extended one(1.0);
    // 1 + 2^-64 lies halfway between 1 and its successor: it stays 1 (even);
    // 1 + 3 x 2^-64 is halfway above an odd significand and goes up.
    EXPECT_TRUE(has_bits(one + Extended(0x1p-64), {0x3fff, 0x8000000000000000u}));
    EXPECT_TRUE(has_bits(one + Extended(0x3p-64), {0x3fff, 0x8000000000000002u}));
    EXPECT_TRUE(has_bits(one - Extended(0x1p-65), {0x3fff, 0x8000000000000000u}));
    EXPECT_TRUE(has_bits(one - Extended(0x1p-64), {0x3ffe, 0xffffffffffffffffu}));
    // 1/3 and 2/3 as the hardware format holds them.
    EXPECT_TRUE(has_bits(one / Extended(3.0), {0x3ffd, 0xaaaaaaaaaaaaaaabu}));
    EXPECT_TRUE(has_bits(Extended(2.0) / Extended(3.0), {0x3ffe, 0xaaaaaaaaaaaaaaabu}));
    // The largest finite value doubled overflows; the smallest subnormal halved is a tie to 0.
    const Extended largest = Extended::from_bits(0x7ffe, 0xffffffffffffffffu);
    EXPECT_TRUE((largest * Extended(2.0)).is_infinite());
    const Extended smallest = Extended::from_bits(0x0000, 1);
    EXPECT_TRUE(has_bits(smallest * Extended(0.5), {0x0000, 0}));
    EXPECT_TRUE(has_bits(smallest * Extended(1.5), {0x0000, 2}));
    EXPECT_TRUE((Extended(0.0) / Extended(0.0)).is_nan());
}

TEST(Extended, RoundsToDoubleOnceIncludingSubnormals) {
    // Halfway between two doubles: to the even one.
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x3fff, 0x8000000000000400u)), 1.0);
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x3fff, 0x8000000000000c00u)),
              0x1.0000000000002p0);
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x3fff, 0x8000000000000401u)),
              0x1.0000000000001p0);
    // 3 x 2^-1075 is a tie between the subnormals 1 and 2 x 2^-1074: even.
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x3bcd, 0xc000000000000000u)), 0x2p-1074);
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x3bcc, 0x8000000000000000u)), 0.0);
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x43fe, 0xfffffffffffffc00u)),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(sim::to_double(Extended::from_bits(0x43fe, 0xfffffffffffffbffu)),
              std::numeric_limits<double>::max());
}

TEST(Extended, WholeNumbersAndDoublesComeInExactly) {
    EXPECT_TRUE(has_bits(Extended::whole(std::numeric_limits<std::int64_t>::min()),
                         {0xc03e, 0x8000000000000000u}));
    EXPECT_TRUE(has_bits(Extended::whole(std::numeric_limits<std::int64_t>::max()),
                         {0x403d, 0xfffffffffffffffeu}));
    EXPECT_TRUE(has_bits(Extended(0x1p-1074), {0x3bcd, 0x8000000000000000u}));
    EXPECT_TRUE(has_bits(Extended(-0.0), {0x8000, 0}));
}

// ---- rounding to a whole number ------------------------------------------------

struct RoundCase {
    Extended x;
    std::int64_t expected;
};

class RoundEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundEven, RoundsToNearestWithTiesToEven) {
    EXPECT_EQ(sim::round_even(GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundEven,
    ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{0.5, 0}, RoundCase{1.5, 2},
                      RoundCase{-2.5, -2}, RoundCase{-3.5, -4}, RoundCase{2.4999, 2},
                      RoundCase{2.5001, 3}, RoundCase{0.0, 0}, RoundCase{7.0, 7},
                      // a half a hair above the tie, finer than a double holds
                      RoundCase{Extended::from_bits(0x4000, 0xa000000000000001u), 3},
                      // 2^52 + 1.5: a tie on a whole number that needs 54 bits
                      RoundCase{Extended::whole(4503599627370497) + Extended(0.5),
                                4503599627370498}));

}  // namespace
