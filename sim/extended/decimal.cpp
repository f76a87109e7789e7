// SPDX-License-Identifier: MIT
// Decimal texts and the extended type: reading a number exactly and rounding
// it once, and writing the exact digits of a value.
#include <algorithm>
#include <cstdint>

#include "sim/extended/extended.h"
#include "sim/extended/natural.h"
#include "sim/extended/rounding.h"

namespace sim {

using extended_detail::Exact;
using extended_detail::Natural;
using extended_detail::Unpacked;

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal exponents beyond these put any text of at most a few hundred
// digits past the largest extended value, or below half the smallest one.
// (The largest is about 1.19e4932; the smallest subnormal about 3.65e-4951.)
constexpr std::int64_t kAboveLargest = 4933;
constexpr std::int64_t kBelowSmallest = -4951;

// Exponents as written are gathered up to here and no further: far past
// both limits, and far from overflowing the count.
constexpr std::int64_t kExponentCeiling = 1000000000000;

}  // namespace

Extended extended_from_decimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The value is digits x 10^scale, with the digits as one whole number.
    std::string digits;
    std::int64_t scale = 0;
    bool after_point = false;
    for (; i < text.size() && (is_digit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            after_point = true;
            continue;
        }
        if (!digits.empty() || text[i] != '0') {
            digits.push_back(text[i]);
        }
        if (after_point) {
            --scale;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i] == '-';
            ++i;
        }
        std::int64_t exponent = 0;
        for (; i < text.size() && is_digit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCeiling);
        }
        scale += exponent_negative ? -exponent : exponent;
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }

    const Extended zero = Extended::from_bits(negative ? 0x8000u : 0u, 0);
    if (digits.empty()) {
        return zero;
    }
    const auto length = static_cast<std::int64_t>(digits.size());
    if (length - 1 + scale > kAboveLargest) {
        return Extended::infinity(negative);
    }
    if (length + scale < kBelowSmallest) {
        return zero;
    }

    // Nine digits at a time.
    Natural number;
    for (std::size_t at = 0; at < digits.size(); at += 9) {
        const std::size_t count = std::min<std::size_t>(9, digits.size() - at);
        std::uint32_t group = 0;
        std::uint32_t factor = 1;
        for (std::size_t k = 0; k < count; ++k) {
            group = group * 10 + static_cast<std::uint32_t>(digits[at + k] - '0');
            factor *= 10;
        }
        number.multiply_add(factor, group);
    }
    Exact exact;
    exact.negative = negative;
    if (scale >= 0) {
        number.multiply(Natural::power(10, static_cast<int>(scale)));
        // The top 128 bits, and whether anything is set below them.
        const int lowest = std::max(0, number.bit_length() - 128);
        exact.m = number.bits_from(lowest);
        exact.exponent = lowest;
        exact.sticky = number.any_below(lowest);
    } else {
        // A quotient of 66 or 67 bits: one more than the precision, and the
        // remainder tells whether anything is left beyond it.
        Natural divisor = Natural::power(10, static_cast<int>(-scale));
        const int shift = number.bit_length() - divisor.bit_length() - 66;
        if (shift < 0) {
            number.shift_left(-shift);
        } else {
            divisor.shift_left(shift);
        }
        const extended_detail::Quotient q = extended_detail::divide(number, divisor);
        exact.m = q.value;
        exact.exponent = shift;
        exact.sticky = q.inexact;
    }
    return extended_detail::round_to_extended(exact);
}

std::string whole_digits(Extended whole) {
    if (whole.is_zero()) {
        return "0";
    }
    const Unpacked u = extended_detail::unpack(whole);
    Natural n(u.m);
    if (u.exponent >= 0) {
        n.shift_left(u.exponent);
    } else {
        n.shift_right(-u.exponent);
    }
    return n.decimal();
}

std::string fraction_digits(Extended fraction) {
    if (fraction.is_zero()) {
        return "";
    }
    Unpacked u = extended_detail::unpack(fraction);
    while ((u.m & 1) == 0) {
        u.m >>= 1;
        ++u.exponent;
    }
    // m x 2^-k = m x 5^k / 10^k: the digits of m x 5^k, as the last of k.
    const int places = -u.exponent;
    Natural n(u.m);
    n.multiply(Natural::power(5, places));
    std::string digits = n.decimal();
    digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
    return digits;
}

}  // namespace sim
