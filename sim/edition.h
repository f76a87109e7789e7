// SPDX-License-Identifier: MIT
// What differs between the two programs built from the simulator. Each
// program's entry picks its edition; the simulator reads it, and nothing in
// sim/ depends on which program it is part of.
#pragma once

namespace sim {

struct Edition {
    // One generation of the model.
    void (*advance_generation)() = nullptr;
    // true: the step runs before the generation counter goes up.
    bool step_before_count = false;
    // true: the heading's Max is the largest count over sample_factor;
    // false: the plain count.
    bool notional_max = true;
    // Field width of the heading's N (0: no padding).
    int population_width = 0;
    // Decimals of the echoed death rates (birth rates always have 4).
    int death_rate_decimals = 4;
};

// The edition in force; set by the program entry before anything else.
const Edition& edition();
void use_edition(const Edition& e);

}  // namespace sim
