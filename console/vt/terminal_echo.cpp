// SPDX-License-Identifier: MIT
#include "console/vt/terminal_echo.h"

#include <cstdint>

namespace console {

// Replays the typed bytes into the model one character at a time, each non-ASCII one as a single
// code page 852 byte.
void apply_terminal_echo(ScreenModel& model, std::string_view typed,
                         const TerminalEncoding& encoding, bool carets) {
    while (!typed.empty()) {
        const auto first = static_cast<std::uint8_t>(typed[0]);
        if (first < 0x80) {
            // Other control bytes are dropped from the picture but still consumed.
            if (first >= 0x20 || first == '\n' || first == '\t' || carets) {
                model.echo(typed.substr(0, 1));
            }
            typed.remove_prefix(1);
            continue;
        }
        char32_t ch = 0;
        // Undecodable input turns the whole remainder into one '?', which also ends the loop.
        std::size_t length = encoding.decode_one(typed, ch);
        if (length == 0) {
            length = typed.size();
            ch = U'?';
        }
        // A mapping below 0x20 would reach the model as a control byte, so it becomes '?'.
        const auto cp852 = unicode_to_cp852(ch);
        const char shown = static_cast<char>(cp852 && *cp852 >= 0x20 ? *cp852 : '?');
        model.echo(std::string_view(&shown, 1));
        typed.remove_prefix(length);
    }
}

}  // namespace console
