// SPDX-License-Identifier: MIT
// The parameters read for a run without a terminal, with the same checks,
// error numbers and exit statuses as on the live screen. A failed read is
// reported on standard error, so that standard output carries only results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apps/headless/quiet_console.h"
#include "apps/headless/scenario.h"
#include "apps/prompt_answering_console.h"
#include "sim/edition.h"

namespace apps {

class HeadlessParameters {
  public:
    HeadlessParameters() = default;
    HeadlessParameters(const HeadlessParameters&) = delete;
    HeadlessParameters& operator=(const HeadlessParameters&) = delete;

    // Makes the quiet console the active one (it must stay so for the run:
    // a thinning waits for a key through it), then reads the parameters into
    // sim::pop from `file`; "-" and CON are standard input. Returns 0, or
    // the exit status after a report on standard error that names `program`.
    int read(std::string_view program, const std::string& file, const sim::Edition& edition);

    // Takes the parameters a scenario writes out, just as a parameter file
    // with the same values would give them, and starts the run.
    void use(const InlineParameters& parameters, const sim::Edition& edition);

    // The population the parameters start with.
    std::uint16_t starting_population() const { return starting_population_; }

  private:
    QuietConsole quiet_;
    std::optional<PromptAnsweringConsole> named_;
    std::uint16_t starting_population_ = 0;
};

}  // namespace apps
