// SPDX-License-Identifier: MIT
// The model itself: one call advances the population by one generation.
#pragma once

#include "sim/population.h"
#include "sim/random.h"

namespace sim {

// What a thinning tells the user before it happens: the live screen shows a
// notice and waits for a key; a run without a screen has nothing to tell.
using ThinningNotice = void (*)();

// The live screen's notice, over the frame that is on the screen.
void show_thinning_notice();

// Deaths, births and ageing for every individual, then compaction, thinning
// while the table would overflow, and the newborns appended to group 1.
void advance_generation(Population& pop, Generator& generator, ThinningNotice notice);

// Removes the entries marked 0, recounts per_group, sets the new population.
void compact_population(Population& pop);

// Tells the user, removes each individual with chance 0.8 and lowers
// sample_factor fivefold.
void relieve_overpopulation(Population& pop, Generator& generator, ThinningNotice notice);

// The same on the live program's one record and stream, with its notice.
void advance_generation();
void compact_population();
void relieve_overpopulation();

}  // namespace sim
