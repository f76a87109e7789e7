#include "apps/launch.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/entry.h"
#include "apps/messages.h"
#include "apps/preset_file_name.h"
#include "apps/process_io.h"
#include "console/text/encoding.h"
#include "sim/parameter_source.h"
#include "sim/texts.h"

namespace apps {

namespace {

// A refused command line: one line that names what is wrong and points at
// --help, and the customary status 2.
constexpr int kUsageError = 2;

int refuse(std::string_view program, const std::string& message) {
    report(program, message + "; try '" + std::string(program) + " --help'");
    return kUsageError;
}

// The help or the version on standard output; a failed write says why.
int write_stdout(std::string_view program, const std::string& text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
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

}  // namespace

int launch(const Program& program, int argc, char** argv) {
    use_binary_standard_streams();
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    const bool batch_runs = program.batch != nullptr && program.analyse != nullptr;
    const ParsedCommandLine parsed = parse_command_line(arguments, batch_runs);
    if (!parsed.command_line) {
        return refuse(program.name, parsed.error);
    }
    const CommandLine& command_line = *parsed.command_line;
    choose_screen_texts(command_line);
    switch (command_line.mode) {
        case Mode::kHelp:
            return write_stdout(program.name, usage_text(program.name, batch_runs));
        case Mode::kVersion:
            return write_stdout(program.name,
                                std::string(program.name) + " " + POPSIM_VERSION + "\n");
        case Mode::kBatch:
            keep_output_on_interrupt();
            return program.batch(program.name, program.edition(), command_line);
        case Mode::kAnalyse:
            keep_output_on_interrupt();
            return program.analyse(program.name, program.edition(), command_line);
        case Mode::kRun:
            break;
    }
    std::optional<std::string> scenario_file;
    if (command_line.scenario && program.scenario != nullptr) {
        std::variant<std::string, int> named =
            program.scenario(program.name, *command_line.scenario);
        if (const int* status = std::get_if<int>(&named)) {
            return *status;
        }
        scenario_file = std::get<std::string>(std::move(named));
    }
    if (!command_line.file && !scenario_file) {
        return run_entry(program.name, program.edition());
    }
    // The name must be one the prompt could have been given by typing.
    std::setlocale(LC_CTYPE, "");
    const std::string& file = scenario_file ? *scenario_file : *command_line.file;
    if (!typed_echo(file, console::TerminalEncoding::from_locale())) {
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
    return run_entry(program.name, program.edition(), file);
}

}  // namespace apps
