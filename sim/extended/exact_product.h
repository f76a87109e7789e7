// SPDX-License-Identifier: MIT
// Whole numbers from the exact product of two doubles: the product of their
// significands has up to 106 bits, so neither a double nor every platform's
// long double holds it, and rounding it first would move ties.
#pragma once

#include <cstdint>

namespace sim {

// round_even(a x b) and floor(a x b) for finite a, b >= 0, from the exact
// product, and `cap` where the result would be `cap` or more (0 for a cap of
// 0 or less, or an operand that is not above 0).
std::int64_t product_rounded_even(double a, double b, std::int64_t cap);
std::int64_t product_floor(double a, double b, std::int64_t cap);

}  // namespace sim
