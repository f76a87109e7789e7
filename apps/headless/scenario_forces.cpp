// SPDX-License-Identifier: MIT
#include "apps/headless/scenario_forces.h"

#include <algorithm>

#include "apps/headless/environment_draw.h"
#include "sim/extended/elementary.h"
#include "sim/extended/exact_product.h"
#include "sim/generation.h"
#include "sim/model_arithmetic.h"

namespace apps {

namespace {

// A thinning here has nothing to tell.
void no_notice() {}

}  // namespace

sim::Extended density_factor(const Density& density, sim::Extended notional) {
    const sim::Extended load = sim::Extended(density.strength) * notional;
    switch (density.model) {
        case Density::Model::kBevertonHolt:
            return sim::Extended(1.0) / (sim::Extended(1.0) + load);
        case Density::Model::kRicker:
            return sim::exp(sim::Extended(0.0) - load);
        case Density::Model::kCeiling:
            break;
    }
    return sim::Extended(1.0);
}

ScenarioForces::ScenarioForces(const Scenario& scenario) {
    // Only the forces: the parameters are in the table already.
    forces_.environment = scenario.environment;
    forces_.catastrophes = scenario.catastrophes;
    forces_.density = scenario.density;
    forces_.harvest = scenario.harvest;
    forces_.supplement = scenario.supplement;
}

void ScenarioForces::start(std::uint32_t replicate_seed) {
    stream_.reset(replicate_seed);
}

void ScenarioForces::set_year_rates(sim::Population& pop) {
    const int groups = std::min<int>(pop.groups, sim::MAX_GROUPS);
    std::copy(pop.death_rate, pop.death_rate + sim::MAX_GROUPS + 1, mean_death_);
    std::copy(pop.birth_rate, pop.birth_rate + sim::MAX_GROUPS + 1, mean_birth_);
    if (forces_.environment) {
        // The distributions are worked out at the first year, and again only
        // for other means.
        if (!year_draw_ || !year_draw_->made_for(mean_death_, mean_birth_, groups)) {
            year_draw_.emplace(*forces_.environment, mean_death_, mean_birth_, groups);
        }
        year_draw_->draw(stream_, pop.death_rate, pop.birth_rate);
    }
    // Every catastrophe takes its draw, struck or not, so that one's draws
    // never depend on another's.
    sim::Extended survival_factor(1.0);
    sim::Extended birth_factor(1.0);
    bool changed = false;
    for (const Catastrophe& catastrophe : forces_.catastrophes) {
        if (stream_.next() < sim::output_bound(catastrophe.probability)) {
            survival_factor = survival_factor * sim::Extended(catastrophe.survival);
            birth_factor = birth_factor * sim::Extended(catastrophe.births);
            changed = true;
        }
    }
    if (forces_.density && forces_.density->model != Density::Model::kCeiling) {
        birth_factor =
            birth_factor *
            density_factor(*forces_.density, sim::notional(pop.population, pop.sample_factor));
        changed = true;
    }
    if (!changed) {
        return;
    }
    // A rate nothing struck stays the very double it was.
    const sim::Extended one(1.0);
    for (int g = 1; g <= groups; ++g) {
        if (!(survival_factor == one)) {
            const sim::Extended survival = one - sim::Extended(pop.death_rate[g]);
            pop.death_rate[g] = sim::to_double(one - survival_factor * survival);
        }
        if (!(birth_factor == one)) {
            pop.birth_rate[g] = sim::to_double(sim::Extended(pop.birth_rate[g]) * birth_factor);
        }
    }
}

void ScenarioForces::restore_mean_rates(sim::Population& pop) const {
    std::copy(mean_death_, mean_death_ + sim::MAX_GROUPS + 1, pop.death_rate);
    std::copy(mean_birth_, mean_birth_ + sim::MAX_GROUPS + 1, pop.birth_rate);
}

void ScenarioForces::advance(sim::Population& pop, sim::Generator& generator,
                             sim::ThinningNotice notice) {
    set_year_rates(pop);
    sim::advance_generation(pop, generator, notice != nullptr ? notice : no_notice);
    restore_mean_rates(pop);
    after_step(pop);
}

void ScenarioForces::after_step(sim::Population& pop) {
    const auto within = [&pop](const std::optional<GroupChange>& change) {
        return change && change->from <= pop.generation && pop.generation <= change->to;
    };
    if (within(forces_.harvest)) {
        harvest(pop, *forces_.harvest);
    }
    if (within(forces_.supplement)) {
        supplement(pop, *forces_.supplement);
    }
    if (forces_.density && forces_.density->model == Density::Model::kCeiling) {
        hold_to_ceiling(pop, forces_.density->ceiling);
    }
}

namespace {

// The individuals `change` names in group g, which holds `count`, in the
// table at `sample_factor`: a number of notional individuals, or a share of
// the count; at most `cap`.
std::int64_t change_in_group(const GroupChange& change, int g, std::int32_t count,
                             double sample_factor, std::int64_t cap) {
    const double amount = change.amounts[change.amounts.size() == 1 ? 0 : g - 1];
    return change.amount == GroupChange::Amount::kNumber
               ? sim::product_rounded_even(amount, sample_factor, cap)
               : sim::product_rounded_even(amount, static_cast<double>(count), cap);
}

// Removes wanted[c] of the individuals of every class c at random, each set
// of that many as likely as any other: the table is read in order and each
// individual goes with the chance (still wanted) / (still to be read) of its
// class, decided exactly from one draw, and without one where that chance is
// 0 or 1. The class is the age group, or 0 for everyone. Then compacts.
void remove_at_random(sim::Population& pop, ForceStream& stream,
                      std::int32_t (&wanted)[sim::MAX_GROUPS + 1], bool by_group) {
    std::int32_t unread[sim::MAX_GROUPS + 1] = {};
    if (by_group) {
        std::copy(pop.per_group, pop.per_group + sim::MAX_GROUPS + 1, unread);
    } else {
        unread[0] = pop.population;
    }
    std::uint8_t* const ages = pop.ages;
    const int held = pop.population;
    for (int i = 1; i <= held; ++i) {
        const int c = by_group ? ages[i] : 0;
        if (wanted[c] > 0) {
            const bool goes =
                wanted[c] >= unread[c] || (std::uint64_t{stream.next()} * std::uint64_t(unread[c]) <
                                           (std::uint64_t(wanted[c]) << 32));
            if (goes) {
                ages[i] = 0;
                --wanted[c];
            }
        }
        --unread[c];
    }
    sim::compact_population(pop);
}

}  // namespace

void ScenarioForces::harvest(sim::Population& pop, const GroupChange& change) {
    const int groups = std::min<int>(pop.groups, sim::MAX_GROUPS);
    std::int32_t wanted[sim::MAX_GROUPS + 1] = {};
    bool any = false;
    for (int g = 1; g <= groups; ++g) {
        wanted[g] = static_cast<std::int32_t>(
            change_in_group(change, g, pop.per_group[g], pop.sample_factor, pop.per_group[g]));
        any = any || wanted[g] > 0;
    }
    if (any) {
        remove_at_random(pop, stream_, wanted, true);
    }
}

void ScenarioForces::supplement(sim::Population& pop, const GroupChange& change) const {
    // Cut to what the table holds, the groups in order: thinning here would
    // change what every individual stands for in the middle of a generation.
    const int groups = std::min<int>(pop.groups, sim::MAX_GROUPS);
    for (int g = 1; g <= groups; ++g) {
        const std::int64_t room = sim::MAX_INDIVIDUALS - pop.population;
        const auto added = static_cast<std::int32_t>(
            change_in_group(change, g, pop.per_group[g], pop.sample_factor, room));
        std::fill(pop.ages + pop.population + 1, pop.ages + pop.population + 1 + added,
                  static_cast<std::uint8_t>(g));
        pop.per_group[g] += added;
        pop.population = static_cast<std::uint16_t>(pop.population + added);
    }
}

void ScenarioForces::hold_to_ceiling(sim::Population& pop, double ceiling) {
    const std::int64_t most = sim::product_floor(ceiling, pop.sample_factor, sim::MAX_INDIVIDUALS);
    if (pop.population <= most) {
        return;
    }
    std::int32_t wanted[sim::MAX_GROUPS + 1] = {};
    wanted[0] = static_cast<std::int32_t>(pop.population - most);
    remove_at_random(pop, stream_, wanted, false);
}

}  // namespace apps
