// SPDX-License-Identifier: MIT
#include "apps/headless/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

// Failures come back as values: a scenario is refused with its line, never
// by an exception the fuzzer would have to tell apart from a fault.
#define TOML_EXCEPTIONS 0
// Both macros must stand before the include, since toml++ evaluates them while its header is
// preprocessed.
#define TOML_ENABLE_WINDOWS_COMPAT 0
#include <toml++/toml.h>

#include "apps/messages.h"
#include "sim/extended/extended.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/value_reader.h"

namespace apps {

namespace {

// A refusal on its way out of the reader.
struct Refusal {
    // Handed on unchanged as the problem of the ScenarioReading when read_scenario_text catches
    // the refusal.
    ScenarioProblem problem;
};

// Never returns, so a reader may use a pointer right after the check that refuses null. The
// readers that call it must run inside the try block of read_scenario_text; the check_ functions
// further down return their problem instead.
[[noreturn]] void refuse(int line, std::string message) {
    throw Refusal{{line, std::move(message)}};
}

// toml++ counts lines from 1, which leaves 0 free for a problem that belongs to no single line.
int line_of(const toml::node& node) {
    return static_cast<int>(node.source().begin.line);
}

int line_of(const toml::key& key) {
    return static_cast<int>(key.source().begin.line);
}

// Joins table and key with a dot, so "density" and "model" are quoted as density.model; an empty
// table name stands for the top level and gives the key alone.
std::string key_name(std::string_view table, std::string_view key) {
    return apps::quoted(table.empty() ? std::string(key)
                                      : std::string(table) + "." + std::string(key));
}

// A rate as a parameter file with the same digits would give it: the
// shortest text that reads back as the TOML value, through the parameter
// reader's own conversion, so that both forms run the same history.
double rate_as_read(double value) {
    // The shortest text of a double takes at most 24 characters, so the conversion cannot run out
    // of room. to_chars writes no terminating zero, hence the length from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    try {
        return sim::real_from_text(
            std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    } catch (const sim::RuntimeError&) {
        // A finite double's shortest text is always a valid real.
        return value;
    }
}

// Reads the rates of groups 1 to n - 1 into indices 0 to n - 2; the last group has none. `highest`
// is 1 for deaths and infinite for births. An empty array passes and describes a population of a
// single group.
std::vector<double> read_rates(const toml::node& node, std::string_view key, double highest) {
    const toml::array* array = node.as_array();
    const std::string name = key_name("population", key);
    if (array == nullptr) {
        refuse(line_of(node), name + " must be an array of rates, one for each group but the last");
    }
    // Equality is refused too: MAX_GROUPS rates would need one group more than there may be.
    if (array->size() >= static_cast<std::size_t>(sim::MAX_GROUPS)) {
        refuse(line_of(node), name + " holds " + std::to_string(array->size()) +
                                  " rates: at most " + std::to_string(sim::MAX_GROUPS - 1) +
                                  ", one for each group but the last");
    }
    std::vector<double> rates;
    for (const toml::node& element : *array) {
        // Counts from the rates accepted so far, so a message about the first element speaks of
        // group 1.
        const int group = static_cast<int>(rates.size()) + 1;
        double value = 0;
        // TOML keeps 1 and 1.0 apart as different types, so both have to be accepted for a rate.
        if (const auto* whole = element.as_integer()) {
            value = static_cast<double>(whole->get());
        } else if (const auto* real = element.as_floating_point()) {
            value = real->get();
        } else {
            refuse(line_of(element),
                   name + ": the rate of group " + std::to_string(group) + " is not a number");
        }
        // Written as a comparison that NaN fails.
        if (!(value >= 0 && value <= highest && std::isfinite(value))) {
            refuse(line_of(element),
                   name + ": the rate of group " + std::to_string(group) + " lies outside " +
                       (std::isinf(highest) ? std::string("0 and above (a finite number)")
                                            : std::string("[0, 1]")));
        }
        rates.push_back(rate_as_read(value));
    }
    return rates;
}

// Collects the three nodes first and checks them afterwards, so the checks run in one fixed order
// wherever the keys stand in the table. The returned vectors have equal length.
InlineParameters read_population(const toml::table& table) {
    InlineParameters parameters;
    const toml::node* initial = nullptr;
    const toml::node* deaths = nullptr;
    const toml::node* births = nullptr;
    for (const auto& [key, node] : table) {
        if (key.str() == "initial") {
            initial = &node;
        } else if (key.str() == "death_rates") {
            deaths = &node;
        } else if (key.str() == "birth_rates") {
            births = &node;
        } else {
            refuse(line_of(key), "unknown key " + key_name("population", key.str()) +
                                     " (initial, death_rates, birth_rates)");
        }
    }
    const int line = line_of(table);
    if (initial == nullptr || deaths == nullptr || births == nullptr) {
        // Names the first key missing in the order initial, death_rates, birth_rates: a table with
        // birth_rates alone is told about 'initial'.
        refuse(line, std::string("[population] needs ") + (initial == nullptr  ? "'initial'"
                                                           : deaths == nullptr ? "'death_rates'"
                                                                               : "'birth_rates'"));
    }
    const auto* count = initial->as_integer();
    // The range must be tested before the cast below, which would silently turn 70000 into 4464. A
    // float such as 100.0 is refused as well, because as_integer gives null for it.
    if (count == nullptr || count->get() < 0 || count->get() > sim::MAX_INDIVIDUALS) {
        refuse(line_of(*initial), key_name("population", "initial") +
                                      " must be a whole number 0.." +
                                      std::to_string(sim::MAX_INDIVIDUALS));
    }
    parameters.initial = static_cast<std::uint16_t>(count->get());
    parameters.death_rates = read_rates(*deaths, "death_rates", 1);
    parameters.birth_rates = read_rates(*births, "birth_rates", HUGE_VAL);
    // Group g takes its death rate and its birth rate from the same index, so lists of 3 and 2
    // rates cannot be paired.
    if (parameters.death_rates.size() != parameters.birth_rates.size()) {
        refuse(line_of(*births), key_name("population", "birth_rates") + " holds " +
                                     std::to_string(parameters.birth_rates.size()) +
                                     " rates and 'death_rates' " +
                                     std::to_string(parameters.death_rates.size()) +
                                     ": one of each for every group but the last");
    }
    return parameters;
}

// Shortest text that reads back as the same double, so a message shows 0.1 as the scenario's
// author wrote it and not with a tail of digits.
std::string number_text(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, static_cast<std::size_t>(result.ptr - text)};
}

// A deviation for all groups (a number) or one per group (an array), each
// finite and not negative.
std::vector<double> read_deviations(const toml::node& node, std::string_view key) {
    const std::string name = key_name("environment", key);
    std::vector<double> deviations;
    // Serves the single number and each array element alike, so both forms obey the same limits. A
    // refusal inside it leaves the whole reader.
    const auto take = [&](const toml::node& element) {
        double value = 0;
        if (const auto* whole = element.as_integer()) {
            value = static_cast<double>(whole->get());
        } else if (const auto* real = element.as_floating_point()) {
            value = real->get();
        } else {
            refuse(line_of(element), name + " must be a deviation or an array of them");
        }
        // TOML has literals for inf and nan: the negated comparison catches nan, and isfinite
        // catches inf.
        if (!(value >= 0 && std::isfinite(value))) {
            refuse(line_of(element), name + ": a deviation must be a finite number 0 or above");
        }
        deviations.push_back(rate_as_read(value));
    };
    // Unlike a list of rates, an empty list is refused here. How many deviations fit is not known
    // yet; check_environment compares the number with the groups later. A list of one becomes the
    // same as a plain number and then applies to all rated groups.
    if (const toml::array* array = node.as_array()) {
        if (array->empty() || array->size() >= static_cast<std::size_t>(sim::MAX_GROUPS)) {
            refuse(line_of(node), name + " must hold one deviation per group but the last");
        }
        for (const toml::node& element : *array) {
            take(element);
        }
    } else {
        take(node);
    }
    return deviations;
}

// Handles each key as it comes, as no key here depends on another. The lines of the two deviations
// are kept because check_environment can judge them only against the rates, when the TOML nodes
// are no longer at hand.
Environment read_environment(const toml::table& table) {
    Environment environment;
    environment.line = line_of(table);
    for (const auto& [key, node] : table) {
        const std::string_view name = key.str();
        if (name == "death_sd") {
            environment.death_sd = read_deviations(node, name);
            environment.death_sd_line = line_of(key);
        } else if (name == "birth_sd") {
            environment.birth_sd = read_deviations(node, name);
            environment.birth_sd_line = line_of(key);
        } else if (name == "death_distribution") {
            const auto* text = node.as_string();
            // Checked but not stored: "beta" is the one choice, so the key merely lets a scenario
            // state it.
            if (text == nullptr || text->get() != "beta") {
                refuse(line_of(node), key_name("environment", name) +
                                          " must be \"beta\", which keeps a death rate in [0, 1]");
            }
        } else if (name == "birth_distribution") {
            const auto* text = node.as_string();
            if (text != nullptr && text->get() == "lognormal") {
                environment.birth_distribution = Environment::BirthDistribution::kLognormal;
            } else if (text != nullptr && text->get() == "gamma") {
                environment.birth_distribution = Environment::BirthDistribution::kGamma;
            } else {
                refuse(line_of(node),
                       key_name("environment", name) + " must be \"lognormal\" or \"gamma\"");
            }
        } else if (name == "correlation") {
            double value = 0;
            if (const auto* whole = node.as_integer()) {
                value = static_cast<double>(whole->get());
            } else if (const auto* real = node.as_floating_point()) {
                value = real->get();
            } else {
                // Anything that is not a number takes a value outside the range, so the single
                // test below refuses it with the same message as 1.5 or nan.
                value = HUGE_VAL;
            }
            if (!(value >= -1 && value <= 1)) {
                refuse(line_of(node), key_name("environment", name) + " must lie in [-1, 1]");
            }
            environment.correlation = rate_as_read(value);
        } else {
            refuse(line_of(key), "unknown key " + key_name("environment", name) +
                                     " (death_sd, birth_sd, death_distribution, "
                                     "birth_distribution, correlation)");
        }
    }
    return environment;
}

// A number of a force: a TOML integer or float in [low, high], finite (high
// may be infinite), read as the parameter reader reads the same digits.
// `what` says what it must be.
double read_bounded(const toml::node& node, const std::string& name, double low, double high,
                    std::string_view what) {
    // Starts as NaN, so a string or a table, which neither branch converts, fails the range test
    // below like a number out of bounds.
    double value = std::nan("");
    if (const auto* whole = node.as_integer()) {
        value = static_cast<double>(whole->get());
    } else if (const auto* real = node.as_floating_point()) {
        value = real->get();
    }
    // Written as a comparison that NaN fails.
    if (!(value >= low && value <= high && std::isfinite(value))) {
        refuse(line_of(node), name + " must be " + std::string(what));
    }
    return rate_as_read(value);
}

constexpr std::string_view kAtLeastZero = "a finite number 0 or above";
constexpr std::string_view kFactor = "a number in [0, 1]";

// A generation of a window: 1..the last there is.
std::int32_t read_generation(const toml::node& node, const std::string& name) {
    // The upper limit is the largest 32-bit signed integer, so the cast of TOML's 64-bit integer
    // below loses nothing.
    const auto* whole = node.as_integer();
    if (whole == nullptr || whole->get() < 1 || whole->get() > 2147483647) {
        refuse(line_of(node), name + " must be a whole number 1..2147483647");
    }
    return static_cast<std::int32_t>(whole->get());
}

// Accepts two shapes: 'ceiling' alone, or 'model' with 'strength'. The nodes are gathered first
// because whether a key is allowed depends on the others; each remaining combination has its own
// refusal below.
Density read_density(const toml::table& table) {
    Density density;
    density.line = line_of(table);
    const toml::node* ceiling = nullptr;
    const toml::node* model = nullptr;
    const toml::node* strength = nullptr;
    for (const auto& [key, node] : table) {
        if (key.str() == "ceiling") {
            ceiling = &node;
        } else if (key.str() == "model") {
            model = &node;
        } else if (key.str() == "strength") {
            strength = &node;
        } else {
            refuse(line_of(key),
                   "unknown key " + key_name("density", key.str()) + " (ceiling, model, strength)");
        }
    }
    if (ceiling != nullptr && model != nullptr) {
        refuse(std::max(line_of(*ceiling), line_of(*model)),
               "'density.ceiling' and 'density.model' exclude each other: give one");
    }
    if (ceiling != nullptr) {
        if (strength != nullptr) {
            refuse(line_of(*strength), "'density.strength' goes with 'model', not with 'ceiling'");
        }
        density.model = Density::Model::kCeiling;
        density.ceiling =
            read_bounded(*ceiling, key_name("density", "ceiling"), 0, HUGE_VAL, kAtLeastZero);
    } else if (model != nullptr) {
        const auto* text = model->as_string();
        if (text != nullptr && text->get() == "beverton-holt") {
            density.model = Density::Model::kBevertonHolt;
        } else if (text != nullptr && text->get() == "ricker") {
            density.model = Density::Model::kRicker;
        } else {
            refuse(line_of(*model), "'density.model' must be \"beverton-holt\" or \"ricker\"");
        }
        // Tested after the model's name, so a misspelt model is reported before a missing
        // strength.
        if (strength == nullptr) {
            refuse(line_of(*model), "'density.model' needs 'strength'");
        }
        density.strength =
            read_bounded(*strength, key_name("density", "strength"), 0, HUGE_VAL, kAtLeastZero);
    } else if (strength != nullptr) {
        refuse(line_of(*strength), "'density.strength' needs 'model'");
    } else {
        // Reached when none of the three keys is present, so the table's own line is the only one
        // to point at.
        refuse(density.line, "[density] needs 'ceiling' or 'model'");
    }
    return density;
}

// The amounts of a harvest or a supplement: one number for every group, or
// an array of one per group.
std::vector<double> read_amounts(const toml::node& node, const std::string& name, double highest,
                                 std::string_view what) {
    std::vector<double> amounts;
    if (const toml::array* array = node.as_array()) {
        // Up to MAX_GROUPS amounts, one more than for rates or deviations, since the last group
        // can be harvested or supplemented too.
        if (array->empty() || array->size() > static_cast<std::size_t>(sim::MAX_GROUPS)) {
            refuse(line_of(node), name +
                                      " must hold one amount for every group, or be one "
                                      "number for all");
        }
        for (const toml::node& element : *array) {
            // The size before the push is the number of amounts read so far, so the message for
            // the third element names group 3.
            amounts.push_back(read_bounded(
                element, name + ": the amount of group " + std::to_string(amounts.size() + 1), 0,
                highest, what));
        }
    } else {
        amounts.push_back(read_bounded(node, name, 0, highest, what));
    }
    return amounts;
}

// Reads both [harvest] and [supplement], which differ in the largest share: 1 for a harvest, no
// limit for a supplement. `force` is the table's name and goes into the messages. The number of
// amounts is left to check_group_changes, which knows the groups.
GroupChange read_group_change(const toml::table& table, std::string_view force,
                              double highest_share) {
    GroupChange change;
    change.line = line_of(table);
    const toml::node* number = nullptr;
    const toml::node* share = nullptr;
    const toml::node* from = nullptr;
    const toml::node* to = nullptr;
    for (const auto& [key, node] : table) {
        if (key.str() == "number") {
            number = &node;
        } else if (key.str() == "share") {
            share = &node;
        } else if (key.str() == "from") {
            from = &node;
        } else if (key.str() == "to") {
            to = &node;
        } else {
            refuse(line_of(key),
                   "unknown key " + key_name(force, key.str()) + " (number, share, from, to)");
        }
    }
    if (number != nullptr && share != nullptr) {
        refuse(std::max(line_of(*number), line_of(*share)), key_name(force, "number") + " and " +
                                                                key_name(force, "share") +
                                                                " exclude each other: give one");
    }
    if (number == nullptr && share == nullptr) {
        refuse(change.line, "[" + std::string(force) + "] needs 'number' or 'share'");
    }
    if (number != nullptr) {
        change.amount = GroupChange::Amount::kNumber;
        change.amounts = read_amounts(*number, key_name(force, "number"), HUGE_VAL, kAtLeastZero);
        change.amounts_line = line_of(*number);
    } else {
        change.amount = GroupChange::Amount::kShare;
        // The wording follows the limit, so a supplement's share is not described as a number in
        // [0, 1].
        change.amounts = read_amounts(*share, key_name(force, "share"), highest_share,
                                      std::isinf(highest_share) ? kAtLeastZero : kFactor);
        change.amounts_line = line_of(*share);
    }
    // A bound that is left out keeps the default of GroupChange.
    if (from != nullptr) {
        change.from = read_generation(*from, key_name(force, "from"));
    }
    if (to != nullptr) {
        change.to = read_generation(*to, key_name(force, "to"));
    }
    // Equal bounds pass and give a window of one generation.
    if (change.from > change.to) {
        refuse(line_of(*to), key_name(force, "to") + " (" + std::to_string(change.to) +
                                 ") comes before " + key_name(force, "from") + " (" +
                                 std::to_string(change.from) + ")");
    }
    return change;
}

Catastrophe read_catastrophe(const toml::table& table) {
    Catastrophe catastrophe;
    catastrophe.line = line_of(table);
    // A flag is needed because 0 is a legal probability and so cannot mark a missing one. The
    // other two keys may be left out and then keep their defaults.
    bool has_probability = false;
    for (const auto& [key, node] : table) {
        const std::string name = key_name("catastrophe", key.str());
        if (key.str() == "probability") {
            catastrophe.probability = read_bounded(node, name, 0, 1, kFactor);
            has_probability = true;
        } else if (key.str() == "survival") {
            catastrophe.survival = read_bounded(node, name, 0, 1, kFactor);
        } else if (key.str() == "births") {
            catastrophe.births = read_bounded(node, name, 0, 1, kFactor);
        } else {
            refuse(line_of(key), "unknown key " + name + " (probability, survival, births)");
        }
    }
    if (!has_probability) {
        refuse(catastrophe.line, "[[catastrophe]] needs 'probability'");
    }
    return catastrophe;
}

// Returns a reference into the parsed document, valid while that document lives. A value of
// another type is reported at the line of its key.
const toml::table& table_of(const toml::key& key, const toml::node& node) {
    const auto* table = node.as_table();
    if (table == nullptr) {
        refuse(line_of(key),
               key_name("", key.str()) + " must be a table: [" + std::string(key.str()) + "]");
    }
    return *table;
}

// Builds the scenario from the top-level keys, handing each table to its reader. The first refusal
// ends the reading, so a scenario with several mistakes reports one at a time. Which source of
// parameters applies is settled after the loop, when both keys have had their chance.
Scenario read_document(const toml::table& document, std::string_view folder) {
    Scenario scenario;
    // Set by 'parameters' and by [population], so that the message about giving both has a line to
    // name.
    int parameters_line = 0;
    for (const auto& [key, node] : document) {
        const std::string_view name = key.str();
        if (name == "parameters") {
            const auto* file = node.as_string();
            if (file == nullptr || file->get().empty()) {
                refuse(line_of(node), "'parameters' must name a parameter file");
            }
            std::filesystem::path path(file->get());
            // A relative name is taken from `folder`: "rates.txt" with the folder "runs" becomes
            // rates.txt inside runs. An absolute path stays as it is, and with an empty folder a
            // relative one is left for the working directory.
            if (path.is_relative() && !folder.empty()) {
                path = std::filesystem::path(folder) / path;
            }
            scenario.parameter_file = path.string();
            parameters_line = line_of(key);
        } else if (name == "population") {
            const auto* table = node.as_table();
            if (table == nullptr) {
                refuse(line_of(key), "'population' must be a table: [population]");
            }
            scenario.parameters = read_population(*table);
            parameters_line = line_of(key);
        } else if (name == "environment") {
            scenario.environment = read_environment(table_of(key, node));
        } else if (name == "density") {
            scenario.density = read_density(table_of(key, node));
        } else if (name == "harvest") {
            // A harvest's share stops at 1, as no more than a whole group can be taken; the
            // supplement below may add more than the group holds.
            scenario.harvest = read_group_change(table_of(key, node), name, 1);
        } else if (name == "supplement") {
            scenario.supplement = read_group_change(table_of(key, node), name, HUGE_VAL);
        } else if (name == "catastrophe") {
            // A single [catastrophe] header makes a table and not an array, so it is refused with
            // a hint at the double brackets.
            const toml::array* array = node.as_array();
            if (array == nullptr) {
                refuse(line_of(key), "'catastrophe' must be an array of tables: [[catastrophe]]");
            }
            for (const toml::node& element : *array) {
                const auto* table = element.as_table();
                if (table == nullptr) {
                    refuse(line_of(element),
                           "'catastrophe' must be an array of tables: [[catastrophe]]");
                }
                // Keeps the order in which the tables stand in the document.
                scenario.catastrophes.push_back(read_catastrophe(*table));
            }
        } else {
            refuse(line_of(key), "unknown key " + key_name("", name) +
                                     " (parameters, population, environment, density, harvest, "
                                     "supplement, catastrophe)");
        }
    }
    if (scenario.parameter_file && scenario.parameters) {
        refuse(parameters_line, "'parameters' and [population] exclude each other: give one");
    }
    if (!scenario.parameter_file && !scenario.parameters) {
        refuse(0, "no parameters: name a file with 'parameters' or write a [population] table");
    }
    return scenario;
}

}  // namespace

