// SPDX-License-Identifier: MIT
// popsim --analyse: the Leslie matrix of the parameters beside the outcome of
// simulated replicates, as an aligned table or as name and value lines.
#pragma once

#include <string_view>

#include "apps/command_line.h"
#include "sim/edition.h"

namespace apps {

// Returns the exit status: 0, or that of a failed read of the parameters.
int run_analysis(std::string_view program, const sim::Edition& edition,
                 const CommandLine& command_line);

}  // namespace apps
