// SPDX-License-Identifier: MIT
// --plot FILE.svg beside --batch, --risk or --analyse: the replicates of the run are
// replayed (the same seeds give the same histories) and drawn, so that the
// run's own output is untouched by the picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "apps/command_line.h"
#include "apps/headless/plot.h"
#include "apps/headless/risk_curve.h"
#include "apps/headless/scenario.h"

namespace apps {

// The figures of the picture from the replicates of the parameters in
// sim::pop: replicate r with seed seed + r, from `starting_population` in
// group 1, for `generations` generations, with the forces of `forces` (none
// where null). The risk drawn is that of falling as `criterion` says, or of
// dying out where it is null. `source` names the parameters.
PlotInput collect_plot(const std::string& source, std::uint16_t starting_population,
                       std::uint32_t seed, std::int32_t replicates, std::int32_t generations,
                       const Scenario* forces = nullptr, const RiskCriterion* criterion = nullptr);

// The figures of the picture of the replicates `command_line` runs: those
// from its first replicate on, with their seeds, and the forces of `forces`.
PlotInput plot_of_run(const CommandLine& command_line, std::uint16_t starting_population,
                      const Scenario* forces = nullptr, const RiskCriterion* criterion = nullptr);

// Collects and writes the picture to command_line.plot. Returns 0, or 1 after
// a report on standard error naming `program` when the file cannot be written.
int write_plot(std::string_view program, const CommandLine& command_line,
               std::uint16_t starting_population, const Scenario* forces = nullptr,
               const RiskCriterion* criterion = nullptr);

}  // namespace apps
