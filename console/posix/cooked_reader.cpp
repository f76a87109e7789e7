// SPDX-License-Identifier: MIT
#include "console/posix/cooked_reader.h"

#include "console/vt/terminal_echo.h"
#include "console/vt/typed_ahead_line.h"

namespace console {

bool read_cooked_line(Terminal& terminal, TerminalDisplay& display, TerminalKeys& keys,
                      std::string& out) {
    out.clear();
    const TerminalEncoding& encoding = keys.encoding();
    const bool carets = terminal.echoes_control_characters();
    keys.drain();
    TypedAheadLine ahead = edit_typed_ahead(keys.queue().bytes(), terminal.line_controls());
    keys.queue().take(ahead.used);
    apply_terminal_echo(display.model(), ahead.line, encoding, carets);
    if (ahead.complete) {
        out = std::move(ahead.line);
        return true;
    }

    if (keys.input_gone()) {
        return false;  // the terminal is gone: no line will come
    }
    display.flush(true);
    if (!terminal.set_mode(Terminal::Mode::kCooked)) {
        throw TerminalError("tcsetattr", terminal.last_error());
    }
    display.cursor_now_shown(true);
    std::string line;
    Terminal::Read got;
    while ((got = terminal.read_input(line)) == Terminal::Read::kInterrupted) {
        // Back from a stop: the screen is repainted. A terminal that would
        // not block is waited for.
        display.flush(true);
        terminal.wait(-1);
    }
    const bool ok = got != Terminal::Read::kFailed;
    // Raw mode again, unless the terminal is gone, which the failed read says.
    if (!terminal.set_mode(Terminal::Mode::kRaw) && ok) {
        throw TerminalError("tcsetattr", terminal.last_error());
    }
    if (!ok) {
        return false;
    }
    // The terminal drew the echo itself; the model catches up, and the next
    // flush repaints the terminal from it so that both agree, scrolling and
    // wrapping included.
    apply_terminal_echo(display.model(), line, encoding, carets);
    display.repaint_whole();
    out = ahead.line + line;
    return true;
}

}  // namespace console
