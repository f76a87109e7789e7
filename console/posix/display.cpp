// SPDX-License-Identifier: MIT
#include "console/posix/display.h"

#include <string>

namespace console {

TerminalDisplay::TerminalDisplay(Terminal& terminal, WindowSize size, TerminalEncoding encoding)
    // Raw mode sends output unprocessed, and the terminal is kept out of
    // its new-line mode: an LF is a move straight down there.
    : terminal_(terminal), screen_(size, std::move(encoding), true, terminal.capabilities()) {}

void TerminalDisplay::flush(bool show_cursor) {
    cursor_wanted_ = show_cursor;
    if (!terminal_.in_foreground()) {
        terminal_.stop_as_background_job();
        if (!terminal_.in_foreground()) {
            // Drawn in full once the program has the terminal again.
            screen_.repaint_whole();
            return;
        }
    }
    const bool line_mode = terminal_.mode() == Terminal::Mode::kCooked;
    if (terminal_.take_resumed()) {
        screen_.repaint_whole();
        screen_.cursor_now_shown(line_mode);
    }
    // A write that failed (a full device, a line that went down for a
    // moment) left the terminal with part of a frame at most.
    if (terminal_.take_lost_write()) {
        screen_.lost();
    }
    // The window is fixed for the run as far as the model goes, but the
    // terminal's may shrink and grow: only what it has room for is drawn, and
    // a change of its size repaints it whole.
    const std::string out = screen_.catch_up(terminal_.current_size(), show_cursor, line_mode);
    if (!out.empty()) {
        terminal_.write_all(out);  // when it fails, the next flush repaints
    }
}

}  // namespace console
