// SPDX-License-Identifier: MIT
// The bytes that switch the terminal between the program's modes and give it
// back, made once for the terminal's capabilities: the signal handlers send
// them too, and must not build them when they run.
#pragma once

#include <string>

#include "console/vt/terminal_capabilities.h"

namespace console::vt {

struct ModeSwitches {
    // Into raw mode at start or after a stop: the alternate screen, autowrap
    // off, the cursor hidden while drawing, and new-line mode off, so that an
    // LF the renderer sends only moves down.
    std::string enter_raw;
    // Back after a stop in the middle of the terminal's own line input.
    std::string enter_cooked;
    // The default rendition, autowrap on, the cursor shown, the user's screen
    // back; without an alternate screen the program's screen is erased
    // instead, so that the shell's prompt comes back on a clean one.
    std::string leave;
    // The terminal's echo wraps like any output, so autowrap is on for it.
    std::string to_cooked;
    std::string to_raw;
};

ModeSwitches mode_switches(const TerminalCapabilities& terminal);

}  // namespace console::vt
