#include "console/cooked_reader.h"

#include "console/typed_ahead_line.h"
#include "console/typed_echo.h"

namespace console {

bool read_cooked_line(Terminal& terminal, TerminalDisplay& display, TerminalKeys& keys,
                      std::string& out) {
    out.clear();
    const TerminalEncoding& encoding = keys.encoding();
    const bool carets = terminal.echoes_control_characters();
    keys.drain();
    TypedAheadLine ahead = edit_typed_ahead(keys.queue().bytes(), terminal.line_controls());
    keys.queue().take(ahead.used);
    echo_typed(display.model(), ahead.line, encoding, carets);
    if (ahead.complete) {
        out = std::move(ahead.line);
        return true;
    }

    display.flush(true);
    bool ok = terminal.set_mode(Terminal::Mode::kCooked);
    display.cursor_now_shown(true);
    std::string line;
    while (ok) {
        const Terminal::Read got = terminal.read_input(line);
        if (got == Terminal::Read::kBytes || got == Terminal::Read::kEnd) {
            break;
        }
        if (got == Terminal::Read::kFailed) {
            ok = false;
            break;
        }
        display.flush(true);  // back from a stop: the screen is repainted
    }
    terminal.set_mode(Terminal::Mode::kRaw);
    if (!ok) {
        return false;
    }
    // The terminal drew the echo itself; the model catches up, and the next
    // flush repaints the terminal from it so that both agree, scrolling and
    // wrapping included.
    echo_typed(display.model(), line, encoding, carets);
    display.repaint_whole();
    out = ahead.line + line;
    return true;
}

}  // namespace console
