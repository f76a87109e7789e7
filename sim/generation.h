// The model itself: one call advances the population by one generation.
#pragma once

namespace sim {

// Deaths, births and ageing for every individual, then compaction, thinning
// while the table would overflow, and the newborns appended to group 1.
void advance_generation();

// Removes the entries marked 0, recounts per_group, sets the new population.
void compact_population();

// Tells the user, waits for a key, removes each individual with chance 0.8
// and lowers sample_factor fivefold.
void relieve_overpopulation();

}  // namespace sim
