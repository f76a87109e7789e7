// SPDX-License-Identifier: MIT
// The model's own steps in extended precision. Intermediate results are
// formed with a 64-bit mantissa, rounded to nearest with ties to even, and
// only values that are stored in the population are rounded to double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/extended/extended.h"

namespace sim {

// 20 / m in extended precision, stored as a double.
double bar_scale_for(std::int32_t largest_group);

// round_even(count x scale) with the product in extended precision.
std::int32_t bar_height(std::int32_t count, double scale);

// sample_factor x 0.2, stored as a double.
double one_fifth_of(double sample_factor);

// round_even(births x 0.2).
std::int32_t births_after_thinning(std::int32_t births);

// count / sample_factor: the notional figure behind a count.
Extended notional(std::int64_t count, double sample_factor);

// A decimal number already checked for its syntax (sign, digits, point,
// exponent), read in extended precision and stored as a double; nothing when
// it is too large for a double. Too small a value quietly becomes 0 or a
// subnormal.
std::optional<double> stored_decimal(std::string_view text);

// The exact decimal digits of |value| for writing it: the whole part, and the
// fractional part after it has been increased by 2^-52 (a carry from the
// fraction is already in the whole part). `fraction` holds the digits after
// the point; every digit beyond them is 0.
struct DecimalDigits {
    std::string whole;
    std::string fraction;
};
DecimalDigits nudged_decimal_digits(Extended value);

}  // namespace sim
