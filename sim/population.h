// SPDX-License-Identifier: MIT
// The simulation state: one record for the whole run, read and written
// directly by every simulator routine. Nothing is allocated during the run.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr int MAX_INDIVIDUALS = 50000;
inline constexpr int MAX_GROUPS = 50;

// Below this share the sample no longer stands for the population it would
// represent, and the run must stop: the display sets too_large, and a run
// without a display stops the same way.
inline constexpr double kSmallestSampleFactor = 1e-9;

// Tables are 1-based: entry 0 is never used.
struct Population {
    std::uint16_t population;                // individuals now held in ages
    std::uint8_t groups;                     // number of age groups, K
    std::uint8_t ages[MAX_INDIVIDUALS + 1];  // age group of each individual; 0 = removed
    double birth_rate[MAX_GROUPS + 1];       // chance a survivor bears one newborn
    double death_rate[MAX_GROUPS + 1];       // chance an individual dies
    std::int32_t per_group[MAX_GROUPS + 1];  // head count of each group
    std::int32_t generation;                 // T, generations simulated so far
    double bar_scale;                        // screen rows per individual
    double sample_factor;                    // share of the notional population held
    bool too_large;                          // the sample can no longer stand for it

    // Field by field: a copy need not copy the padding between them.
    friend bool operator==(const Population&, const Population&) = default;
};

// The one record; zero at program start.
extern Population pop;

// Every field back to zero, as at program start.
void reset_population();

// After the parameters are read: everyone in group 1, scales back to 1.
void start_run(Population& pop);
void start_run();

}  // namespace sim
