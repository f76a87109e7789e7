// SPDX-License-Identifier: MIT
#include "apps/editions.h"
#include "apps/headless/analysis_run.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/risk_run.h"
#include "apps/headless/scenario_run.h"
#include "apps/headless/summarise_run.h"
#include "apps/program_main.h"

// Hands program_main() the edition and run functions; with batch, analyse, risk or summarise left
// null, the command line would be parsed as for a program without headless runs.
int main(int argc, char** argv) {
    static constexpr apps::Program program{
        .name = "popsim",
        .edition = &apps::popsim_edition,
        .batch = &apps::run_batch,
        .analyse = &apps::run_analysis,
        .risk = &apps::run_risk,
        .summarise = &apps::run_summarise,
        .scenario = &apps::live_scenario,
    };
    // The status returned here becomes the process's own, 2 for a refused command line.
    return apps::program_main(program, argc, argv);
}
