// SPDX-License-Identifier: MIT
// Inside the arithmetic unit: exact intermediate results as whole numbers of
// up to 128 bits, and their rounding to a format of a given precision and
// range. Nothing outside sim/extended/ uses this.
#pragma once

#include <bit>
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

// The arithmetic of wide numbers is inline: it is the innermost loop of
// every operation.
inline int bit_length(std::uint64_t x) {
    return 64 - std::countl_zero(x);
}

inline int bit_length(Wide x) {
    return x.high != 0 ? 64 + bit_length(x.high) : bit_length(x.low);
}

inline bool is_zero(Wide x) {
    return x.high == 0 && x.low == 0;
}

inline bool less(Wide a, Wide b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// Bits shifted past either end are lost.
inline Wide shift_left(Wide x, int bits) {
    if (bits <= 0) {
        return x;
    }
    if (bits >= 128) {
        return {};
    }
    if (bits >= 64) {
        return {x.low << (bits - 64), 0};
    }
    return {(x.high << bits) | (x.low >> (64 - bits)), x.low << bits};
}

inline Wide shift_right(Wide x, int bits) {
    if (bits <= 0) {
        return x;
    }
    if (bits >= 128) {
        return {};
    }
    if (bits >= 64) {
        return {0, x.high >> (bits - 64)};
    }
    return {x.high >> bits, (x.low >> bits) | (x.high << (64 - bits))};
}

// Bit i (0 for i outside 0..127).
inline bool bit_at(Wide x, int i) {
    if (i < 0 || i >= 128) {
        return false;
    }
    return i >= 64 ? ((x.high >> (i - 64)) & 1) != 0 : ((x.low >> i) & 1) != 0;
}

// Whether any of the lowest `bits` bits is set.
inline bool any_below(Wide x, int bits) {
    if (bits <= 0) {
        return false;
    }
    if (bits >= 128) {
        return !is_zero(x);
    }
    return !is_zero(shift_left(x, 128 - bits));
}

inline Wide add(Wide a, Wide b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

// a - b for a >= b.
inline Wide subtract(Wide a, Wide b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

inline Wide multiply(std::uint64_t a, std::uint64_t b) {
    // Four products of 32-bit halves, each of which fits 64 bits.
    const std::uint64_t a0 = a & 0xFFFFFFFFu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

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

// `u` with the leading bit of its significand on top and the exponent moved
// to match. A zero significand (only a malformed encoding unpacks to one
// beside a non-zero exponent) stays as it is, rather than be shifted by all
// of its 64 bits.
inline Unpacked with_leading_bit_on_top(Unpacked u) {
    if (u.m != 0) {
        const int shift = 64 - bit_length(u.m);
        u.m <<= shift;
        u.exponent -= shift;
    }
    return u;
}

Extended round_to_extended(const Exact& x);
double round_to_double(const Exact& x);

}  // namespace sim::extended_detail
