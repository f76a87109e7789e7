// SPDX-License-Identifier: MIT
// The extended type's arithmetic: each operation forms its result exactly as
// a whole number times a power of two and rounds it once.
#include <cstring>
#include <limits>
#include <utility>

#include "sim/extended/extended.h"
#include "sim/extended/rounding.h"

namespace sim {

using extended_detail::Exact;
using extended_detail::Unpacked;
using extended_detail::Wide;

namespace {

constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

}  // namespace

Extended::Extended(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        *this = fraction == 0 ? infinity(negative) : nan();
        if (negative) {
            sign_and_exponent_ |= 0x8000u;
        }
        return;
    }
    Exact exact;
    exact.negative = negative;
    if (biased == 0) {
        exact.m = {0, fraction};
        exact.exponent = -1074;
    } else {
        exact.m = {0, fraction | (std::uint64_t{1} << 52)};
        exact.exponent = biased - 1075;
    }
    *this = extended_detail::round_to_extended(exact);
}

Extended Extended::whole(std::int64_t value) {
    Exact exact;
    exact.negative = value < 0;
    // The magnitude in unsigned arithmetic, which holds that of the most
    // negative value as well.
    const std::uint64_t magnitude =
        exact.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    exact.m = {0, magnitude};
    return extended_detail::round_to_extended(exact);
}

Extended Extended::infinity(bool negative) {
    return from_bits(static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | kSpecialExponent),
                     kLeadingBit);
}

Extended Extended::nan() {
    // The quiet NaN that invalid operations give.
    return from_bits(0xFFFFu, kLeadingBit | (kLeadingBit >> 1));
}

bool Extended::is_nan() const {
    return biased_exponent() == kSpecialExponent && significand_ != kLeadingBit;
}

bool Extended::is_infinite() const {
    return biased_exponent() == kSpecialExponent && significand_ == kLeadingBit;
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.sign_bit() != b.sign_bit();
    if (a.is_nan() || b.is_nan()) {
        return Extended::nan();
    }
    if (a.is_infinite() || b.is_infinite()) {
        if (a.is_zero() || b.is_zero()) {
            return Extended::nan();
        }
        return Extended::infinity(negative);
    }
    const Unpacked x = extended_detail::unpack(a);
    const Unpacked y = extended_detail::unpack(b);
    Exact exact;
    exact.negative = negative;
    exact.m = extended_detail::multiply(x.m, y.m);
    exact.exponent = x.exponent + y.exponent;
    return extended_detail::round_to_extended(exact);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.sign_bit() != b.sign_bit();
    if (a.is_nan() || b.is_nan() || (a.is_infinite() && b.is_infinite()) ||
        (a.is_zero() && b.is_zero())) {
        return Extended::nan();
    }
    if (a.is_infinite() || b.is_zero()) {
        return Extended::infinity(negative);
    }
    if (b.is_infinite() || a.is_zero()) {
        return Extended::from_bits(negative ? 0x8000u : 0u, 0);
    }
    // Both significands with their leading bit on top, so that the quotient
    // of the two lies between 1/2 and 2.
    const Unpacked x = extended_detail::with_leading_bit_on_top(extended_detail::unpack(a));
    const Unpacked y = extended_detail::with_leading_bit_on_top(extended_detail::unpack(b));
    // 66 quotient bits, one at a time: one more than the precision even when
    // the quotient is below 1, and the remainder tells whether anything is
    // left beyond them.
    constexpr int kQuotientBits = 66;
    Wide remainder{0, x.m};
    const Wide divisor{0, y.m};
    Wide quotient;
    for (int i = 0; i < kQuotientBits; ++i) {
        quotient = extended_detail::shift_left(quotient, 1);
        if (!extended_detail::less(remainder, divisor)) {
            remainder = extended_detail::subtract(remainder, divisor);
            quotient.low |= 1;
        }
        remainder = extended_detail::shift_left(remainder, 1);
    }
    Exact exact;
    exact.negative = negative;
    exact.m = quotient;
    exact.exponent = x.exponent - y.exponent - (kQuotientBits - 1);
    exact.sticky = !extended_detail::is_zero(remainder);
    return extended_detail::round_to_extended(exact);
}

