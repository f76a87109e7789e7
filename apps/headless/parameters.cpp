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

}  // namespace apps
