// SPDX-License-Identifier: MIT
// The program's own steps in extended precision.
#include "sim/model_arithmetic.h"

#include <cmath>

namespace sim {

namespace {

// The fifth used for births and for the sample factor, held in extended
// precision like every other intermediate value: 0.2 rounded to 64 bits.
const Extended kOneFifth = Extended::from_bits(Extended::kExponentBias - 3, 0xCCCCCCCCCCCCCCCDu);

// The nudge that makes a decimal tie which the binary value misses by a hair
// round away from zero, as the decimal reading suggests.
const Extended kNudge = 0x1p-52;

}  // namespace

double bar_scale_for(std::int32_t largest_group) {
    return to_double(Extended::whole(20) / Extended::whole(largest_group));
}

std::int32_t bar_height(std::int32_t count, double scale) {
    // The product must stay extended: rounded to double first, some products
    // land exactly on a half and would tie the other way.
    return static_cast<std::int32_t>(round_even(Extended::whole(count) * Extended(scale)));
}

double one_fifth_of(double sample_factor) {
    return to_double(Extended(sample_factor) * kOneFifth);
}

std::int32_t births_after_thinning(std::int32_t births) {
    return static_cast<std::int32_t>(round_even(Extended::whole(births) * kOneFifth));
}

Extended notional(std::int64_t count, double sample_factor) {
    return Extended::whole(count) / Extended(sample_factor);
}

std::optional<double> stored_decimal(std::string_view text) {
    // Read in extended precision, then stored: the double rounding is part of
    // the result. A value at or past the midpoint above the largest double
    // rounds to infinity there, which is too large.
    const double value = to_double(extended_from_decimal(text));
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

DecimalDigits nudged_decimal_digits(Extended value) {
    const Extended magnitude = value.magnitude();
    Extended whole = floor(magnitude);
    // The fraction is exact; the nudge is added in extended precision.
    Extended fraction = (magnitude - whole) + kNudge;
    if (!(fraction < Extended(1.0))) {
        // Only a small value has a fraction this close to one, so both steps
        // are exact.
        whole = whole + Extended(1.0);
        fraction = fraction - Extended(1.0);
    }
    return {whole_digits(whole), fraction_digits(fraction)};
}

}  // namespace sim
