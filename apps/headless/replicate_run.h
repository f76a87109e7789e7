// One replicate of the model without a display: the run of the live screen
// from its first table to its end, with every generation's table handed to an
// observer instead of being drawn.
#pragma once

#include <cstdint>

#include "sim/generation.h"
#include "sim/population.h"
#include "sim/random.h"

namespace apps {

enum class Ending {
    kExtinction,      // the table is empty
    kTooLarge,        // the sample no longer stands for the population
    kLastGeneration,  // the generations asked for are done
};

struct ReplicateOutcome {
    Ending ending = Ending::kLastGeneration;
    std::int32_t generation = 0;  // T of the last table
    std::uint16_t individuals = 0;
    double sample_factor = 1;

    // The population the last table stands for.
    double notional() const { return individuals / sample_factor; }
};

// Runs from the parameters in sim::pop, starting with `starting_population`
// in group 1 and the generator seeded with `seed`, for at most `generations`
// generations. `observe(sim::pop)` sees the table of generation 0 and of
// every generation after it. The ends are tested in the live run's order:
// extinction, then a sample too small, then the last generation.
template <typename Observe>
ReplicateOutcome run_replicate(std::uint16_t starting_population, std::uint32_t seed,
                               std::int32_t generations, Observe&& observe) {
    sim::Population& pop = sim::pop;
    pop.population = starting_population;
    sim::start_run();
    sim::reset_random(seed);
    pop.generation = 0;
    observe(static_cast<const sim::Population&>(pop));
    for (;;) {
        Ending ending;
        if (pop.population == 0) {
            ending = Ending::kExtinction;
        } else if (!(pop.sample_factor > sim::kSmallestSampleFactor)) {
            ending = Ending::kTooLarge;
        } else if (pop.generation >= generations) {
            ending = Ending::kLastGeneration;
        } else {
            ++pop.generation;
            sim::advance_generation();
            observe(static_cast<const sim::Population&>(pop));
            continue;
        }
        return {ending, pop.generation, pop.population, pop.sample_factor};
    }
}

}  // namespace apps
