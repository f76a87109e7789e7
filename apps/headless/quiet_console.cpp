// SPDX-License-Identifier: MIT
#include "apps/headless/quiet_console.h"

#include "apps/process_io.h"

namespace apps {

// Passes each read straight to standard input and its result straight back.
bool QuietConsole::read_cooked(std::string& out) {
    return read_standard_input(out);
}

}  // namespace apps
