// SPDX-License-Identifier: MIT
// The square root as an exact whole-number root, rounded once; e^x and the
// logarithm by reduction to a short interval and a fixed polynomial there,
// every step an operation of the type itself. The constants are written as
// their fields, so that no platform's decimal reading or libm is involved.
#include "sim/extended/elementary.h"

#include "sim/extended/rounding.h"

namespace sim {

using extended_detail::Exact;
using extended_detail::Unpacked;
using extended_detail::Wide;

namespace {

constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// ln 2 in two parts: the high part has 48 significant bits, so that its
// product with any exponent of the format (below 2^15 in magnitude) is exact;
// the low part is the rest, rounded.
constexpr Extended kLn2High = Extended::from_bits(0x3ffe, 0xb17217f7d1cf0000u);
constexpr Extended kLn2Low = Extended::from_bits(0x3fcd, 0xf35793c7673007e6u);
constexpr Extended kInverseLn2 = Extended::from_bits(0x3fff, 0xb8aa3b295c17f0bcu);
constexpr Extended kSqrt2 = Extended::from_bits(0x3fff, 0xb504f333f9de6484u);

// 1/n! for n = 1..16, each correctly rounded. On |r| <= ln 2 / 2 the first
// term left out, r^17/17!, lies below 2^-74 of e^r.
constexpr Extended kExpCoefficients[] = {
    Extended::from_bits(0x3fff, 0x8000000000000000u),  // 1/1!
    Extended::from_bits(0x3ffe, 0x8000000000000000u),  // 1/2!
    Extended::from_bits(0x3ffc, 0xaaaaaaaaaaaaaaabu),  // 1/3!
    Extended::from_bits(0x3ffa, 0xaaaaaaaaaaaaaaabu),  // 1/4!
    Extended::from_bits(0x3ff8, 0x8888888888888889u),  // 1/5!
    Extended::from_bits(0x3ff5, 0xb60b60b60b60b60bu),  // 1/6!
    Extended::from_bits(0x3ff2, 0xd00d00d00d00d00du),  // 1/7!
    Extended::from_bits(0x3fef, 0xd00d00d00d00d00du),  // 1/8!
    Extended::from_bits(0x3fec, 0xb8ef1d2ab6399c7du),  // 1/9!
    Extended::from_bits(0x3fe9, 0x93f27dbbc4fae397u),  // 1/10!
    Extended::from_bits(0x3fe5, 0xd7322b3faa271c7fu),  // 1/11!
    Extended::from_bits(0x3fe2, 0x8f76c77fc6c4bdaau),  // 1/12!
    Extended::from_bits(0x3fde, 0xb092309d43684be5u),  // 1/13!
    Extended::from_bits(0x3fda, 0xc9cba54603e4e906u),  // 1/14!
    Extended::from_bits(0x3fd6, 0xd73f9f399dc0f88fu),  // 1/15!
    Extended::from_bits(0x3fd2, 0xd73f9f399dc0f88fu),  // 1/16!
};

// 1/(2j + 1) for j = 1..12, each correctly rounded: the series of
// atanh(f) / f in f^2. On |f| <= 3 - 2 sqrt(2) the first term left out lies
// below 2^-70 of the sum.
constexpr Extended kLogCoefficients[] = {
    Extended::from_bits(0x3ffd, 0xaaaaaaaaaaaaaaabu),  // 1/3
    Extended::from_bits(0x3ffc, 0xcccccccccccccccdu),  // 1/5
    Extended::from_bits(0x3ffc, 0x9249249249249249u),  // 1/7
    Extended::from_bits(0x3ffb, 0xe38e38e38e38e38eu),  // 1/9
    Extended::from_bits(0x3ffb, 0xba2e8ba2e8ba2e8cu),  // 1/11
    Extended::from_bits(0x3ffb, 0x9d89d89d89d89d8au),  // 1/13
    Extended::from_bits(0x3ffb, 0x8888888888888889u),  // 1/15
    Extended::from_bits(0x3ffa, 0xf0f0f0f0f0f0f0f1u),  // 1/17
    Extended::from_bits(0x3ffa, 0xd79435e50d79435eu),  // 1/19
    Extended::from_bits(0x3ffa, 0xc30c30c30c30c30cu),  // 1/21
    Extended::from_bits(0x3ffa, 0xb21642c8590b2164u),  // 1/23
    Extended::from_bits(0x3ffa, 0xa3d70a3d70a3d70au),  // 1/25
};

// 2^k for a k of the normal range.
Extended power_of_two(int k) {
    return Extended::from_bits(static_cast<std::uint16_t>(k + Extended::kExponentBias),
                               kLeadingBit);
}

// y x 2^k for y in [1/2, 2), rounded once: near either end of the range the
// factor comes in two steps, the first of them exact.
Extended scaled(Extended y, int k) {
    constexpr int kStep = 1000;
    if (k > 16000) {
        return (y * power_of_two(k - kStep)) * power_of_two(kStep);
    }
    if (k < -16000) {
        return (y * power_of_two(k + kStep)) * power_of_two(-kStep);
    }
    return y * power_of_two(k);
}

// A value as the unevaluated sum of two, the second far below the first.
struct Pair {
    Extended high;
    Extended low;
};

// a + b exactly.
Pair two_sum(Extended a, Extended b) {
    const Extended sum = a + b;
    const Extended b_part = sum - a;
    return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// a x b exactly, for operands whose product and parts neither overflow nor
// reach the subnormals: each is split into two halves of 32 bits, whose
// products are exact.
Pair two_product(Extended a, Extended b) {
    const Extended splitter = Extended::whole((std::int64_t{1} << 32) + 1);
    const auto split = [&](Extended x) {
        const Extended c = splitter * x;
        const Extended high = c - (c - x);
        return Pair{high, x - high};
    };
    const Pair x = split(a);
    const Pair y = split(b);
    const Extended product = a * b;
    const Extended low =
        (((x.high * y.high - product) + x.high * y.low) + x.low * y.high) + x.low * y.low;
    return {product, low};
}

// A finite x > 0 as m x 2^exponent with the leading bit of m on top.
Unpacked normalised(Extended x) {
    return extended_detail::with_leading_bit_on_top(extended_detail::unpack(x));
}

}  // namespace

Extended sqrt(Extended x) {
    if (x.is_nan() || x.is_zero()) {
        return x.is_nan() ? Extended::nan() : x;
    }
    if (x.sign_bit()) {
        return Extended::nan();
    }
    if (x.is_infinite()) {
        return x;
    }
    // x = n x 2^(2q) with n a whole number of 127 or 128 bits: its root has
    // 64 bits and, with the remainder, rounds exactly.
    const Unpacked u = normalised(x);
    const int widen = ((u.exponent - 64) % 2 == 0) ? 64 : 63;
    const int q = (u.exponent - widen) / 2;
    Wide remainder = extended_detail::shift_left(Wide{0, u.m}, widen);
    Wide root;
    Wide bit = extended_detail::shift_left(Wide{0, 1}, 126);
    while (!extended_detail::is_zero(bit)) {
        const Wide trial = extended_detail::add(root, bit);
        if (!extended_detail::less(remainder, trial)) {
            remainder = extended_detail::subtract(remainder, trial);
            root = extended_detail::add(extended_detail::shift_right(root, 1), bit);
        } else {
            root = extended_detail::shift_right(root, 1);
        }
        bit = extended_detail::shift_right(bit, 2);
    }
    // root^2 <= n < (root + 1)^2, and n - root^2 = remainder. The root lies
    // above root + 1/2 exactly when n > root^2 + root (n is whole), and can
    // never lie on the midpoint itself.
    Exact exact;
    exact.m = root;
    exact.exponent = q;
    if (extended_detail::less(root, remainder)) {
        exact.m = extended_detail::add(root, Wide{0, 1});
    }
    return extended_detail::round_to_extended(exact);
}

Extended exp(Extended x) {
    if (x.is_nan()) {
        return Extended::nan();
    }
    // Beyond these e^x is past the largest value, or below half the smallest.
    if (Extended(11400.0) < x) {
        return Extended::infinity(false);
    }
    if (x < Extended(-11500.0)) {
        return Extended();
    }
    // x = k ln 2 + r with |r| at most a little above ln 2 / 2. x - k x high
    // is exact: both are whole multiples of the finer of their units, and
    // the difference is small.
    const std::int64_t k = round_even(x * kInverseLn2);
    const Extended whole_k = Extended::whole(k);
    // r is kept as two parts, so that what the low part adds is not rounded
    // away.
    const Pair r = two_sum(x - whole_k * kLn2High, Extended() - whole_k * kLn2Low);
    // e^r = 1 + r (1 + r/2! + r^2/3! + ...), evaluated from the smallest
    // term up on the high part; the low part adds its first-order term.
    constexpr int kTerms = sizeof kExpCoefficients / sizeof kExpCoefficients[0];
    Extended sum = kExpCoefficients[kTerms - 1];
    for (int n = kTerms - 2; n >= 0; --n) {
        sum = sum * r.high + kExpCoefficients[n];
    }
    const Extended one(1.0);
    const Extended above_one = r.high * sum;
    const Pair result = two_sum(one, above_one);
    const Extended low = result.low + r.low * (one + above_one);
    return scaled(result.high + low, static_cast<int>(k));
}

Extended log(Extended x) {
    if (x.is_nan()) {
        return Extended::nan();
    }
    if (x.is_zero()) {
        return Extended::infinity(true);
    }
    if (x.sign_bit()) {
        return Extended::nan();
    }
    if (x.is_infinite()) {
        return x;
    }
    // x = m x 2^e with m in [sqrt(1/2), sqrt(2)], and
    // log m = 2 atanh(f) = 2 (f + f^3/3 + f^5/5 + ...), f = (m - 1)/(m + 1).
    const Unpacked u = normalised(x);
    int e = u.exponent + 63;
    Extended m = Extended::from_bits(0x3fff, u.m);
    if (kSqrt2 < m) {
        m = Extended::from_bits(0x3ffe, u.m);
        e += 1;
    }
    // f is carried as high + low, so that the roundings of m + 1 and of the
    // quotient are made good: f's error would otherwise count in full.
    const Extended one(1.0);
    const Extended t = m - one;  // exact: m lies within a factor 2 of 1
    const Pair denominator = two_sum(m, one);
    const Extended f_high = t / denominator.high;
    const Pair product = two_product(f_high, denominator.high);
    const Extended f_low =
        (((t - product.high) - product.low) - f_high * denominator.low) / denominator.high;
    const Extended f2 = f_high * f_high;
    constexpr int kTerms = sizeof kLogCoefficients / sizeof kLogCoefficients[0];
    Extended sum = kLogCoefficients[kTerms - 1];
    for (int j = kTerms - 2; j >= 0; --j) {
        sum = sum * f2 + kLogCoefficients[j];
    }
    // log x = e ln 2 + 2 f + 2 (f^3/3 + ...): e x high is exact and its sum
    // with 2 f is kept exactly as two parts, so that the result is rounded
    // from small parts once more only.
    const Extended two(2.0);
    const Extended whole_e = Extended::whole(e);
    const Pair leading = two_sum(whole_e * kLn2High, two * f_high);
    const Extended tail = two * (f_low + f_high * (f2 * sum));
    return leading.high + (leading.low + (whole_e * kLn2Low + tail));
}

}  // namespace sim
