// SPDX-License-Identifier: MIT
// The screen side of the terminal console: brings the terminal up to the
// screen model, unless the program's job is in the background, where drawing
// would scribble on the shell, and whole after a comeback or a change of the
// window.
#pragma once

#include "console/posix/terminal.h"
#include "console/screen_model.h"
#include "console/text/encoding.h"
#include "console/vt/screen_update.h"

namespace console {

class TerminalDisplay {
  public:
    TerminalDisplay(Terminal& terminal, WindowSize size, TerminalEncoding encoding);

    ScreenModel& model() { return screen_.model(); }

    // Sends what changed, in one write, ending with the cursor shown or
    // hidden as asked.
    void flush(bool show_cursor);
    // The same with the cursor as last asked, after a wake-up.
    void refresh() { flush(cursor_wanted_); }

    // The terminal's screen is unknown: the next flush repaints it whole.
    void repaint_whole() { screen_.repaint_whole(); }
    // A change of mode has shown or hidden the terminal's cursor.
    void cursor_now_shown(bool shown) { screen_.cursor_now_shown(shown); }

  private:
    Terminal& terminal_;
    ScreenUpdate screen_;
    bool cursor_wanted_ = false;
};

}  // namespace console
