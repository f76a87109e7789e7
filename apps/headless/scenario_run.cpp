// SPDX-License-Identifier: MIT
#include "apps/headless/scenario_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "apps/headless/scenario.h"
#include "apps/headless/scenario_forces.h"
#include "apps/messages.h"
#include "apps/process_io.h"
#include "sim/generation.h"
#include "sim/population.h"
#include "sim/random.h"

namespace apps {

namespace {

// The scenario's name in the "FILE:LINE:" position: escaped, not quoted.
std::string bare(std::string_view name) {
    const std::string q = apps::quoted(name);
    // Cuts the first and last characters, so it relies on quoted() putting exactly one quote
    // character at each end.
    return q.substr(1, q.size() - 2);
}

int refused(std::string_view program, const std::string& file, const ScenarioProblem& problem) {
    report(program, bare(file) +
                        (problem.line > 0 ? ":" + std::to_string(problem.line) : std::string()) +
                        ": " + problem.message);
    return kScenarioRefused;
}

// The scenario read and checked, or the exit status after its report.
std::variant<Scenario, int> load(std::string_view program, const std::string& file) {
    if (!scenarios_supported()) {
        report(program, kNoScenarioSupport);
        return kScenarioRefused;
    }
    std::FILE* stream = open_for_reading(file);
    if (stream == nullptr) {
        const int error = errno;
        report(program, "cannot open " + apps::quoted(file) + ": " + std::strerror(error));
        return 1;
    }
    std::string text;
    char piece[4096];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, stream)) > 0) {
        text.append(piece, got);
    }
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (failed) {
        report(program, "cannot read " + apps::quoted(file) + ": " + std::strerror(error));
        return 1;
    }
    std::string folder;
    try {
        folder = std::filesystem::path(file).parent_path().string();
    } catch (const std::exception&) {
        folder.clear();
    }
    ScenarioReading reading = read_scenario_text(text, folder);
    if (!reading.scenario) {
        return refused(program, file, reading.problem);
    }
    return std::move(*reading.scenario);
}

// The checks of the forces that need the parameters: the variation against
// the rates it varies, the amounts of each group against the groups.
int check_forces(std::string_view program, const std::string& file, const Scenario& scenario) {
    const sim::Population& pop = sim::pop;
    if (scenario.environment) {
        if (const auto problem = check_environment(*scenario.environment, pop.death_rate,
                                                   pop.birth_rate, pop.groups)) {
            return refused(program, file, *problem);
        }
    }
    if (const auto problem = check_group_changes(scenario, pop.groups)) {
        return refused(program, file, *problem);
    }
    return 0;
}

}  // namespace

int read_run_parameters(HeadlessParameters& parameters, std::string_view program,
                        const CommandLine& command_line, const sim::Edition& edition,
                        std::optional<Scenario>* scenario_out) {
    if (!command_line.scenario) {
        return parameters.read(program, *command_line.file, edition);
    }
    std::variant<Scenario, int> loaded = load(program, *command_line.scenario);
    if (const int* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const Scenario& scenario = std::get<Scenario>(loaded);
    if (scenario.parameter_file) {
        if (const int status = parameters.read(program, *scenario.parameter_file, edition);
            status != 0) {
            return status;
        }
    } else {
        parameters.use(*scenario.parameters, edition);
    }
    if (const int status = check_forces(program, *command_line.scenario, scenario); status != 0) {
        return status;
    }
    if (scenario_out != nullptr) {
        *scenario_out = scenario;
    }
    return 0;
}

// Needs either a scenario or a file in the command line; the scenario wins when both are set.
std::string run_source(const CommandLine& command_line) {
    if (command_line.scenario) {
        return *command_line.scenario;
    }
    return *command_line.file == "-" ? "standard input" : *command_line.file;
}

namespace {

// The forces of the scenario the live screen runs, and the edition whose step
// applies them: the live program has one table and one stream, and its
// edition's step is a plain function.
std::optional<ScenarioForces> live_forces;
sim::Edition live_edition;

void live_generation() {
    live_forces->advance(sim::pop, sim::program_generator(), sim::show_thinning_notice);
}

}  // namespace

std::variant<LiveScenarioRun, int> live_scenario(std::string_view program,
                                                 const std::string& scenario,
                                                 const sim::Edition& edition) {
    std::variant<Scenario, int> loaded = load(program, scenario);
    if (const int* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const Scenario& read = std::get<Scenario>(loaded);
    if (!read.parameter_file) {
        // The live screen reads its parameters at its own prompt, which a
        // file answers; values written in the scenario have no such file.
        report(program, bare(scenario) +
                            ": the live screen runs a scenario whose parameters are in a file "
                            "('parameters = \"FILE\"'); run this one with --batch or --analyse");
        return kScenarioRefused;
    }
    LiveScenarioRun run;
    run.parameter_file = *read.parameter_file;
    if (!read.has_forces()) {
        return run;
    }
    // The prompt reads the file again for the run itself.
    HeadlessParameters parameters;
    if (const int status = parameters.read(program, *read.parameter_file, edition); status != 0) {
        return status;
    }
    const int checked = check_forces(program, scenario, read);
    // The live run starts from the record as it would without the scenario.
    sim::reset_population();
    if (checked != 0) {
        return checked;
    }
    live_forces.emplace(read);
    live_forces->start(0);
    live_edition = edition;
    live_edition.advance_generation = &live_generation;
    run.edition = &live_edition;
    return run;
}

}  // namespace apps
