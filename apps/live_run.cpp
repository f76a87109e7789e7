// SPDX-License-Identifier: MIT
#include "apps/live_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "apps/messages.h"
#include "apps/process_io.h"
#include "apps/prompt_answering_console.h"
#include "console/console.h"
#include "console/system_console.h"
#include "console/text/encoding.h"
#include "sim/run_control.h"
#include "sim/runtime_error.h"

namespace apps {

namespace {

// The runtime-error report on standard output. When it cannot be written
// there (a full disk, a closed output), standard error says so, and the exit
// status still names the error.
void report_runtime_error(std::string_view program, const sim::RuntimeError& failure) {
    bool written = true;
    if (!failure.message.empty()) {
        written = write_stdout(console::TerminalEncoding::from_locale().encode(failure.message)) &&
                  write_stdout("\r\n");
    }
    written = written && write_stdout(sim::format_report(failure));
    if (!written) {
        report(program, std::string("the runtime-error report could not be written: ") +
                            std::strerror(errno));
    }
}

}  // namespace

int run_live(std::string_view program, const sim::Edition& edition,
             const std::optional<std::string>& file_name) {
    std::unique_ptr<console::Console> terminal;
    try {
        // Opening the console may fail too (no terminal, no memory): then it
        // ends with a message, never an abort.
        std::string error;
        terminal = console::open_system_console(error);
        if (!terminal) {
            report(program, error);
            return 1;
        }
        // A file name from the command line answers the file-name prompt.
        std::optional<PromptAnsweringConsole> named;
        if (file_name) {
            named.emplace(*terminal, *file_name,
                          prompt_echo(*file_name, console::TerminalEncoding::from_locale())
                              .value_or(std::string()));
        }
        const console::ActiveConsole active(named ? static_cast<console::Console&>(*named)
                                                  : *terminal);
        return sim::run_program(edition);
    } catch (const sim::RuntimeError& failure) {
        // The terminal is given back first, so that the report lands on the
        // user's own screen and not on the alternate one that is about to vanish.
        terminal.reset();
        report_runtime_error(program, failure);
        return failure.code;
    } catch (const std::bad_alloc&) {
        terminal.reset();
        report(program, "out of memory");
        return 1;
    } catch (const std::exception& failure) {
        terminal.reset();
        report(program, failure.what());
        return 1;
    } catch (...) {
        terminal.reset();
        report(program, "unexpected failure");
        return 1;
    }
}

}  // namespace apps
