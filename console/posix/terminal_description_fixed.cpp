// SPDX-License-Identifier: MIT
// Built without the terminal database: every terminal is taken to have every
// control, as every terminal in use today does.
#include "console/posix/terminal_description.h"

namespace console {

TerminalCapabilities described_capabilities(const char*, int) {
    return kEveryCapability;
}

}  // namespace console
