// SPDX-License-Identifier: MIT
#include "sim/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct WholeCase {
    std::int64_t value;
    int width;
    std::string expected;
};

class WholeText : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeText, IsRightAlignedAndNeverCut) {
    EXPECT_EQ(sim::whole_text(GetParam().value, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeText,
                         ::testing::Values(WholeCase{0, 0, "0"}, WholeCase{120, 0, "120"},
                                           WholeCase{120, 4, " 120"}, WholeCase{80, 4, "  80"},
                                           WholeCase{50000, 4, "50000"}, WholeCase{7, 2, " 7"},
                                           WholeCase{-5, 4, "  -5"}, WholeCase{123456, 3, "123456"},
                                           WholeCase{std::numeric_limits<std::int64_t>::min(), 0,
                                                     "-9223372036854775808"}));

struct FixedCase {
    sim::Extended value;
    int width;
    int decimals;
    std::string expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << sim::to_double(c.value) << " in " << c.width << "/" << c.decimals;
}

class FixedText : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedText, WritesTheRoundedDecimals) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(sim::fixed_text(c.value, c.width, c.decimals), c.expected);
}

// Values are the doubles the program stores, widened.
sim::Extended d(double x) {
    return x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedText,
    ::testing::Values(
        // A decimal tie rounds away from zero even where the binary value lies
        // just below it.
        FixedCase{d(0.03125), 0, 4, "0.0313"}, FixedCase{d(0.00015), 0, 4, "0.0002"},
        FixedCase{d(1.005), 0, 2, "1.01"}, FixedCase{d(2.675), 0, 2, "2.68"},
        FixedCase{d(0.125), 0, 2, "0.13"}, FixedCase{d(0.12499), 0, 4, "0.1250"},
        FixedCase{d(0.124949), 0, 4, "0.1249"},
        // Field widths: padded on the left, never cut.
        FixedCase{d(0.05), 8, 4, "  0.0500"}, FixedCase{d(0.05), 8, 5, " 0.05000"},
        FixedCase{d(1.0), 8, 4, "  1.0000"}, FixedCase{d(12345.678), 3, 2, "12345.68"},
        // No decimals: no point, and halves go up.
        FixedCase{d(2.5), 0, 0, "3"}, FixedCase{d(0.5), 0, 0, "1"}, FixedCase{d(1.5), 0, 0, "2"},
        FixedCase{d(0.49), 0, 0, "0"}, FixedCase{d(120.0), 0, 0, "120"},
        FixedCase{d(120.0), 4, 0, " 120"}, FixedCase{d(0.0), 0, 0, "0"},
        FixedCase{d(0.0), 0, 4, "0.0000"},
        // Carries run into the integer part.
        FixedCase{d(0.99995), 0, 4, "1.0000"}, FixedCase{d(9.99995), 0, 4, "10.0000"},
        FixedCase{d(999.6), 0, 0, "1000"},
        // The minus sign stands just before the first digit.
        FixedCase{d(-0.25), 8, 4, " -0.2500"}, FixedCase{d(-2.5), 0, 0, "-3"},
        FixedCase{d(-0.99995), 9, 4, "  -1.0000"}, FixedCase{d(-0.00001), 0, 4, "-0.0000"},
        // Digits far beyond a double's precision are those of the exact value
        // plus the nudge.
        FixedCase{d(0.1), 0, 20, "0.10000000000000022760"},
        FixedCase{d(0.5), 0, 130,
                  "0.5" + std::string(14, '0') + "2220446049250313080847263336181640625" +
                      std::string(78, '0')},
        // The quotient behind a notional figure: a hair below 15.
        FixedCase{sim::notional(3, 0.2), 0, 0, "15"},
        // Extended values a hair below the tie 0.25: 2^-62 below, the nudge
        // lifts it over; 2^-51 below, it stays under.
        FixedCase{sim::Extended::from_bits(0x3ffc, 0xfffffffffffffff0u), 0, 1, "0.3"},
        FixedCase{sim::Extended::from_bits(0x3ffc, 0xffffffffffff8000u), 0, 1, "0.2"},
        FixedCase{d(1e300), 0, 4,
                  "1000000000000000052504760255204420248704468581108159154915854115511802457988908"
                  "1957863713750804478640437044438328838781769425232353604305756447921847867069828"
                  "4838720092657580373783023379478809005936895323497079994508111903896764088007465"
                  "2742780142494579258788820056842838115669472196386865459400540160.0000"}));

}  // namespace
