// SPDX-License-Identifier: MIT
#include "apps/headless/share_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that shares very close to zero or one are printed with more decimals instead of being
// rounded away.
struct PercentCase {
    double share;
    std::string text;
};

class Percent : public testing::TestWithParam<PercentCase> {};

TEST_P(Percent, ShowsWhatIsNotZeroOrOne) {
    EXPECT_EQ(apps::percent_text(GetParam().share), GetParam().text);
}

// 0.000996 is 0.0996 percent; written with three decimals it rounds to 0.100, and the trailing
// zeros stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, Percent,
    testing::Values(PercentCase{0, "0.0 %"}, PercentCase{1, "100.0 %"}, PercentCase{0.5, "50.0 %"},
                    PercentCase{0.839, "83.9 %"}, PercentCase{0.002, "0.2 %"},
                    // Wilson's upper bound for 0 of 10,000.
                    PercentCase{0.000383998, "0.038 %"}, PercentCase{0.0000038, "0.00038 %"},
                    PercentCase{1 - 0.000383998, "99.962 %"}, PercentCase{0.000996, "0.100 %"}));

// Four decimals would show 3.84e-6 as 0.0000, so seven are used; a true zero keeps four.
TEST(ShareText, FractionsWithTheirOwnDecimals) {
    EXPECT_EQ(apps::share_text(0.25, 4, 1), "0.2500");
    EXPECT_EQ(apps::share_text(3.84e-6, 4, 1), "0.0000038");
    EXPECT_EQ(apps::share_text(0, 4, 1), "0.0000");
}

}  // namespace
