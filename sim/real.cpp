#include "sim/real.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// The fifth used for births and for the sample factor, held in extended
// precision like every other intermediate value.
constexpr extended kOneFifth = 0.2L;

}  // namespace

std::int64_t round_even(extended x) {
    // Under the default rounding mode nearbyint rounds ties to the even value.
    return static_cast<std::int64_t>(std::nearbyint(x));
}

double bar_scale_for(std::int32_t largest_group) {
    return static_cast<double>(static_cast<extended>(20) / static_cast<extended>(largest_group));
}

std::int32_t bar_height(std::int32_t count, double scale) {
    // The product must stay extended: rounded to double first, some products
    // land exactly on a half and would tie the other way.
    return static_cast<std::int32_t>(
        round_even(static_cast<extended>(count) * static_cast<extended>(scale)));
}

double one_fifth_of(double sample_factor) {
    return static_cast<double>(static_cast<extended>(sample_factor) * kOneFifth);
}

std::int32_t births_after_thinning(std::int32_t births) {
    return static_cast<std::int32_t>(round_even(static_cast<extended>(births) * kOneFifth));
}

extended notional(std::int64_t count, double sample_factor) {
    return static_cast<extended>(count) / static_cast<extended>(sample_factor);
}

std::optional<double> stored_decimal(std::string_view text) {
    // The numeric locale is never changed from "C", so strtold reads the
    // checked syntax exactly.
    const std::string copy(text);
    const extended value = std::strtold(copy.c_str(), nullptr);
    // Values from here up round to infinity as a double (the midpoint rounds
    // to even, which is infinity too).
    const extended overflow =
        std::ldexp(1.0L, DBL_MAX_EXP) - std::ldexp(1.0L, DBL_MAX_EXP - DBL_MANT_DIG - 1);
    if (!(std::fabs(value) < overflow)) {
        return std::nullopt;
    }
    return static_cast<double>(value);
}

DecimalDigits nudged_decimal_digits(extended value) {
    const extended magnitude = std::fabs(value);
    extended whole = std::floor(magnitude);
    // The nudge of 2^-52 makes a decimal tie that the binary value misses by a
    // hair round away from zero, as the decimal reading suggests.
    extended fraction = (magnitude - whole) + 0x1p-52L;
    if (fraction >= 1) {
        // Only a small value has a fraction this close to one, so both steps
        // are exact.
        whole += 1;
        fraction -= 1;
    }

    DecimalDigits digits;
    // A whole extended value is an integer with a finite decimal expansion,
    // which the C library prints exactly; the largest has 4933 digits.
    char whole_buffer[5000];
    std::snprintf(whole_buffer, sizeof whole_buffer, "%.0Lf", whole);
    digits.whole = whole_buffer;
    // A nudged fraction has no bit finer than 2^-115, so 120 decimals write
    // it exactly, as "0.ddd...".
    char fraction_buffer[160];
    std::snprintf(fraction_buffer, sizeof fraction_buffer, "%.120Lf", fraction);
    digits.fraction = fraction_buffer + 2;
    return digits;
}

}  // namespace sim
