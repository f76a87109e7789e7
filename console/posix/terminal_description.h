// SPDX-License-Identifier: MIT
// What the terminal's description in the system's terminal database says it
// has of the controls the program may go without.
#pragma once

#include "console/vt/terminal_capabilities.h"

namespace console {

// The capabilities of the terminal type `name` (null: the one TERM names),
// for the terminal on `fd`. A control counts only where the description
// gives the very bytes the program sends for it. A type the database does
// not know, or whose description has no cursor addressing of that form (a
// wrong TERM on a terminal of today, most likely), has every capability, and
// so does every terminal where the program is built without the database.
TerminalCapabilities described_capabilities(const char* name, int fd);

}  // namespace console
