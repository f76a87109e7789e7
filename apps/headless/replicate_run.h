// SPDX-License-Identifier: MIT
// One replicate of the model without a display: the run of the live screen
// from its first table to its end, with every generation's table handed to an
// observer instead of being drawn.
#pragma once

#include <cstdint>
#include <optional>

#include "apps/headless/scenario_forces.h"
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

// How a run ended whose table of `generation` holds `individuals` at
// `sample_factor`, in the live run's order: extinction, then a sample too
// small, then the last of `generations`; none while it goes on. A batch
// CSV whose rows of a replicate stop early, with individuals left, stopped
// for the sample too.
inline std::optional<Ending> ending_at(std::int32_t generation, std::uint16_t individuals,
                                       double sample_factor, std::int32_t generations) {
    if (individuals == 0) {
        return Ending::kExtinction;
    }
    if (!(sample_factor > sim::kSmallestSampleFactor)) {
        return Ending::kTooLarge;
    }
    if (generation >= generations) {
        return Ending::kLastGeneration;
    }
    return std::nullopt;
}

// Without a screen a thinning has nothing to tell and no key to wait for.
inline void no_thinning_notice() {}

// Runs from the parameters in `pop`, starting with `starting_population` in
// group 1 and `generator` seeded with `seed`, for at most `generations`
// generations, with the scenario's `forces` around every step (none where
// null: the model alone). `observe(pop)` sees the table of generation 0 and
// of every generation after it, the forces applied, until ending_at() says
// it ended.
template <typename Observe>
ReplicateOutcome run_replicate(sim::Population& pop, sim::Generator& generator,
                               ScenarioForces* forces, std::uint16_t starting_population,
                               std::uint32_t seed, std::int32_t generations, Observe&& observe) {
    pop.population = starting_population;
    sim::start_run(pop);
    sim::reset_random(generator, seed);
    if (forces != nullptr) {
        forces->start(seed);
    }
    pop.generation = 0;
    observe(static_cast<const sim::Population&>(pop));
    for (;;) {
        if (const std::optional<Ending> ending =
                ending_at(pop.generation, pop.population, pop.sample_factor, generations)) {
            return {*ending, pop.generation, pop.population, pop.sample_factor};
        }
        ++pop.generation;
        if (forces != nullptr) {
            forces->advance(pop, generator);
        } else {
            sim::advance_generation(pop, generator, no_thinning_notice);
        }
        observe(static_cast<const sim::Population&>(pop));
    }
}

template <typename Observe>
ReplicateOutcome run_replicate(sim::Population& pop, sim::Generator& generator,
                               std::uint16_t starting_population, std::uint32_t seed,
                               std::int32_t generations, Observe&& observe) {
    return run_replicate(pop, generator, nullptr, starting_population, seed, generations, observe);
}

// The same on the live program's record and stream.
template <typename Observe>
ReplicateOutcome run_replicate(ScenarioForces* forces, std::uint16_t starting_population,
                               std::uint32_t seed, std::int32_t generations, Observe&& observe) {
    return run_replicate(sim::pop, sim::program_generator(), forces, starting_population, seed,
                         generations, observe);
}

template <typename Observe>
ReplicateOutcome run_replicate(std::uint16_t starting_population, std::uint32_t seed,
                               std::int32_t generations, Observe&& observe) {
    return run_replicate(nullptr, starting_population, seed, generations, observe);
}

}  // namespace apps
