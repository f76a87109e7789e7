// SPDX-License-Identifier: MIT
// The scenario reader fed arbitrary bytes. Every input must end in a scenario
// the run can take as it stands or in a refusal that says what is wrong on a
// line of the input; anything else (a stray exception, a crash, a scenario
// outside the tables) aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apps/headless/scenario.h"
#include "sim/population.h"

namespace {

// Abort rather than an exception or an error return: the process dies on the failing input, so
// neither a fuzzing engine nor a plain replay can carry on past it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "scenario reader: %s\n", what);
    std::abort();
}

// An ordinary function and not assert(), so the checks stay in force in builds that define NDEBUG.
void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

// An empty list passes. Passing HUGE_VAL as `highest` leaves the upper end open, since isfinite()
// has already refused infinity and NaN.
void check_rates(const std::vector<double>& rates, double highest) {
    for (const double rate : rates) {
        check(std::isfinite(rate) && rate >= 0 && rate <= highest, "rate outside its range");
    }
}

void check_environment(const apps::Environment& environment) {
    // Written as what must hold, so that a NaN, which compares false with everything, fails too.
    check(environment.correlation >= -1 && environment.correlation <= 1,
          "correlation outside [-1, 1]");
    // The list holds addresses because a braced list of the vectors themselves would copy both.
    for (const auto* deviations : {&environment.death_sd, &environment.birth_sd}) {
        check(deviations->size() < static_cast<std::size_t>(sim::MAX_GROUPS),
              "more deviations than groups");
        check_rates(*deviations, HUGE_VAL);
    }
}

void check_factor(double value, const char* what) {
    check(value >= 0 && value <= 1, what);
}

void check_density(const apps::Density& density) {
    check(std::isfinite(density.ceiling) && density.ceiling >= 0, "ceiling outside its range");
    check(std::isfinite(density.strength) && density.strength >= 0, "strength outside its range");
    // The ceiling belongs to kCeiling alone: with any other model it must have stayed 0.
    check(density.model == apps::Density::Model::kCeiling || density.ceiling == 0,
          "a ceiling beside a density model");
}

void check_group_change(const apps::GroupChange& change, bool harvest) {
    // Up to MAX_GROUPS itself, one more than the deviations may have: the last group can have an
    // amount too.
    check(!change.amounts.empty() && change.amounts.size() <= sim::MAX_GROUPS,
          "amounts for no group or for more groups than there are");
    // Only a harvested share is capped at 1. An amount of 1.5 fails there, but passes for a
    // supplement or for a harvest that is not a share.
    const bool bounded = harvest && change.amount == apps::GroupChange::Amount::kShare;
    check_rates(change.amounts, bounded ? 1 : HUGE_VAL);
    // Both ends belong to the window, so from 5 to 5 is valid.
    check(change.from >= 1 && change.from <= change.to, "a window that is empty");
    check(change.amounts_line > 0, "amounts without their line");
}

void check_scenario(const apps::Scenario& scenario) {
    // Comparing the two has_value() results is an exclusive or: both present fails as well as
    // neither. The unchecked dereference of `parameters` further down relies on it.
    check(scenario.parameter_file.has_value() != scenario.parameters.has_value(),
          "not exactly one source of parameters");
    if (scenario.environment) {
        check_environment(*scenario.environment);
    }
    if (scenario.density) {
        check_density(*scenario.density);
    }
    if (scenario.harvest) {
        check_group_change(*scenario.harvest, true);
    }
    if (scenario.supplement) {
        check_group_change(*scenario.supplement, false);
    }
    for (const apps::Catastrophe& catastrophe : scenario.catastrophes) {
        check_factor(catastrophe.probability, "probability outside [0, 1]");
        check_factor(catastrophe.survival, "survival factor outside [0, 1]");
        check_factor(catastrophe.births, "birth factor outside [0, 1]");
    }
    // Holds in both directions: a line without any force fails too, so first_force() must be
    // callable when there is none.
    check(scenario.has_forces() == (scenario.first_force().line > 0),
          "forces without the line of the first");
    // With a file the number of groups is not known here, so the checks against the groups below
    // are left out.
    if (scenario.parameter_file) {
        check(!scenario.parameter_file->empty(), "empty parameter file name");
        return;
    }
    const apps::InlineParameters& p = *scenario.parameters;
    check(p.initial <= sim::MAX_INDIVIDUALS, "population above the table");
    check(p.death_rates.size() == p.birth_rates.size(), "rates of unequal length");
    // The last group has no written rates, so n rates mean n + 1 groups and n must stay below
    // MAX_GROUPS.
    check(p.death_rates.size() < static_cast<std::size_t>(sim::MAX_GROUPS),
          "more groups than the tables hold");
    check_rates(p.death_rates, 1);
    check_rates(p.birth_rates, HUGE_VAL);
    // The variation against the rates written beside it: a refusal, if any,
    // names the line of one of its keys.
    if (scenario.environment) {
        // The tables count groups from 1, so entry 0 is filler, and the last group gets death rate
        // 1 and birth rate 0. Written death rates 0.1 and 0.2 become 0, 0.1, 0.2, 1, passed with a
        // count of 3 groups.
        std::vector<double> deaths(1, 0.0);
        std::vector<double> births(1, 0.0);
        deaths.insert(deaths.end(), p.death_rates.begin(), p.death_rates.end());
        births.insert(births.end(), p.birth_rates.begin(), p.birth_rates.end());
        deaths.push_back(1);
        births.push_back(0);
        const auto problem =
            apps::check_environment(*scenario.environment, deaths.data(), births.data(),
                                    static_cast<int>(p.death_rates.size()) + 1);
        // A refusal is a valid outcome here; only one that lacks a line or a message fails.
        check(!problem || (problem->line > 0 && !problem->message.empty()),
              "variation refused without its line");
    }
    // The amounts of each group against the groups written beside them.
    const auto problem =
        apps::check_group_changes(scenario, static_cast<int>(p.death_rates.size()) + 1);
    check(!problem || (problem->line > 0 && !problem->message.empty()),
          "amounts refused without their line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const apps::ScenarioReading reading = apps::read_scenario_text(text, "folder");
    if (reading.scenario) {
        check_scenario(*reading.scenario);
        return 0;
    }
    // The line named lies within the input (0: the file as a whole).
    std::size_t lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    check(reading.problem.line >= 0 && static_cast<std::size_t>(reading.problem.line) <= lines,
          "refusal names a line past the input");
    check(!reading.problem.message.empty(), "refusal without a message");
    return 0;
}
