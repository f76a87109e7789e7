// SPDX-License-Identifier: MIT
// Everything that sets popsim-frame apart from popsim. Its step is empty, so
// the model's step, compaction and thinning are never linked into it.
#include "apps/editions.h"

namespace apps {

namespace {

// Draws nothing, compacts nothing, never thins: the population stays as read.
void unchanged_generation() {}

}  // namespace

const sim::Edition& frame_edition() {
    static constexpr sim::Edition edition{
        .advance_generation = &unchanged_generation,
        // The empty step comes first, then the counter.
        .step_before_count = true,
        // Max is the plain largest count; N is padded to 4 characters.
        .notional_max = false,
        .population_width = 4,
        // Death rates are echoed with 5 decimals; birth rates keep 4.
        .death_rate_decimals = 5,
    };
    return edition;
}

}  // namespace apps
