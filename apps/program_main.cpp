// SPDX-License-Identifier: MIT
#include "apps/program_main.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/live_run.h"
#include "apps/messages.h"
#include "apps/process_io.h"
#include "apps/prompt_answering_console.h"
#include "console/text/encoding.h"
#include "sim/parameter_source.h"
#include "sim/texts.h"

namespace apps {

namespace {

// The help or the version on standard output; a failed write says why.
int show(std::string_view program, const std::string& text) {
    errno = 0;
    if (write_stdout(text)) {
        return 0;
    }
    report(program, std::string("write error: ") +
                        (errno != 0 ? std::strerror(errno) : "standard output cannot be written"));
    return 1;
}

void choose_screen_texts(const CommandLine& command_line) {
    const ScreenLanguage language = screen_language(command_line, std::getenv("POPSIM_LANG"));
    sim::texts::use_screen_texts(language == ScreenLanguage::kEnglish ? sim::texts::kEnglish
                                                                      : sim::texts::kHungarian);
}

// A run without a screen: an interrupt keeps what it wrote. The command line
// offers these modes only to a program that has them all, so a missing one
// is a usage error that cannot be reached.
int run_headless(const Program& program, HeadlessRun run, const CommandLine& command_line) {
    if (run == nullptr) {
        return kUsageError;
    }
    keep_output_on_interrupt();
    return run(program.name, program.edition(), command_line);
}

}  // namespace

// One line that names what is wrong and points at --help, and the customary
// status 2.
int refuse(std::string_view program, const std::string& message) {
    report(program, message + "; try '" + std::string(program) + " --help'");
    return kUsageError;
}

int program_main(const Program& program, int argc, char** argv) {
    // The terminal's character set, which typed and reported names and the
    // screen texts are in, comes from the locale: it is set once, here,
    // before anything asks for it.
    std::setlocale(LC_CTYPE, "");
    use_binary_standard_streams();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    const bool batch_runs = program.batch != nullptr && program.analyse != nullptr &&
                            program.risk != nullptr && program.summarise != nullptr;
    const ParsedCommandLine parsed = parse_command_line(arguments, batch_runs);
    if (!parsed.command_line) {
        return refuse(program.name, parsed.error);
    }
    const CommandLine& command_line = *parsed.command_line;
    choose_screen_texts(command_line);
    switch (command_line.mode) {
        case Mode::kHelp:
            return show(program.name, usage_text(program.name, batch_runs));
        case Mode::kVersion:
            return show(program.name, std::string(program.name) + " " + POPSIM_VERSION + "\n");
        case Mode::kBatch:
            return run_headless(program, program.batch, command_line);
        case Mode::kAnalyse:
            return run_headless(program, program.analyse, command_line);
        case Mode::kRisk:
            return run_headless(program, program.risk, command_line);
        case Mode::kSummarise:
            return run_headless(program, program.summarise, command_line);
        case Mode::kRun:
            break;
    }
    std::optional<std::string> scenario_file;
    const sim::Edition* edition = &program.edition();
    if (command_line.scenario && program.scenario != nullptr) {
        std::variant<LiveScenarioRun, int> named =
            program.scenario(program.name, *command_line.scenario, *edition);
        if (const int* status = std::get_if<int>(&named)) {
            return *status;
        }
        LiveScenarioRun& run = std::get<LiveScenarioRun>(named);
        scenario_file = std::move(run.parameter_file);
        if (run.edition != nullptr) {
            edition = run.edition;
        }
    }
    if (!command_line.file && !scenario_file) {
        return run_live(program.name, *edition);
    }
    // The name must be one the prompt could have been given by typing.
    const std::string& file = scenario_file ? *scenario_file : *command_line.file;
    if (!prompt_echo(file, console::TerminalEncoding::from_locale())) {
        return refuse(program.name, "the file name " + quoted(file) +
                                        " cannot be typed at the prompt (control characters, "
                                        "or more than 254 characters)");
    }
    // A name given on the command line must open: falling back to the
    // keyboard, as a typed name does, would only leave the user wondering.
    // An empty name and CON still ask for the keyboard.
    if (!file.empty() && file != sim::texts::kKeyboardName) {
        if (const auto error = sim::FileSource::why_not_openable(file)) {
            report(program.name, "cannot open " + quoted(file) + ": " + std::strerror(*error));
            return 1;
        }
    }
    return run_live(program.name, *edition, file);
}

}  // namespace apps