bool scenarios_supported() {
    return true;
}

// The part of the check that needs the rates, so it runs once they are known from either source.
// Both rate arrays are indexed from 1 and must reach index groups - 1, while the deviations start
// at 0. Returns the first problem found, or nothing.
std::optional<ScenarioProblem> check_environment(const Environment& environment,
                                                 const double* death_rates,
                                                 const double* birth_rates, int groups) {
    // The last group has no rates, so 4 groups have 3 rated ones. The test for 0 keeps groups - 1
    // from becoming a huge unsigned number.
    const std::size_t rated = groups > 0 ? static_cast<std::size_t>(groups - 1) : 0;
    for (const auto& [deviations, line, key] :
         {std::tuple{&environment.death_sd, environment.death_sd_line, "death_sd"},
          std::tuple{&environment.birth_sd, environment.birth_sd_line, "birth_sd"}}) {
        // Sizes 0 and 1 fit any number of groups: no variation, or one deviation for all. With 4
        // groups, 3 deviations fit and 2 are refused.
        if (deviations->size() > 1 && deviations->size() != rated) {
            return ScenarioProblem{line, key_name("environment", key) + " holds " +
                                             std::to_string(deviations->size()) +
                                             " deviations for " + std::to_string(rated) +
                                             " rated groups: give one for all, or one each"};
        }
    }
    const bool one_for_all_deaths = environment.death_sd.size() == 1;
    for (std::size_t g = 1; g <= rated && !environment.death_sd.empty(); ++g) {
        // A single deviation is read from index 0 for each group; a list is shifted by one against
        // the rates, which start at index 1.
        const double sd = environment.death_sd[one_for_all_deaths ? 0 : g - 1];
        const double d = death_rates[g];
        // One deviation for all leaves a rate of 0 or 1, which nothing can
        // vary, as it is; asked of that group alone, it cannot be given.
        if (sd == 0 || (one_for_all_deaths && (d == 0 || d == 1))) {
            continue;
        }
        // A beta distribution of mean d has a variance below d(1 - d); the
        // test is made in the software type, the same on every machine.
        const sim::Extended mean(d);
        const sim::Extended deviation(sd);
        // For a death rate of 0.2 the limit is 0.2 x 0.8 = 0.16: a deviation of 0.3 passes with
        // 0.09, and 0.5 is refused with 0.25. Equality is refused too, as with mean 0.5 and
        // deviation 0.5, where both sides are 0.25. A rate of 0 or 1 with its own deviation fails
        // here because its limit is 0.
        if (!(deviation * deviation < mean * (sim::Extended(1.0) - mean))) {
            return ScenarioProblem{environment.death_sd_line,
                                   key_name("environment", "death_sd") +
                                       ": a beta distribution of mean " + number_text(d) +
                                       " (group " + std::to_string(g) + ") cannot vary by " +
                                       number_text(sd) + ": its variance stays below d(1 - d)"};
        }
    }
    const bool one_for_all_births = environment.birth_sd.size() == 1;
    // One deviation for all skips the loop, so groups with a birth rate of 0 are accepted there,
    // as they are for deaths. Only a deviation given to such a group by itself is refused.
    for (std::size_t g = 1; g <= rated && !one_for_all_births && !environment.birth_sd.empty();
         ++g) {
        if (environment.birth_sd[g - 1] > 0 && birth_rates[g] == 0) {
            return ScenarioProblem{environment.birth_sd_line, key_name("environment", "birth_sd") +
                                                                  ": a birth rate of 0 (group " +
                                                                  std::to_string(g) +
                                                                  ") cannot vary"};
        }
    }
    return std::nullopt;
}

