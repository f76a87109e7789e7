// SPDX-License-Identifier: MIT
#include "sim/extended/exact_product.h"

#include <bit>

#include "sim/extended/rounding.h"

namespace sim {

namespace {

using extended_detail::Wide;

// A finite double >= 0 as significand x 2^exponent.
void split(double x, std::uint64_t& significand, int& exponent) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    significand = bits & ((std::uint64_t{1} << 52) - 1);
    // A subnormal has no implied leading bit and shares the exponent of the smallest normals.
    if (biased == 0) {
        exponent = -1074;  // subnormal
    } else {
        significand |= std::uint64_t{1} << 52;
        // For 1.0 the biased exponent is 1023, giving 2^52 x 2^-52.
        exponent = biased - 1075;
    }
}

enum class Rounding { kHalfEven, kDown };

std::int64_t rounded_product(double a, double b, std::int64_t cap, Rounding rounding) {
    // Written as a negation so that a NaN operand also gives 0.
    if (!(a > 0 && b > 0) || cap <= 0) {
        return 0;
    }
    std::uint64_t ma = 0;
    std::uint64_t mb = 0;
    int ea = 0;
    int eb = 0;
    split(a, ma, ea);
    split(b, mb, eb);
    const Wide product = extended_detail::multiply(ma, mb);  // below 2^106
    const int exponent = ea + eb;
    const auto limit = static_cast<std::uint64_t>(cap);
    std::uint64_t whole = 0;
    if (exponent >= 0) {
        // Tested before shifting, so that no bits are lost: with cap 10 and exponent 2 the bound
        // is 2, and a product of 3 (value 12) returns the cap.
        if (product.high != 0 || exponent >= 64 || product.low > (limit >> exponent)) {
            return cap;
        }
        whole = product.low << exponent;
    } else {
        const int shift = -exponent;
        if (shift > 107) {
            return 0;  // below a half
        }
        const Wide quotient = extended_detail::shift_right(product, shift);
        // The cap is below 2^63, so a quotient past 64 bits exceeds it.
        if (quotient.high != 0) {
            return cap;
        }
        whole = quotient.low;
        // Half-even: up when the first bit below is set and anything under
        // it is too, or the whole part is odd.
        if (rounding == Rounding::kHalfEven && extended_detail::bit_at(product, shift - 1) &&
            (extended_detail::any_below(product, shift - 1) || (whole & 1) != 0)) {
            ++whole;
        }
    }
    // Compared unsigned; anything below the limit fits the signed result.
    return whole >= limit ? cap : static_cast<std::int64_t>(whole);
}

}  // namespace

std::int64_t product_rounded_even(double a, double b, std::int64_t cap) {
    return rounded_product(a, b, cap, Rounding::kHalfEven);
}

std::int64_t product_floor(double a, double b, std::int64_t cap) {
    // Dropping the fraction is the floor here, since no negative product gets that far.
    return rounded_product(a, b, cap, Rounding::kDown);
}

}  // namespace sim
