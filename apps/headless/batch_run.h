// popsim --batch: replicate runs without a terminal, their time course as CSV
// on standard output and a human summary on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/command_line.h"
#include "apps/headless/replicate_run.h"
#include "sim/edition.h"

namespace apps {

// Runs the replicates from the parameters in sim::pop (replicate r with seed
// seed + r, from `starting_population` in group 1) and hands on the CSV, header
// first, in pieces to `write_csv` and each replicate's line of the summary to
// `write_summary`. Returns how each replicate ended.
std::vector<ReplicateOutcome> run_replicates_as_csv(
    std::uint16_t starting_population, std::uint32_t seed, std::int32_t replicates,
    std::int32_t generations, const std::function<void(const std::string&)>& write_csv,
    const std::function<void(const std::string&)>& write_summary);

// Reads the parameters and runs the replicates with the CSV on standard
// output and the summary on standard error (with the line of every
// replicate before it when verbose, and a progress line while it runs where
// standard error is a terminal). Returns the exit status: 0, the error's
// number when the parameters cannot be read, 1 when the file cannot be
// opened or a write fails, which stops the run at once.
int run_batch(std::string_view program, const sim::Edition& edition,
              const CommandLine& command_line);

}  // namespace apps
