// SPDX-License-Identifier: MIT
// A scenario file: the parameters of a run, named as a parameter file or
// written out in the file itself, in TOML. Reading one needs the TOML library
// at build time; a build without it refuses every scenario with the package
// to install.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

// The parameters written in the scenario: the same values as a parameter
// file holds, the rates of groups 1..K-1 (the last group has none).
struct InlineParameters {
    std::uint16_t initial = 0;
    std::vector<double> death_rates;
    std::vector<double> birth_rates;
};

// Why a scenario was refused: the line it names (0 for the file as a
// whole) and what is wrong, naming the key.
struct ScenarioProblem {
    int line = 0;
    std::string message;
};

// Environmental variation as written. It is read and checked against the
// rates it varies, but this version does not simulate it yet, so a scenario
// that holds it is refused once the checks pass.
struct Environment {
    int line = 0;  // of the [environment] table
    // One deviation for every group (a single entry), or one per group.
    std::vector<double> death_sd;
    int death_sd_line = 0;
    std::vector<double> birth_sd;
    int birth_sd_line = 0;
    enum class BirthDistribution { kLognormal, kGamma };
    BirthDistribution birth_distribution = BirthDistribution::kLognormal;
    // Of a year's deaths and births, in [-1, 1].
    double correlation = 0;
};

// Why `environment` cannot vary the rates of groups 1..groups-1 (the arrays
// from index 1): a deviation per group for another number of groups, or one
// a beta distribution of that mean death rate cannot have. Nothing when it can.
std::optional<ScenarioProblem> check_environment(const Environment& environment,
                                                 const double* death_rates,
                                                 const double* birth_rates, int groups);

struct Scenario {
    // A parameter file in its own format, found from the scenario's folder.
    std::optional<std::string> parameter_file;
    // Or the same values in the scenario.
    std::optional<InlineParameters> parameters;
    std::optional<Environment> environment;
};

struct ScenarioReading {
    std::optional<Scenario> scenario;
    ScenarioProblem problem;  // when there is no scenario
};

// Whether this build reads scenarios at all.
bool scenarios_supported();

// What a build without scenarios says instead of reading one.
inline constexpr std::string_view kNoScenarioSupport =
    "popsim was built without scenario support: install the TOML library "
    "(Debian's libtomlplusplus-dev) and build it again";

// Reads a scenario from `text`; a parameter file it names is taken relative
// to `folder` (the scenario file's own folder, empty for the current one)
// unless its name is absolute. Never throws for any input.
ScenarioReading read_scenario_text(std::string_view text, std::string_view folder);

}  // namespace apps
