// SPDX-License-Identifier: MIT
// From the command line to the run it asks for. Each program names what it
// offers: popsim-frame has no model to run, so it passes no batch run, no
// analysis and no risk curve, and none is linked into it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "apps/command_line.h"
#include "sim/edition.h"

namespace apps {

using HeadlessRun = int (*)(std::string_view program, const sim::Edition& edition,
                            const CommandLine& command_line);

// What the live screen runs for a scenario: its parameter file, and the
// edition whose step adds the scenario's forces (null where it adds none and
// the program's own edition runs).
struct LiveScenarioRun {
    std::string parameter_file;
    const sim::Edition* edition = nullptr;
};

// The run of a scenario on the live screen, from the program's own edition,
// or the exit status after the report of why it cannot run there.
using LiveScenario = std::variant<LiveScenarioRun, int> (*)(std::string_view program,
                                                            const std::string& scenario,
                                                            const sim::Edition& edition);

struct Program {
    std::string_view name;
    const sim::Edition& (*edition)() = nullptr;
    HeadlessRun batch = nullptr;
    HeadlessRun analyse = nullptr;
    HeadlessRun risk = nullptr;
    HeadlessRun summarise = nullptr;
    LiveScenario scenario = nullptr;
};

// A refused command line on standard error: "PROGRAM: MESSAGE; try
// 'PROGRAM --help'". Returns the exit status of a usage error.
int refuse(std::string_view program, const std::string& message);

// Parses the arguments before any terminal is opened and runs what they ask
// for; returns the exit status (2 for a command line that was refused).
int program_main(const Program& program, int argc, char** argv);

}  // namespace apps
