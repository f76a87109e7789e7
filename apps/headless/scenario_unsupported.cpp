// SPDX-License-Identifier: MIT
// The scenario reader of a build without the TOML library.
#include "apps/headless/scenario.h"

namespace apps {

bool scenarios_supported() {
    return false;
}

std::optional<ScenarioProblem> check_environment(const Environment& /*environment*/,
                                                 const double* /*death_rates*/,
                                                 const double* /*birth_rates*/, int /*groups*/) {
    return std::nullopt;
}

std::optional<ScenarioProblem> check_group_changes(const Scenario& /*scenario*/, int /*groups*/) {
    return std::nullopt;
}

ScenarioReading read_scenario_text(std::string_view /*text*/, std::string_view /*folder*/) {
    return {std::nullopt, {0, std::string(kNoScenarioSupport)}};
}

}  // namespace apps
