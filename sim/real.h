// The one place where extended precision is used. Intermediate results are
// formed with a 64-bit mantissa and only values that are stored are rounded to
// double; on x86-64 g++ `long double` is that format. A port to a platform
// without it changes this unit alone.
#pragma once

#include <cstdint>

namespace sim {

using extended = long double;

// Nearest whole number, ties to the even one (2.5 gives 2, 3.5 gives 4).
std::int64_t round_even(extended x);

// 20 / m in extended precision, stored as a double.
double bar_scale_for(std::int32_t largest_group);

// round_even(count x scale) with the product in extended precision.
std::int32_t bar_height(std::int32_t count, double scale);

// sample_factor x 0.2, stored as a double.
double one_fifth_of(double sample_factor);

// round_even(births x 0.2).
std::int32_t births_after_thinning(std::int32_t births);

// count / sample_factor: the notional figure behind a count.
extended notional(std::int64_t count, double sample_factor);

}  // namespace sim
