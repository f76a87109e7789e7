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

// Environmental variation as written, read and checked against the rates
// it varies.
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

// Density dependence: a ceiling on the notional population, or a factor on
// the birth rates that falls as the notional population N grows.
struct Density {
    int line = 0;  // of the [density] table
    enum class Model {
        kCeiling,       // individuals above `ceiling` removed at random
        kBevertonHolt,  // births times 1 / (1 + strength N)
        kRicker,        // births times exp(-strength N)
    };
    Model model = Model::kCeiling;
    double ceiling = 0;   // notional individuals, finite and >= 0
    double strength = 0;  // per notional individual, finite and >= 0
};

// A harvest or a supplement: so many individuals of each group taken out or
// put in after every step of generations from..to.
struct GroupChange {
    int line = 0;  // of its table
    // Notional individuals, or a share of the individuals the group holds.
    enum class Amount { kNumber, kShare };
    Amount amount = Amount::kNumber;
    // One for every group (a single entry), or one per group 1..K.
    std::vector<double> amounts;
    int amounts_line = 0;
    std::int32_t from = 1;
    std::int32_t to = 2147483647;
};

// A catastrophe: in a generation it strikes with `probability`, survival
// 1 - d becomes survival (1 - d) and each birth rate b becomes births b.
struct Catastrophe {
    int line = 0;  // of its [[catastrophe]] table
    double probability = 0;
    double survival = 1;
    double births = 1;
};

struct Scenario {
    // A parameter file in its own format, found from the scenario's folder.
    std::optional<std::string> parameter_file;
    // Or the same values in the scenario.
    std::optional<InlineParameters> parameters;
    // The forces, in the order a generation applies them.
    std::optional<Environment> environment;
    std::vector<Catastrophe> catastrophes;
    std::optional<Density> density;
    std::optional<GroupChange> harvest;
    std::optional<GroupChange> supplement;

    bool has_forces() const {
        return environment || !catastrophes.empty() || density || harvest || supplement;
    }
    // The table of the force written first, and its line; line 0 without
    // forces.
    struct Table {
        int line = 0;
        std::string name;
    };
    Table first_force() const {
        Table first;
        const auto take = [&first](int line, const char* name) {
            if (first.line == 0 || line < first.line) {
                first = {line, name};
            }
        };
        if (environment) {
            take(environment->line, "[environment]");
        }
        for (const Catastrophe& catastrophe : catastrophes) {
            take(catastrophe.line, "[[catastrophe]]");
        }
        if (density) {
            take(density->line, "[density]");
        }
        if (harvest) {
            take(harvest->line, "[harvest]");
        }
        if (supplement) {
            take(supplement->line, "[supplement]");
        }
        return first;
    }
};

// Why the harvest or the supplement cannot apply to parameters of `groups`
// age groups: amounts for another number of groups. Nothing when they can.
std::optional<ScenarioProblem> check_group_changes(const Scenario& scenario, int groups);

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
