// SPDX-License-Identifier: MIT
// The flush policy: what the terminal is sent to bring it up to the model
// before every wait, sleep or read. The frame comes from the renderer; around
// it go the switches of the cursor and of autowrap that the moment needs.
#pragma once

#include <string>

#include "console/screen_model.h"
#include "console/text/encoding.h"
#include "console/vt/renderer.h"

namespace console {

class ScreenUpdate {
  public:
    // `straight_line_feeds`: outside line mode the terminal gets an LF as
    // sent and moves straight down with it, keeping the column; in line mode
    // an LF is taken to become CR LF. `capabilities`: the controls the
    // terminal has beyond the ones every terminal knows.
    ScreenUpdate(WindowSize size, TerminalEncoding encoding, bool straight_line_feeds = false,
                 TerminalCapabilities capabilities = kEveryCapability);

    ScreenModel& model() { return model_; }
    const ScreenModel& model() const { return model_; }

    // The bytes that bring the terminal, of the size `terminal` now, up to
    // the model, ending with the cursor shown or hidden as asked. The cursor
    // is hidden while cells are drawn; a cursor that stays hidden stays where
    // the drawing left it, and is brought to the model's cursor once it is
    // to show. `line_mode`: the terminal is in its own line mode, whose echo
    // needs autowrap and the cursor in place, so autowrap is off only while
    // the frame is drawn. A terminal that cannot hide its cursor is sent
    // no switch of it.
    std::string catch_up(WindowSize terminal, bool show_cursor, bool line_mode);

    // The terminal's screen is unknown (after a stop, or after the terminal
    // echoed a line by itself): the next update repaints it whole.
    void repaint_whole() { renderer_.invalidate(); }
    // An update did not reach the terminal, or only in part: its screen and
    // its cursor are unknown, and the next update sets both outright.
    void lost() {
        renderer_.invalidate();
        cursor_ = Cursor::kUnknown;
    }
    // The terminal has been switched to show or hide its cursor behind the
    // update's back (by a change of mode).
    void cursor_now_shown(bool shown) { cursor_ = shown ? Cursor::kShown : Cursor::kHidden; }

  private:
    enum class Cursor { kHidden, kShown, kUnknown };  // as the terminal shows it now

    ScreenModel model_;
    Renderer renderer_;
    Cursor cursor_ = Cursor::kHidden;
    bool straight_line_feeds_;
    bool cursor_visibility_;
};

}  // namespace console
