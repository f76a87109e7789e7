// SPDX-License-Identifier: MIT
// The keyboard as a text source: one line read through the terminal's own
// line editing and echo. Keys typed ahead of it, already read in raw mode,
// are edited as the terminal would have edited them and start the line.
#pragma once

#include <string>

#include "console/posix/display.h"
#include "console/posix/keys.h"
#include "console/posix/terminal.h"

namespace console {

// On success `out` holds the line (ending in LF when a line end ended it),
// and is empty at the end of the input. False when the read failed.
bool read_cooked_line(Terminal& terminal, TerminalDisplay& display, TerminalKeys& keys,
                      std::string& out);

}  // namespace console
