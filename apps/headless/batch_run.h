// SPDX-License-Identifier: MIT
// popsim --batch: replicate runs without a terminal, their time course as CSV
// on standard output and a human summary on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/command_line.h"
#include "apps/headless/replicate_run.h"
#include "apps/headless/scenario.h"
#include "sim/edition.h"

namespace apps {

// Which replicates a batch runs, and how.
struct BatchPlan {
    std::uint16_t starting_population = 0;
    // Replicate r runs with seed + r and is r in the CSV's first column.
    std::uint32_t seed = 0;
    std::int32_t first_replicate = 0;
    std::int32_t replicates = 1;
    std::int32_t generations = kBatchGenerations;
    // Threads that run replicates at once; what is handed on is the same for
    // any number.
    int jobs = 1;
    // Without it the CSV starts with the first row, so that the CSVs of runs
    // over consecutive ranges of replicates join into that of one run.
    bool header = true;
    // Bytes of rows that the replicates not yet written may hold in all
    // before one that runs ahead of its turn waits for the earlier ones to
    // be written.
    std::size_t most_held_ahead = std::size_t{32} << 20;
    // The scenario whose forces act on every replicate; null for none.
    const Scenario* forces = nullptr;
};

// Where a batch's results go, all in replicate order and one call at a time.
struct BatchOutput {
    // The CSV in pieces, header first.
    std::function<void(const std::string& csv)> write_csv;
    // A replicate has ended; every row of it has been written.
    std::function<void(std::int32_t replicate, std::uint32_t seed, const ReplicateOutcome&)>
        finished;
};

// Runs the replicates of `plan` from the parameters in sim::pop, handing on
// their rows and outcomes to `output`.
void run_replicates(const BatchPlan& plan, const BatchOutput& output);

// The same for replicates 0..replicates-1 with each one's line of the summary
// handed to `write_summary`. Returns how each replicate ended.
std::vector<ReplicateOutcome> run_replicates_as_csv(
    std::uint16_t starting_population, std::uint32_t seed, std::int32_t replicates,
    std::int32_t generations, const std::function<void(const std::string&)>& write_csv,
    const std::function<void(const std::string&)>& write_summary, int jobs = 1);

// Reads the parameters and runs the replicates with the CSV on standard
// output and the summary on standard error (with the line of every
// replicate before it when verbose, and a progress line while it runs where
// standard error is a terminal). Returns the exit status: 0, the error's
// number when the parameters cannot be read, 1 when the file cannot be
// opened or a write fails, which stops the run at once.
int run_batch(std::string_view program, const sim::Edition& edition,
              const CommandLine& command_line);

}  // namespace apps
