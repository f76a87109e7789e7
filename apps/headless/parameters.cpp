// SPDX-License-Identifier: MIT
#include "apps/headless/parameters.h"

#include <cstring>

#include "apps/headless/parameter_error.h"
#include "apps/messages.h"
#include "sim/parameter_input.h"
#include "sim/parameter_source.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/texts.h"

namespace apps {

int HeadlessParameters::read(std::string_view program, const std::string& file,
                             const sim::Edition& edition) {
    console::Console* active = &quiet_;
    // Opening a file shows the screen first, so the quiet one must be in place.
    console::set_active(quiet_);
    if (file != "-" && file != sim::texts::kKeyboardName) {
        // On the live screen a name that cannot be opened falls back to the
        // keyboard; here that would quietly wait on standard input instead
        // of the file the user named.
        int error = 0;
        if (!sim::FileSource::open(file, &error)) {
            report(program, "cannot open " + quoted(file) + ": " + std::strerror(error));
            return 1;
        }
        named_.emplace(quiet_, file, std::string());
        active = &*named_;
    }
    console::set_active(*active);
    sim::use_edition(edition);
    sim::reset_population();
    try {
        sim::read_parameters();
    } catch (const sim::RuntimeError& failure) {
        // One line that names the file, the line and the value; the code
        // addresses of the screen's report would tell a batch user nothing.
        report(program, parameter_error_message(file, failure));
        return failure.code;
    }
    starting_population_ = sim::pop.population;
    return 0;
}

void HeadlessParameters::use(const InlineParameters& parameters, const sim::Edition& edition) {
    console::set_active(quiet_);
    sim::use_edition(edition);
    sim::reset_population();
    sim::Population& pop = sim::pop;
    pop.population = parameters.initial;
    pop.groups = static_cast<std::uint8_t>(parameters.death_rates.size() + 1);
    for (std::size_t i = 0; i < parameters.death_rates.size(); ++i) {
        pop.death_rate[i + 1] = parameters.death_rates[i];
        pop.birth_rate[i + 1] = parameters.birth_rates[i];
    }
    // Nobody ages past the last group, as in a parameter file.
    pop.death_rate[pop.groups] = 1;
    pop.birth_rate[pop.groups] = 0;
    sim::start_run();
    starting_population_ = pop.population;
}

}  // namespace apps
