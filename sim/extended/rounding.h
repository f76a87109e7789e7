// SPDX-License-Identifier: MIT
// Inside the arithmetic unit: exact intermediate results as whole numbers of
// up to 128 bits, and their rounding to a format of a given precision and
// range. Nothing outside sim/extended/ uses this.
#pragma once

#include <cstdint>

#include "sim/extended/extended.h"

namespace sim::extended_detail {

// An unsigned whole number of 128 bits in two words. Built from 64-bit steps
// only, so that no platform's own 128-bit type (which 32-bit targets lack) is
// relied on.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

int bit_length(std::uint64_t x);
int bit_length(Wide x);
bool is_zero(Wide x);
bool less(Wide a, Wide b);
// Bits shifted past either end are lost.
Wide shift_left(Wide x, int bits);
Wide shift_right(Wide x, int bits);
// Bit i (0 for i outside 0..127).
bool bit_at(Wide x, int i);
// Whether any of the lowest `bits` bits is set.
bool any_below(Wide x, int bits);
Wide add(Wide a, Wide b);
// a - b for a >= b.
Wide subtract(Wide a, Wide b);
Wide multiply(std::uint64_t a, std::uint64_t b);

// A result before rounding: (m + s) x 2^exponent, where s is 0 when `sticky`
// is false and lies strictly between 0 and 1 when it is true. With `sticky`
// set, m must have more bits than the precision it is rounded to, so that
// the part lost lies below the rounding position.
struct Exact {
    bool negative = false;
    Wide m;
    int exponent = 0;
    bool sticky = false;
};

// The finite operands of an operation as m x 2^exponent.
struct Unpacked {
    bool negative = false;
    std::uint64_t m = 0;
    int exponent = 0;
};
Unpacked unpack(Extended x);

Extended round_to_extended(const Exact& x);
double round_to_double(const Exact& x);

}  // namespace sim::extended_detail
