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

// The parameter file the live screen runs for a scenario, or the exit status
// after the report of why it cannot.
using LiveScenario = std::variant<std::string, int> (*)(std::string_view program,
                                                        const std::string& scenario);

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
