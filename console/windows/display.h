// SPDX-License-Identifier: MIT
// The screen side of the Windows console: brings the program's screen buffer
// up to the screen model by writing only the runs of cells that changed,
// with their attributes (WriteConsoleOutputW), then places the cursor.
#pragma once

#include <windows.h>

#include <vector>

#include "console/screen_model.h"

namespace console {

class WindowsDisplay {
  public:
    WindowsDisplay(HANDLE screen, WindowSize size, Attribute initial);

    ScreenModel& model() { return model_; }

    // Writes what changed, ending with the cursor on the model's and shown
    // or hidden as asked.
    void flush(bool show_cursor);
    // The same with the cursor as last asked, after the window changed.
    void refresh() { flush(cursor_wanted_); }

    // What the screen shows is unknown: the next flush writes every cell.
    void repaint_whole() { valid_ = false; }

    // The console drew into the screen by itself (its echo of a typed line):
    // the model takes the cells and the cursor as the console shows them.
    void take_what_the_console_drew();

  private:
    HANDLE screen_;
    ScreenModel model_;
    // What the screen shows, row by row, when valid_.
    std::vector<Cell> shown_;
    bool valid_ = false;
    std::vector<CHAR_INFO> cells_;  // one run, as written
    int cursor_column_ = 0;         // where the console's cursor stands; 0: unknown
    int cursor_row_ = 0;
    enum class Cursor { kHidden, kShown, kUnknown } cursor_ = Cursor::kUnknown;
    bool cursor_wanted_ = false;
};

}  // namespace console
