// SPDX-License-Identifier: MIT
#include "sim/parameter_input.h"

#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "sim/edition.h"
#include "sim/number_text.h"
#include "sim/parameter_source.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/screen_output.h"
#include "sim/texts.h"
#include "sim/value_reader.h"

namespace sim {

namespace {

constexpr int kRatesPerRow = 10;
constexpr int kRateWidth = 8;
constexpr int kBirthRateDecimals = 4;

void write(std::string_view text) {
    console::active().write(text);
}

using Parameter = RuntimeError::Parameter;

// Runs `read`, and tells a runtime error raised for a value which parameter
// the value was to be.
template <typename Read>
auto reading(Parameter parameter, int group, Read read) {
    try {
        return read();
    } catch (RuntimeError& error) {
        if (error.value) {
            error.value->parameter = parameter;
            error.value->group = group;
        }
        throw;
    }
}

// One whole number, refused unless it lies within [low, high]: a value the
// tables cannot hold is refused before anything is stored (a population
// beyond the table of individuals, or a number of groups that does not fit
// the per-group tables or leaves no group at all).
std::int64_t read_whole_within(ParameterSource& source, WholeKind kind, Parameter parameter,
                               std::int64_t low, std::int64_t high, std::string_view refusal) {
    return reading(parameter, 0, [&] {
        ValueAt at;
        const std::int64_t value = read_whole(source, kind, &at);
        if (value < low || value > high) {
            try {
                raise_runtime_error(kValueOutOfRange, std::string(refusal) + std::to_string(value));
            } catch (RuntimeError& error) {
                error.value = RuntimeError::Value{.line = at.line, .text = at.text};
                throw;
            }
        }
        return value;
    });
}

// Reads rates[1..K-1] and echoes each right-aligned in 8 characters, ten to
// a row; ten of them fill the 80 columns, so the row break comes right after.
void read_rates(ParameterSource& source, double* rates, Parameter parameter, int decimals,
                bool echo) {
    const int groups = pop.groups;
    for (int i = 1; i < groups; ++i) {
        rates[i] = reading(parameter, i, [&] { return read_real(source); });
        if (echo) {
            write(fixed_text(rates[i], kRateWidth, decimals));
            if (i % kRatesPerRow == 0) {
                write(texts::kLineBreak);
            }
        }
    }
    if (echo) {
        write(texts::kLineBreak);
    }
}

}  // namespace

void read_parameters() {
    console::Console& screen = console::active();
    show_heading(texts::screen().parameters_heading, 0);

    write(texts::kLineBreak);
    write(texts::screen().file_name_prompt);
    std::string name = screen.read_line();

    // CON names the keyboard, even where a file of that name exists.
    std::unique_ptr<ParameterSource> source;
    if (name != texts::kKeyboardName) {
        source = FileSource::open(name);
    }
    if (!source) {
        name = texts::kKeyboardName;
        source = std::make_unique<KeyboardSource>();
    }
    // Values typed at the keyboard are already on the screen through the
    // terminal's echo; only values from a file are shown.
    const bool echo = name != texts::kKeyboardName;

    write(texts::kLineBreak);
    write(texts::screen().population_prompt);
    const std::int64_t population =
        read_whole_within(*source, WholeKind::kPopulation, Parameter::kPopulation, 0,
                          MAX_INDIVIDUALS, texts::screen().population_out_of_range);
    pop.population = static_cast<std::uint16_t>(population);
    if (echo) {
        write(whole_text(pop.population));
        write(texts::kLineBreak);
    }

    write(texts::kLineBreak);
    write(texts::screen().groups_prompt);
    const std::int64_t groups =
        read_whole_within(*source, WholeKind::kGroups, Parameter::kGroups, 1, MAX_GROUPS,
                          texts::screen().groups_out_of_range);
    pop.groups = static_cast<std::uint8_t>(groups);
    if (echo) {
        write(whole_text(pop.groups));
        write(texts::kLineBreak);
    }

    write(texts::kLineBreak);
    write(texts::screen().death_rates_prompt);
    write(texts::kLineBreak);
    read_rates(*source, pop.death_rate, Parameter::kDeathRate, edition().death_rate_decimals, echo);
    // Nobody ages past the last group.
    pop.death_rate[pop.groups] = 1;

    write(texts::kLineBreak);
    write(texts::screen().birth_rates_prompt);
    write(texts::kLineBreak);
    read_rates(*source, pop.birth_rate, Parameter::kBirthRate, kBirthRateDecimals, echo);
    pop.birth_rate[pop.groups] = 0;
    if (echo) {
        // The echoed parameters stay on the screen until a key is pressed.
        write(texts::kLineBreak);
        screen.read_key();
    }

    source->close();
    start_run();
}

}  // namespace sim