Extended operator+(Extended a, Extended b) {
    if (a.is_nan() || b.is_nan()) {
        return Extended::nan();
    }
    if (a.is_infinite() || b.is_infinite()) {
        if (a.is_infinite() && b.is_infinite() && a.sign_bit() != b.sign_bit()) {
            return Extended::nan();
        }
        return a.is_infinite() ? a : b;
    }
    if (a.is_zero() && b.is_zero()) {
        // -0 only when both are -0.
        return Extended::from_bits(a.sign_bit() && b.sign_bit() ? 0x8000u : 0u, 0);
    }
    if (a.is_zero()) {
        return b;
    }
    if (b.is_zero()) {
        return a;
    }
    Unpacked x = extended_detail::unpack(a);
    Unpacked y = extended_detail::unpack(b);
    if (x.exponent < y.exponent) {
        std::swap(x, y);
    }
    // The operand with the coarser unit goes to bits 63..126, which leaves 63
    // bits below it for the other and keeps the sum under 2^128. What the
    // other loses below bit 0 lies far below the rounding position and only
    // counts as a remainder.
    const Wide first = extended_detail::shift_left(Wide{0, x.m}, 63);
    const int distance = x.exponent - y.exponent;
    Wide second;
    bool lost = false;
    if (distance <= 63) {
        second = extended_detail::shift_left(Wide{0, y.m}, 63 - distance);
    } else {
        const Wide whole{0, y.m};
        second = extended_detail::shift_right(whole, distance - 63);
        lost = extended_detail::any_below(whole, distance - 63);
    }
    Exact exact;
    exact.exponent = x.exponent - 63;
    if (x.negative == y.negative) {
        exact.negative = x.negative;
        exact.m = extended_detail::add(first, second);
        exact.sticky = lost;
    } else if (extended_detail::less(first, second)) {
        // Only possible without a loss: the second is then within 63 bits.
        exact.negative = y.negative;
        exact.m = extended_detail::subtract(second, first);
    } else {
        exact.negative = x.negative;
        exact.m = extended_detail::subtract(first, second);
        if (lost) {
            // The true second operand is a little larger than what was kept.
            exact.m = extended_detail::subtract(exact.m, Wide{0, 1});
            exact.sticky = true;
        }
        if (extended_detail::is_zero(exact.m)) {
            // An exact difference of zero is +0.
            return Extended();
        }
    }
    return extended_detail::round_to_extended(exact);
}

Extended operator-(Extended a, Extended b) {
    return a + Extended::from_bits(b.sign_and_exponent() ^ 0x8000u, b.significand());
}

bool operator==(Extended a, Extended b) {
    if (a.is_nan() || b.is_nan()) {
        return false;
    }
    if (a.is_zero() && b.is_zero()) {
        return true;
    }
    return a.sign_and_exponent() == b.sign_and_exponent() && a.significand() == b.significand();
}

bool operator<(Extended a, Extended b) {
    if (a.is_nan() || b.is_nan() || (a.is_zero() && b.is_zero())) {
        return false;
    }
    if (a.sign_bit() != b.sign_bit()) {
        return a.sign_bit();
    }
    // The fields in this order grow with the magnitude, subnormals and
    // infinity included.
    const auto a_exponent = a.sign_and_exponent() & 0x7FFFu;
    const auto b_exponent = b.sign_and_exponent() & 0x7FFFu;
    const bool a_smaller =
        a_exponent != b_exponent ? a_exponent < b_exponent : a.significand() < b.significand();
    const bool same = a_exponent == b_exponent && a.significand() == b.significand();
    return a.sign_bit() ? !a_smaller && !same : a_smaller;
}

Extended floor(Extended x) {
    if (!x.is_finite() || x.is_zero()) {
        return x;
    }
    const Unpacked u = extended_detail::unpack(x);
    if (u.exponent >= 0) {
        return x;  // already whole
    }
    const int fraction_bits = -u.exponent;
    const std::uint64_t kept = fraction_bits >= 64 ? 0 : u.m >> fraction_bits;
    const bool had_fraction =
        fraction_bits >= 64 ? u.m != 0 : (u.m & ((std::uint64_t{1} << fraction_bits) - 1)) != 0;
    Exact exact;
    exact.negative = u.negative;
    if (!u.negative) {
        exact.m = {0, kept};
        return extended_detail::round_to_extended(exact);
    }
    // Below zero a fraction takes the value down to the next whole number;
    // -0.5 gives -1, and -0 stays as it is (handled above).
    const std::uint64_t magnitude = kept + (had_fraction ? 1 : 0);
    exact.m = {magnitude == 0 ? std::uint64_t{1} : 0,
               magnitude};  // 2^64 when the carry leaves 64 bits
    return extended_detail::round_to_extended(exact);
}

double to_double(Extended x) {
    if (x.is_nan()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    Exact exact;
    exact.negative = x.sign_bit();
    if (x.is_infinite()) {
        exact.m = {0, 1};
        exact.exponent = 2000;  // far past the limit: rounds to infinity
        return extended_detail::round_to_double(exact);
    }
    const Unpacked u = extended_detail::unpack(x);
    exact.m = {0, u.m};
    exact.exponent = u.exponent;
    return extended_detail::round_to_double(exact);
}

std::int64_t round_even(Extended x) {
    const Unpacked u = extended_detail::unpack(x);
    if (x.is_zero() || !x.is_finite()) {
        return 0;
    }
    std::uint64_t magnitude;
    if (u.exponent >= 0) {
        // Whole already; beyond 63 bits the value does not fit the result.
        magnitude = u.exponent >= 64 ? 0 : u.m << u.exponent;
    } else {
        const int fraction_bits = -u.exponent;
        if (fraction_bits > 64) {
            magnitude = 0;  // below one half
        } else {
            const Wide m{0, u.m};
            magnitude = extended_detail::shift_right(m, fraction_bits).low;
            const bool half = extended_detail::bit_at(m, fraction_bits - 1);
            const bool beyond = extended_detail::any_below(m, fraction_bits - 1);
            if (half && (beyond || (magnitude & 1) != 0)) {
                ++magnitude;
            }
        }
    }
    return u.negative ? -static_cast<std::int64_t>(magnitude)
                      : static_cast<std::int64_t>(magnitude);
}

}  // namespace sim
