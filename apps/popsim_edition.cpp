// SPDX-License-Identifier: MIT
#include "apps/editions.h"
#include "sim/generation.h"

namespace apps {

const sim::Edition& popsim_edition() {
    // Static storage lets the returned reference outlive the call; every call hands out the same
    // constant object.
    static constexpr sim::Edition edition{
        .advance_generation = &sim::advance_generation,
        .step_before_count = false,
        .notional_max = true,
        .population_width = 0,
        .death_rate_decimals = 4,
    };
    return edition;
}

}  // namespace apps
