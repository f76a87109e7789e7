// SPDX-License-Identifier: MIT
// The elementary functions against literal values: each expectation is the
// correctly rounded result, written out, and the functions' bits over a long
// run against a checked-in digest, so that a platform that computes any of
// them differently fails here.
#include "sim/extended/elementary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tests/support/digest.h"
#include "tests/support/extended_bits.h"

namespace {

using sim::Extended;
using testing_support::Bits;
using testing_support::has_bits;

Extended of(Bits bits) {
    return Extended::from_bits(bits.sign_and_exponent, bits.significand);
}

// Within `units` steps of the last place of the expected value, for a value
// of the same sign: the fields of finite values, read as one whole number
// (the exponent above the significand's 63 bits after its leading one),
// count those steps, across a change of exponent and into the subnormals.
::testing::AssertionResult within(Extended x, Bits expected, int units) {
    const int got_exponent = x.sign_and_exponent();
    const int want_exponent = expected.sign_and_exponent;
    constexpr std::uint64_t kFraction = 0x7FFFFFFFFFFFFFFFu;
    const std::uint64_t got = x.significand() & kFraction;
    const std::uint64_t want = expected.significand & kFraction;
    const auto limit = static_cast<std::uint64_t>(units);
    bool close = false;
    if (got_exponent == want_exponent) {
        close = (got > want ? got - want : want - got) <= limit;
    } else if (got_exponent == want_exponent + 1) {
        close = got <= limit && (kFraction - want) + 1 <= limit - got;
    } else if (got_exponent + 1 == want_exponent) {
        close = want <= limit && (kFraction - got) + 1 <= limit - want;
    }
    if (close) {
        return ::testing::AssertionSuccess();
    }
    return has_bits(x, expected) << " (more than " << units << " units apart)";
}

// ---- special values ---------------------------------------------------------------

constexpr Bits kPlusZero{0x0000, 0};
constexpr Bits kMinusZero{0x8000, 0};
constexpr Bits kOne{0x3fff, 0x8000000000000000u};
constexpr Bits kPlusInfinity{0x7fff, 0x8000000000000000u};
constexpr Bits kMinusInfinity{0xffff, 0x8000000000000000u};
constexpr Bits kNaN{0xffff, 0xc000000000000000u};
constexpr Bits kSmallestSubnormal{0x0000, 1};
constexpr Bits kLargest{0x7ffe, 0xffffffffffffffffu};

struct SpecialCase {
    const char* name;
    Extended (*function)(Extended);
    Bits operand;
    Bits result;
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

class SpecialValue : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialValue, GivesTheExactResult) {
    const Extended got = GetParam().function(of(GetParam().operand));
    if (of(GetParam().result).is_nan()) {
        EXPECT_TRUE(got.is_nan());
    } else {
        EXPECT_TRUE(has_bits(got, GetParam().result));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SpecialValue,
    ::testing::Values(
        SpecialCase{"SqrtPlusZero", sim::sqrt, kPlusZero, kPlusZero},
        SpecialCase{"SqrtMinusZero", sim::sqrt, kMinusZero, kMinusZero},
        SpecialCase{"SqrtOfMinusOne", sim::sqrt, {0xbfff, 1ull << 63}, kNaN},
        SpecialCase{"SqrtMinusInfinity", sim::sqrt, kMinusInfinity, kNaN},
        SpecialCase{"SqrtInfinity", sim::sqrt, kPlusInfinity, kPlusInfinity},
        SpecialCase{"SqrtNaN", sim::sqrt, kNaN, kNaN},
        SpecialCase{"SqrtFour", sim::sqrt, {0x4001, 1ull << 63}, {0x4000, 1ull << 63}},
        SpecialCase{"SqrtQuarter", sim::sqrt, {0x3ffd, 1ull << 63}, {0x3ffe, 1ull << 63}},
        SpecialCase{"ExpPlusZero", sim::exp, kPlusZero, kOne},
        SpecialCase{"ExpMinusZero", sim::exp, kMinusZero, kOne},
        SpecialCase{"ExpInfinity", sim::exp, kPlusInfinity, kPlusInfinity},
        SpecialCase{"ExpMinusInfinity", sim::exp, kMinusInfinity, kPlusZero},
        SpecialCase{"ExpNaN", sim::exp, kNaN, kNaN},
        // 11357 lies past ln of the largest value; -11400 below
        // ln of half the smallest.
        SpecialCase{"ExpOverflows", sim::exp, {0x400c, 0xb174000000000000u}, kPlusInfinity},
        SpecialCase{"ExpUnderflows", sim::exp, {0xc00c, 0xb220000000000000u}, kPlusZero},
        SpecialCase{"ExpOfTheLargest", sim::exp, kLargest, kPlusInfinity},
        SpecialCase{"ExpOfMinusTheLargest", sim::exp, {0xfffe, ~0ull}, kPlusZero},
        SpecialCase{"LogPlusZero", sim::log, kPlusZero, kMinusInfinity},
        SpecialCase{"LogMinusZero", sim::log, kMinusZero, kMinusInfinity},
        SpecialCase{"LogOfMinusOne", sim::log, {0xbfff, 1ull << 63}, kNaN},
        SpecialCase{"LogOfTheSmallestNegative", sim::log, {0x8000, 1}, kNaN},
        SpecialCase{"LogMinusInfinity", sim::log, kMinusInfinity, kNaN},
        SpecialCase{"LogInfinity", sim::log, kPlusInfinity, kPlusInfinity},
        SpecialCase{"LogNaN", sim::log, kNaN, kNaN},
        SpecialCase{"LogOne", sim::log, kOne, kPlusZero}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

// ---- values -----------------------------------------------------------------------

// The expected results are the true values rounded to nearest in the
// format. The square root must give exactly that; e^x and the logarithm may
// lie one unit away.
struct ValueCase {
    const char* name;
    Extended (*function)(Extended);
    Extended operand;
    Bits result;
    int units;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class Value : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Value, LiesWithinItsUnitsOfTheCorrectlyRoundedResult) {
    EXPECT_TRUE(
        within(GetParam().function(GetParam().operand), GetParam().result, GetParam().units));
}

INSTANTIATE_TEST_SUITE_P(
    Literals, Value,
    ::testing::Values(
        ValueCase{"SqrtTwo", sim::sqrt, 2.0, {0x3fff, 0xb504f333f9de6484u}, 0},
        ValueCase{"SqrtThree", sim::sqrt, 3.0, {0x3fff, 0xddb3d742c265539eu}, 0},
        ValueCase{"SqrtOfATenth",
                  sim::sqrt,
                  sim::extended_from_decimal("0.1"),
                  {0x3ffd, 0xa1e89b12424876dau},
                  0},
        // 2^-16445: an odd power of two below the normal range.
        ValueCase{"SqrtOfTheSmallestSubnormal",
                  sim::sqrt,
                  of(kSmallestSubnormal),
                  {0x1fe0, 0xb504f333f9de6484u},
                  0},
        ValueCase{"SqrtOfTheLargest", sim::sqrt, of(kLargest), {0x5ffe, 0xffffffffffffffffu}, 0},
        ValueCase{"ExpOne", sim::exp, 1.0, {0x4000, 0xadf85458a2bb4a9bu}, 1},
        ValueCase{"ExpMinusOne", sim::exp, -1.0, {0x3ffd, 0xbc5ab1b16779be35u}, 1},
        ValueCase{"ExpTen", sim::exp, 10.0, {0x400d, 0xac14ee7ca82afcf8u}, 1},
        ValueCase{"ExpOfATinyValue", sim::exp, 1e-10, {0x3fff, 0x8000000036f9bfb4u}, 1},
        ValueCase{"ExpBelowTheDoubles", sim::exp, -745.25, {0x3bcb, 0xe3c8a156c20aedc7u}, 1},
        ValueCase{"ExpNearTheLargest", sim::exp, 11356.0, {0x7ffe, 0x97ae01b5ed4a38fcu}, 1},
        ValueCase{"ExpToASubnormal", sim::exp, -11390.0, {0x0000, 0x1a0eu}, 1},
        ValueCase{"LogTen", sim::log, 10.0, {0x4000, 0x935d8dddaaa8ac17u}, 1},
        ValueCase{"LogThree", sim::log, 3.0, {0x3fff, 0x8c9f53d5681854bbu}, 1},
        ValueCase{"LogHalf", sim::log, 0.5, {0xbffe, 0xb17217f7d1cf79acu}, 1},
        ValueCase{"LogJustAboveOne", sim::log, 1.0 + 0x1p-23, {0x3fe7, 0xffffff0000015555u}, 1},
        ValueCase{"LogOfALargeValue", sim::log, 1e300, {0x4008, 0xacb1a23fc3fda9abu}, 1},
        ValueCase{"LogOfTheSmallestSubnormal",
                  sim::log,
                  of(kSmallestSubnormal),
                  {0xc00c, 0xb21b38b6aa03736cu},
                  1}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// The square of a whole number of 32 bits has it as its exact root.
TEST(Elementary, SquareRootOfASquareIsExact) {
    std::uint64_t n = 0x9E3779B9u;
    for (int i = 0; i < 1000; ++i) {
        n = (n * 6364136223846793005u + 1442695040888963407u);
        const auto root = static_cast<std::int64_t>(n >> 32);
        const Extended square = Extended::whole(root) * Extended::whole(root);
        ASSERT_TRUE(sim::sqrt(square) == Extended::whole(root)) << root;
    }
}

// ---- the same bits everywhere --------------------------------------------------

// The three functions on operands spread over the whole format (signs,
// subnormals and specials included) and packed near 0 and 1, where the
// reductions do the least: their fields go into one digest.
TEST(Elementary, GiveTheSameBitsOnEveryPlatform) {
    testing_support::Digest digest;
    std::uint64_t state = 1;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state;
    };
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t r = next();
        const std::uint64_t significand = next();
        int biased;
        switch (i % 4) {
            case 0:
                biased = static_cast<int>(r % 0x8000);  // anywhere, specials included
                break;
            case 1:
                biased = 0x3fff - 70 + static_cast<int>(r % 80);  // near 1 and below
                break;
            case 2:
                biased = 0x3ff0 + static_cast<int>(r % 32);  // near 1, where e^x is finite
                break;
            default:
                biased = 0x4000 + static_cast<int>(r % 14);  // up to e^x's limits
                break;
        }
        const std::uint64_t leading = biased == 0 ? 0 : std::uint64_t{1} << 63;
        const auto sign = static_cast<std::uint16_t>((r >> 40) & 1 ? 0x8000 : 0);
        const Extended x = Extended::from_bits(static_cast<std::uint16_t>(sign | biased),
                                               (significand & ~(std::uint64_t{1} << 63)) | leading);
        for (const Extended y : {sim::sqrt(x), sim::exp(x), sim::log(x)}) {
            digest.add_word(y.sign_and_exponent());
            digest.add_word(y.significand());
        }
    }
    char shown[17];
    std::snprintf(shown, sizeof shown, "%016llx", static_cast<unsigned long long>(digest.value()));
    EXPECT_EQ(digest.value(), 0x7d8ea69b3b946282u) << "digest " << shown;
}

}  // namespace
