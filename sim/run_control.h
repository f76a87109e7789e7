// SPDX-License-Identifier: MIT
// The program's course: title, parameters, generations until a stop, end screen.
#pragma once

#include "sim/edition.h"

namespace sim {

// False when the user asks to stop: a pending key pauses the run, and the
// next key decides (Esc stops, anything else goes on).
bool keep_running();

// Blocks for one key and discards it.
void wait_key();

// The whole run on the active console with the given edition; returns the
// exit status. A runtime error propagates as RuntimeError.
int run_program(const Edition& e);

}  // namespace sim
