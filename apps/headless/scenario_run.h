// SPDX-License-Identifier: MIT
// Where a run without a terminal, or the live screen, gets its parameters
// when the command line names a scenario instead of a parameter file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "apps/command_line.h"
#include "apps/headless/parameters.h"
#include "apps/headless/scenario.h"
#include "apps/program_main.h"
#include "sim/edition.h"

namespace apps {

// The exit status of a scenario refused: its file, line and key are said on
// standard error, and nothing goes to standard output.
inline constexpr int kScenarioRefused = 2;

// Reads the parameters from the command line's scenario, or else from its
// parameter file. Returns 0, or the exit status after the report on standard
// error. Where `scenario` is given it receives the scenario read, with the
// forces it adds (nothing for a parameter file).
int read_run_parameters(HeadlessParameters& parameters, std::string_view program,
                        const CommandLine& command_line, const sim::Edition& edition,
                        std::optional<Scenario>* scenario = nullptr);

// What the results call their source: the scenario or the parameter file.
std::string run_source(const CommandLine& command_line);

// What the live screen runs for `scenario`, or the exit status after the
// report of why it cannot. A scenario with forces is checked against its
// parameters first, read here as a batch run reads them, so that a force
// the parameters cannot take is refused before any screen; the edition
// returned then steps the live program's table with the forces around
// `edition`'s model, their stream seeded as replicate 0's with seed 0, so
// that the screen shows the history of `--batch` on the same scenario.
std::variant<LiveScenarioRun, int> live_scenario(std::string_view program,
                                                 const std::string& scenario,
                                                 const sim::Edition& edition);

}  // namespace apps
