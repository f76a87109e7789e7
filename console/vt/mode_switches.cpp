// SPDX-License-Identifier: MIT
#include "console/vt/mode_switches.h"

#include "console/vt/cursor_moves.h"
#include "console/vt/sequences.h"

namespace console::vt {

// Joins fixed control sequences into one ready string per mode change; a capability the terminal
// lacks contributes an empty string, so its switch drops out, while autowrap is switched
// regardless.
ModeSwitches mode_switches(const TerminalCapabilities& terminal) {
    const auto when = [](bool has, std::string_view bytes) {
        return has ? std::string(bytes) : std::string();
    };
    const std::string screen_on = when(terminal.alternate_screen, kAlternateScreenOn);
    const std::string hide = when(terminal.cursor_visibility, kHideCursor);
    const std::string show = when(terminal.cursor_visibility, kShowCursor);
    ModeSwitches out;
    out.enter_raw = screen_on + std::string(kAutowrapOff) + hide + std::string(kNewLineModeOff);
    out.enter_cooked = screen_on + std::string(kAutowrapOn) + show;
    // The reset comes before the erase below because some terminals erase in the current
    // background colour.
    out.leave = std::string(kResetRendition) + std::string(kAutowrapOn) + show;
    if (terminal.alternate_screen) {
        out.leave += kAlternateScreenOff;
    } else {
        // Erasing leaves the cursor in place on most terminals, so it is sent to the top left
        // explicitly.
        out.leave += std::string(kEraseWindow) + cursor_position(1, 1);
    }
    out.to_cooked = std::string(kAutowrapOn) + show;
    out.to_raw = kAutowrapOff;
    return out;
}

}  // namespace console::vt
