// SPDX-License-Identifier: MIT
// The forces of a scenario applied to a replicate, generation by generation,
// around the model's own step. Before the step the year's rates are made:
// drawn around the means where there is environmental variation, then the
// factors of every catastrophe that strikes, then the density factor on the
// births. The model steps on those rates, and the means are put back. After
// the step come the harvest, the supplement and the ceiling.
//
// Every draw of the forces comes from their own stream, seeded from the
// replicate's seed, so that the model's stream is the one it would be without
// them; and every figure that decides a count or a rate is made in the
// extended type or in whole numbers, the same bits on every machine.
#pragma once

#include <cstdint>
#include <optional>

#include "apps/headless/environment_draw.h"
#include "apps/headless/force_stream.h"
#include "apps/headless/scenario.h"
#include "sim/extended/extended.h"
#include "sim/generation.h"
#include "sim/population.h"
#include "sim/random.h"

namespace apps {

// The factor the density model puts on every birth rate at the notional
// population `notional`: 1 / (1 + b N) or exp(-b N); 1 for a ceiling.
sim::Extended density_factor(const Density& density, sim::Extended notional);

// The forces on the table of one thread. A scenario without forces needs
// none: its replicates run the model alone.
class ScenarioForces {
  public:
    // The forces of `scenario`, which has passed its checks against the
    // parameters the replicates run.
    explicit ScenarioForces(const Scenario& scenario);

    // At the start of the replicate seeded with `replicate_seed`.
    void start(std::uint32_t replicate_seed);

    // One generation of `pop`, whose counter already names it: the year's
    // rates, the model's step on them with `generator` (and `notice` where
    // the table is thinned), the means back, and then the changes after the
    // step.
    void advance(sim::Population& pop, sim::Generator& generator,
                 sim::ThinningNotice notice = nullptr);

    // The parts of a generation, in the order advance() takes them.
    // The year's rates into pop.death_rate and pop.birth_rate, the means
    // kept aside.
    void set_year_rates(sim::Population& pop);
    // The means back where the year's rates were.
    void restore_mean_rates(sim::Population& pop) const;
    // The harvest, the supplement and the ceiling, on the table after the
    // step of generation pop.generation.
    void after_step(sim::Population& pop);

  private:
    void harvest(sim::Population& pop, const GroupChange& change);
    void supplement(sim::Population& pop, const GroupChange& change) const;
    void hold_to_ceiling(sim::Population& pop, double ceiling);

    Scenario forces_;
    ForceStream stream_;
    double mean_death_[sim::MAX_GROUPS + 1] = {};
    double mean_birth_[sim::MAX_GROUPS + 1] = {};
    std::optional<YearRateDraw> year_draw_;
};

// The forces of a scenario read, or null when it has none (or there is no
// scenario): what the runs take to decide whether to apply any.
inline const Scenario* scenario_forces(const std::optional<Scenario>& scenario) {
    return scenario && scenario->has_forces() ? &*scenario : nullptr;
}

}  // namespace apps
