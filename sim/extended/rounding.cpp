// SPDX-License-Identifier: MIT
#include "sim/extended/rounding.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sim::extended_detail {

namespace {

// The extended format's limits: a value at or above 2^16384 is infinite, and
// the finest unit, that of the subnormals, is 2^-16445.
constexpr int kExtendedPrecision = 64;
constexpr int kExtendedLowestUnit = 1 - Extended::kExponentBias - 63;
constexpr int kExtendedLimit = Extended::kExponentBias + 1;

// The same for a double.
constexpr int kDoublePrecision = 53;
constexpr int kDoubleLowestUnit = -1074;
constexpr int kDoubleLimit = 1024;
constexpr int kDoubleBias = 1023;

struct Rounded {
    std::uint64_t m = 0;  // below 2^precision
    int exponent = 0;     // the value is m x 2^exponent
    bool overflow = false;
};

// Rounds to nearest, ties to even, onto the grid of `precision` bits whose
// unit is never finer than 2^lowest_unit; values that reach 2^limit overflow.
Rounded round_bits(const Exact& x, int precision, int lowest_unit, int limit) {
    const int length = bit_length(x.m);
    if (length == 0) {
        return {0, lowest_unit, false};
    }
    const int unit = std::max(x.exponent + length - precision, lowest_unit);
    const int dropped = unit - x.exponent;
    Rounded r{0, unit, false};
    if (dropped <= 0) {
        // Exact: the value fits the grid as it is.
        r.m = shift_left(x.m, -dropped).low;
    } else {
        r.m = shift_right(x.m, dropped).low;
        const bool half = bit_at(x.m, dropped - 1);
        const bool beyond_half = x.sticky || any_below(x.m, dropped - 1);
        if (half && (beyond_half || (r.m & 1) != 0)) {
            ++r.m;
            if (bit_length(r.m) > precision || r.m == 0) {
                // A carry out of the top: 1 followed by zeros, one unit up.
                r.m = std::uint64_t{1} << (precision - 1);
                ++r.exponent;
            }
        }
    }
    r.overflow = r.m != 0 && r.exponent + bit_length(r.m) > limit;
    return r;
}

}  // namespace

Unpacked unpack(Extended x) {
    const int biased = x.sign_and_exponent() & 0x7FFF;
    // A subnormal's unit is that of the smallest normal exponent.
    const int exponent = (biased == 0 ? 1 : biased) - Extended::kExponentBias - 63;
    return {x.sign_bit(), x.significand(), exponent};
}

Extended round_to_extended(const Exact& x) {
    const Rounded r = round_bits(x, kExtendedPrecision, kExtendedLowestUnit, kExtendedLimit);
    if (r.overflow) {
        return Extended::infinity(x.negative);
    }
    const std::uint16_t sign = x.negative ? 0x8000u : 0u;
    if (r.m == 0) {
        return Extended::from_bits(sign, 0);
    }
    // A full significand is normal; one without its leading bit can only
    // stand at the finest unit, as a subnormal.
    const bool normal = (r.m >> 63) != 0;
    const int biased = normal ? r.exponent + 63 + Extended::kExponentBias : 0;
    return Extended::from_bits(static_cast<std::uint16_t>(sign | biased), r.m);
}

double round_to_double(const Exact& x) {
    const Rounded r = round_bits(x, kDoublePrecision, kDoubleLowestUnit, kDoubleLimit);
    std::uint64_t bits = x.negative ? std::uint64_t{1} << 63 : 0;
    if (r.overflow) {
        bits |= std::uint64_t{0x7FF} << 52;
    } else if ((r.m >> 52) != 0) {
        const int biased = r.exponent + 52 + kDoubleBias;
        bits |= (static_cast<std::uint64_t>(biased) << 52) | (r.m & ((std::uint64_t{1} << 52) - 1));
    } else {
        bits |= r.m;  // subnormal or zero
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace sim::extended_detail
