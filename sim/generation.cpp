// SPDX-License-Identifier: MIT
#include "sim/generation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "sim/model_arithmetic.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/texts.h"

namespace sim {

namespace {

// The chance that a thinning removes an individual.
constexpr double kRemovalChance = 0.8;

// Individuals decided per look at the coming draws; each takes at most two.
constexpr int kIndividualsPerLook = kMaxUpcomingDraws / 2;

}  // namespace

void advance_generation(Population& pop, Generator& generator, ThinningNotice notice) {
    // The rates as bounds on the generator's outputs, held locally: a store
    // into the byte table may alias the record and would force reloads.
    std::uint64_t death[MAX_GROUPS + 1];
    std::uint64_t birth[MAX_GROUPS + 1];
    for (int a = 0; a <= MAX_GROUPS; ++a) {
        death[a] = output_bound(pop.death_rate[a]);
        birth[a] = output_bound(pop.birth_rate[a]);
    }
    // Survivors by the group they leave. The two individuals of a pair count
    // in tables of their own: neighbours in the table are often of one group,
    // and a single table would make each count wait for the one before.
    std::int32_t survivors[2][MAX_GROUPS + 1] = {};

    std::int32_t births = 0;
    // The pass runs over the head count at its start. The survivors are
    // moved up over the dead in the same pass, keeping their order: a store
    // lands at or before the entry being decided, so it never overwrites one
    // still to be read.
    const int held = pop.population;
    std::uint8_t* const ages = pop.ages;
    std::uint8_t* place = ages + 1;
    for (int first = 1; first <= held; first += kIndividualsPerLook) {
        const int last = std::min(held, first + kIndividualsPerLook - 1);
        // Each individual takes one draw for its death and, only if it
        // survives, a second for a birth; which draw belongs to which
        // individual depends on it. The coming draws are looked at in a
        // window so that the decisions need no branch: a coin toss the
        // processor cannot predict costs more than the draw itself.
        const std::uint32_t* r = upcoming_outputs(generator, 2 * (last - first + 1));
        const std::uint32_t* const window = r;
        int i = first;
        // Two individuals at a time: where the second one's draws begin
        // depends on whether the first survives, so both possible starts are
        // decided at once and the right one picked afterwards.
        for (; i < last; i += 2) {
            const unsigned a0 = ages[i];
            const unsigned a1 = ages[i + 1];
            const unsigned s0 = !(r[0] < death[a0]);
            const unsigned b0 = r[1] < birth[a0];
            const unsigned s1_after_death = !(r[1] < death[a1]);
            const unsigned s1_after_survival = !(r[2] < death[a1]);
            const unsigned m0 = 0u - s0;
            const unsigned s1 = (s1_after_survival & m0) | (s1_after_death & ~m0);
            // The second one's birth draw is picked before it is decided:
            // nothing further waits for it, and it saves a comparison.
            const std::uint32_t birth_draw1 = (r[3] & m0) | (r[2] & ~m0);
            const unsigned b1 = birth_draw1 < birth[a1];
            births += static_cast<std::int32_t>((s0 & b0) + (s1 & b1));
            r += 2 + s0 + s1;
            // Each moves up a group into the next free place; the place is
            // taken only by a survivor, so a death is overwritten next.
            *place = static_cast<std::uint8_t>(a0 + 1);
            place += s0;
            *place = static_cast<std::uint8_t>(a1 + 1);
            place += s1;
            survivors[0][a0] += static_cast<std::int32_t>(s0);
            survivors[1][a1] += static_cast<std::int32_t>(s1);
        }
        if (i == last) {
            const unsigned a = ages[i];
            const unsigned s = !(r[0] < death[a]);
            births += static_cast<std::int32_t>(s & (r[1] < birth[a]));
            r += 1 + s;
            *place = static_cast<std::uint8_t>(a + 1);
            place += s;
            survivors[0][a] += static_cast<std::int32_t>(s);
        }
        consume_draws(generator, static_cast<int>(r - window));
    }
    // Everyone left has moved up a group; group 1 is empty until the
    // newborns arrive.
    pop.per_group[1] = 0;
    for (int a = 2; a <= pop.groups; ++a) {
        pop.per_group[a] = survivors[0][a - 1] + survivors[1][a - 1];
    }
    pop.population = static_cast<std::uint16_t>(place - (ages + 1));

    // Thin until survivors and newborns fit the table; each thinning leaves a
    // fifth, so the newborns are scaled by a fifth with it.
    while (pop.population + births >= MAX_INDIVIDUALS) {
        relieve_overpopulation(pop, generator, notice);
        births = births_after_thinning(births);
    }

    // The newborns go into group 1, appended after the survivors.
    const int first_newborn = pop.population + 1;
    for (int j = 0; j < births; ++j) {
        ages[first_newborn + j] = 1;
    }
    pop.per_group[1] = births;
    pop.population = static_cast<std::uint16_t>(pop.population + births);
}

void compact_population(Population& pop) {
    // Counted in a local table first: the byte table may alias anything, and a
    // count kept in the record would be reloaded after every store. Slot 0
    // counts the removed and is dropped.
    std::int32_t counts[MAX_GROUPS + 1] = {};
    std::uint8_t* const ages = pop.ages;
    const int held = pop.population;
    int kept = 0;
    for (int i = 1; i <= held; ++i) {
        // Without a branch: whether an entry was removed is a coin toss the
        // processor cannot predict. The store lands at or before i, so it
        // never overwrites an entry still to be read.
        const std::uint8_t a = ages[i];
        ++counts[a];
        ages[kept + 1] = a;
        kept += a != 0;
    }
    for (int a = 1; a <= pop.groups; ++a) {
        pop.per_group[a] = counts[a];
    }
    pop.population = static_cast<std::uint16_t>(kept);
}

void show_thinning_notice() {
    console::Console& screen = console::active();
    screen.move_cursor(65, 11);
    screen.write(texts::screen().overpopulation_notice);
    screen.write(texts::kLineBreak);
    screen.read_key();
}

void relieve_overpopulation(Population& pop, Generator& generator, ThinningNotice notice) {
    notice();

    std::uint8_t* const ages = pop.ages;
    const int held = pop.population;
    for (int i = 1; i <= held; ++i) {
        if (ages[i] > 0 && uniform_random(generator) < kRemovalChance) {
            ages[i] = 0;
        }
    }
    compact_population(pop);
    pop.sample_factor = one_fifth_of(pop.sample_factor);
}

void advance_generation() {
    advance_generation(pop, program_generator(), show_thinning_notice);
}

void compact_population() {
    compact_population(pop);
}

void relieve_overpopulation() {
    relieve_overpopulation(pop, program_generator(), show_thinning_notice);
}

}  // namespace sim
