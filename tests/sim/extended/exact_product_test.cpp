// SPDX-License-Identifier: MIT
// Whole numbers from the exact product of two doubles: ties and near-ties
// that the product rounded to a double would get wrong, and the caps.
#include "sim/extended/exact_product.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct ProductCase {
    const char* name;
    double a;
    double b;
    std::int64_t cap;
    std::int64_t rounded_even;
    std::int64_t floor;
};

class ExactProduct : public testing::TestWithParam<ProductCase> {};

TEST_P(ExactProduct, IsRoundedFromTheWholeProduct) {
    const ProductCase& c = GetParam();
    EXPECT_EQ(sim::product_rounded_even(c.a, c.b, c.cap), c.rounded_even);
    EXPECT_EQ(sim::product_floor(c.a, c.b, c.cap), c.floor);
}

constexpr std::int64_t kNoCap = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactProduct,
    testing::Values(ProductCase{"TieToEvenBelow", 2.5, 1, kNoCap, 2, 2},
                    ProductCase{"TieToEvenAbove", 3.5, 1, kNoCap, 4, 3},
                    ProductCase{"HalfOfFive", 0.5, 5, kNoCap, 2, 2},
                    ProductCase{"HalfOfSeven", 0.5, 7, kNoCap, 4, 3},
                    // 0.2 is a little above a fifth: 12.5 x 0.2 lies just above 2.5,
                    // although the product rounded to a double is 2.5 and would tie down.
                    ProductCase{"JustAboveATie", 12.5, 0.2, kNoCap, 3, 2},
                    // 0.3 is a little below: 3 as a double, but not quite 3.
                    ProductCase{"JustBelowAWholeNumber", 0.3, 10, kNoCap, 3, 2},
                    ProductCase{"SeventyHundredths", 0.7, 10, kNoCap, 7, 6},
                    // 2^53 - 1 halved: the tie needs every bit of the significand.
                    ProductCase{"WideTie", 9007199254740991.0, 0.5, kNoCap, 4503599627370496,
                                4503599627370495},
                    ProductCase{"LargeAndWhole", 0x1p60, 4, kNoCap, std::int64_t{1} << 62,
                                std::int64_t{1} << 62},
                    ProductCase{"Capped", 1e300, 1e10, 50000, 50000, 50000},
                    ProductCase{"AtTheCap", 0.5, 100, 50, 50, 50},
                    ProductCase{"Zero", 0, 7, kNoCap, 0, 0},
                    ProductCase{"Subnormal", 4.9406564584124654e-324, 1e300, kNoCap, 0, 0},
                    ProductCase{"ZeroCap", 10, 10, 0, 0, 0}),
    [](const testing::TestParamInfo<ProductCase>& info) { return std::string(info.param.name); });

}  // namespace
