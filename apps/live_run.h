// SPDX-License-Identifier: MIT
// The live run both programs share, on the terminal: the console, the run
// that draws on it, and the report of a failed parameter read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/edition.h"

namespace apps {

// Runs the program with `edition` on the controlling terminal and returns the
// process exit status. A `file_name` is taken as typed at the file-name prompt.
// Messages on standard error name `program`.
int run_live(std::string_view program, const sim::Edition& edition,
             const std::optional<std::string>& file_name = std::nullopt);

}  // namespace apps
