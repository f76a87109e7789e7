// SPDX-License-Identifier: MIT
// Reading the run's parameters from a file (echoed) or the keyboard.
#pragma once

namespace sim {

// Asks for a file name, reads population, groups and rates from that file or
// from the keyboard, and starts the run. A failed read raises a runtime error.
void read_parameters();

}  // namespace sim
