#include "apps/headless/parameters.h"

#include <clocale>
#include <cstdio>

#include "apps/process_io.h"
#include "console/text/encoding.h"
#include "sim/parameter_input.h"
#include "sim/parameter_source.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/texts.h"

namespace apps {

namespace {

void write_stderr(const std::string& text) {
    write_text(stderr, text);
}

}  // namespace

int HeadlessParameters::read(std::string_view program, const std::string& file,
                             const sim::Edition& edition) {
    // The Hungarian explanation of a refused value is written in the
    // terminal's character set, as on the live screen.
    std::setlocale(LC_CTYPE, "");

    console::Console* active = &quiet_;
    // Opening a file shows the screen first, so the quiet one must be in place.
    console::set_active(quiet_);
    if (file != "-" && file != sim::texts::kKeyboardName) {
        // On the live screen a name that cannot be opened falls back to the
        // keyboard; here that would quietly wait on standard input instead
        // of the file the user named.
        if (!sim::FileSource::open(file)) {
            std::fprintf(stderr, "%.*s: cannot open '%s' for reading\n",
                         static_cast<int>(program.size()), program.data(), file.c_str());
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
        if (!failure.message.empty()) {
            write_stderr(console::TerminalEncoding::from_locale().encode(failure.message));
            write_stderr("\r\n");
        }
        write_stderr(sim::format_report(failure));
        std::fflush(stderr);
        return failure.code;
    }
    starting_population_ = sim::pop.population;
    return 0;
}

}  // namespace apps
