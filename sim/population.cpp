// SPDX-License-Identifier: MIT
#include "sim/population.h"

#include <algorithm>
#include <cstring>

namespace sim {

Population pop;

void reset_population() {
    std::memset(&pop, 0, sizeof pop);
}

void start_run(Population& pop) {
    // The bounds keep a value that slipped past the input's checks from
    // writing beyond the tables.
    const int individuals = std::min<int>(pop.population, MAX_INDIVIDUALS);
    const int groups = std::min<int>(pop.groups, MAX_GROUPS);
    std::fill(pop.ages + 1, pop.ages + 1 + individuals, std::uint8_t{1});
    pop.per_group[1] = pop.population;
    std::fill(pop.per_group + 2, pop.per_group + 1 + std::max(groups, 1), 0);
    pop.bar_scale = 1;
    pop.sample_factor = 1;
    pop.too_large = false;
}

void start_run() {
    start_run(pop);
}

}  // namespace sim
