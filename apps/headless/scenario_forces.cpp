// SPDX-License-Identifier: MIT
#include "apps/headless/scenario_forces.h"

#include <algorithm>
#include <bit>

#include "apps/headless/environment_draw.h"
#include "sim/extended/elementary.h"
#include "sim/generation.h"
#include "sim/model_arithmetic.h"

namespace apps {

namespace {

// A whole number of 128 bits, for the exact product of two significands.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

bool operator<(Wide a, Wide b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool operator==(Wide a, Wide b) {
    return a.high == b.high && a.low == b.low;
}

Wide multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // The middle column cannot overflow: three 32-bit halves.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

std::uint64_t low_mask(int bits) {
    return bits <= 0 ? 0 : bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// x / 2^shift, rounded down, and x mod 2^shift; 0 < shift < 128.
Wide shifted_down(Wide x, int shift) {
    if (shift >= 64) {
        return {0, x.high >> (shift - 64)};
    }
    return {x.high >> shift, (x.low >> shift) | (x.high << (64 - shift))};
}

Wide low_bits(Wide x, int shift) {
    if (shift >= 64) {
        return {x.high & low_mask(shift - 64), x.low};
    }
    return {0, x.low & low_mask(shift)};
}

Wide power_of_two(int exponent) {
    if (exponent >= 64) {
        return {std::uint64_t{1} << (exponent - 64), 0};
    }
    return {0, std::uint64_t{1} << exponent};
}

// A finite double >= 0 as significand x 2^exponent.
void split(double x, std::uint64_t& significand, int& exponent) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    significand = bits & low_mask(52);
    if (biased == 0) {
        exponent = -1074;  // subnormal
    } else {
        significand |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
}

enum class Rounding { kHalfEven, kDown };

std::int64_t rounded_product(double a, double b, std::int64_t cap, Rounding rounding) {
    if (!(a > 0 && b > 0) || cap <= 0) {
        return 0;
    }
    std::uint64_t ma = 0;
    std::uint64_t mb = 0;
    int ea = 0;
    int eb = 0;
    split(a, ma, ea);
    split(b, mb, eb);
    const Wide product = multiply(ma, mb);  // below 2^106
    const int exponent = ea + eb;
    const auto limit = static_cast<std::uint64_t>(cap);
    std::uint64_t whole = 0;
    if (exponent >= 0) {
        if (product.high != 0 || exponent >= 64 || product.low > (limit >> exponent)) {
            return cap;
        }
        whole = product.low << exponent;
    } else {
        const int shift = -exponent;
        if (shift > 107) {
            return 0;  // below a half
        }
        const Wide quotient = shifted_down(product, shift);
        if (quotient.high != 0) {
            return cap;
        }
        whole = quotient.low;
        if (rounding == Rounding::kHalfEven) {
            const Wide rest = low_bits(product, shift);
            const Wide half = power_of_two(shift - 1);
            if (half < rest || (rest == half && (whole & 1) != 0)) {
                ++whole;
            }
        }
    }
    return whole >= limit ? cap : static_cast<std::int64_t>(whole);
}

// A thinning here has nothing to tell.
void no_notice() {}

}  // namespace

std::int64_t product_rounded_even(double a, double b, std::int64_t cap) {
    return rounded_product(a, b, cap, Rounding::kHalfEven);
}

std::int64_t product_floor(double a, double b, std::int64_t cap) {
    return rounded_product(a, b, cap, Rounding::kDown);
}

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
               ? product_rounded_even(amount, sample_factor, cap)
               : product_rounded_even(amount, static_cast<double>(count), cap);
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
    const std::int64_t most = product_floor(ceiling, pop.sample_factor, sim::MAX_INDIVIDUALS);
    if (pop.population <= most) {
        return;
    }
    std::int32_t wanted[sim::MAX_GROUPS + 1] = {};
    wanted[0] = static_cast<std::int32_t>(pop.population - most);
    remove_at_random(pop, stream_, wanted, false);
}

}  // namespace apps
