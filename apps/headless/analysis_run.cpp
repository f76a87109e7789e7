// SPDX-License-Identifier: MIT
#include "apps/headless/analysis_run.h"

#include <cstdio>
#include <optional>
#include <string>

#include "apps/headless/analysis_report.h"
#include "apps/headless/headless_output.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/parameters.h"
#include "apps/headless/plot_run.h"
#include "apps/headless/replicate_figures.h"
#include "apps/headless/replicate_pool.h"
#include "apps/headless/risk_run.h"
#include "apps/headless/scenario_forces.h"
#include "apps/headless/scenario_run.h"
#include "apps/headless/stochastic_growth.h"
#include "apps/program_main.h"
#include "sim/population.h"

namespace apps {

// Runs one analysis from the command line to the printed report. It reads the parameters, works
// out the matrix figures from the rates in sim::pop, simulates the replicates and gathers all of
// it in one AnalysisResults, which is then written as a table or as lines. The simulation has to
// come before the projection, which is made for the generation and window that the simulation
// settled on. Each failure returns its own status at once, and a plot is drawn only after the
// report was written.
int run_analysis(std::string_view program, const sim::Edition& edition,
                 const CommandLine& command_line) {
    HeadlessParameters parameters;
    std::optional<Scenario> scenario;
    if (const int status =
            read_run_parameters(parameters, program, command_line, edition, &scenario);
        status != 0) {
        return status;
    }
    const Scenario* forces = scenario_forces(scenario);
    const sim::Population& pop = sim::pop;
    // Checked before any simulation, so a criterion that does not fit the age groups costs no
    // computing time.
    const CriterionOrError criterion = risk_criterion(command_line, pop.groups);
    if (!criterion.error.empty()) {
        return refuse(program, criterion.error);
    }

    AnalysisResults results;
    results.file = run_source(command_line);
    results.groups = pop.groups;
    results.starting_population = parameters.starting_population();
    results.seed = command_line.seed;
    results.generations = command_line.generations;
    // The rate arrays count their groups from 1, so + 1 skips element 0. environment_growth()
    // below takes the same arrays unshifted.
    const LeslieMatrix matrix =
        leslie_matrix(pop.death_rate + 1, pop.birth_rate + 1, static_cast<std::size_t>(pop.groups));
    results.matrix = analyse(matrix);
    if (scenario && scenario->environment) {
        results.stochastic = environment_growth(*scenario->environment, pop.death_rate,
                                                pop.birth_rate, pop.groups, command_line.seed);
    }
    // A number of jobs of 0 means one for each available core.
    results.simulated =
        simulate(results.starting_population, command_line.seed, command_line.replicates,
                 command_line.generations, criterion.criterion,
                 command_line.jobs > 0 ? command_line.jobs : available_cores(), forces);
    results.risk = risk_curve(results.simulated.risk, command_line.generations);
    // Set after the curve is assigned, since that assignment replaces the whole object.
    results.risk.criterion = criterion.criterion;
    results.expected =
        project_from_start(matrix, results.starting_population, results.simulated.at_generation,
                           results.simulated.window);

    const std::string text = command_line.format == AnalysisFormat::kTsv ? analysis_tsv(results)
                                                                         : analysis_table(results);
    // The flush belongs inside the try: output may sit in a buffer, and a full disk may show only
    // then.
    try {
        write_or_stop(stdout, text);
        flush_or_stop(stdout);
    } catch (const WriteFailure& failure) {
        return report_write_failure(program, failure);
    }
    // The picture's risk is the criterion's where one was asked for, and
    // dying out otherwise.
    return command_line.plot
               ? write_plot(program, command_line, results.starting_population, forces,
                            command_line.risk ? &criterion.criterion : nullptr)
               : 0;
}

}  // namespace apps
