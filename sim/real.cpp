#include "sim/real.h"

#include <cmath>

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

}  // namespace sim