// Compares the number of amounts with all groups, the last included, unlike check_environment:
// with 4 groups, 1 or 4 amounts pass and 3 are refused. Like that check, it has to wait until the
// number of groups is known.
std::optional<ScenarioProblem> check_group_changes(const Scenario& scenario, int groups) {
    for (const auto& [change, force] :
         {std::pair{&scenario.harvest, "harvest"}, std::pair{&scenario.supplement, "supplement"}}) {
        // `change` points to an optional: one dereference asks whether the force was given at all,
        // two reach its contents.
        if (!*change) {
            continue;
        }
        const GroupChange& c = **change;
        if (c.amounts.size() > 1 && c.amounts.size() != static_cast<std::size_t>(groups)) {
            return ScenarioProblem{
                c.amounts_line,
                key_name(force, c.amount == GroupChange::Amount::kNumber ? "number" : "share") +
                    " holds " + std::to_string(c.amounts.size()) + " amounts for " +
                    std::to_string(groups) + (groups == 1 ? " group" : " groups") +
                    ": give one for all, or one for each group"};
        }
    }
    return std::nullopt;
}

// Parses the text, then reads the document, and turns a failure of either step into a
// ScenarioProblem. Empty text is valid TOML, so it passes the parser and is refused by
// read_document for want of parameters.
ScenarioReading read_scenario_text(std::string_view text, std::string_view folder) {
    toml::parse_result parsed = toml::parse(text);
    // With TOML_EXCEPTIONS at 0 a syntax error comes back inside the result, so it has to be
    // tested before table() is called.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return {std::nullopt,
                {static_cast<int>(error.source().begin.line), std::string(error.description())}};
    }
    try {
        return {read_document(parsed.table(), folder), {}};
    } catch (const Refusal& refusal) {
        // Refusal does not derive from std::exception, so it needs a clause of its own to keep its
        // line and message.
        return {std::nullopt, refusal.problem};
    } catch (const std::exception&) {
        // A name the system's paths cannot hold, or no memory left.
        return {std::nullopt, {0, "the scenario could not be read"}};
    }
}

}  // namespace apps
