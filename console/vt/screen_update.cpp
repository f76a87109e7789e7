// SPDX-License-Identifier: MIT
#include "console/vt/screen_update.h"

#include <string_view>

#include "console/vt/sequences.h"

namespace console {

// Wraps the renderer's frame in the cursor and autowrap switches it needs. The remembered cursor
// state decides which switches go out, so a terminal already up to date gets an empty string.
ScreenUpdate::ScreenUpdate(WindowSize size, TerminalEncoding encoding, bool straight_line_feeds,
                           TerminalCapabilities capabilities)
    : model_(size.columns, size.rows),
      renderer_(std::move(encoding), capabilities),
      straight_line_feeds_(straight_line_feeds),
      cursor_visibility_(capabilities.cursor_visibility) {}

std::string ScreenUpdate::catch_up(WindowSize terminal, bool show_cursor, bool line_mode) {
    RenderOptions options;
    // A hidden cursor stays where drawing left it, unless the terminal's own
    // line mode is to echo at it.
    options.cursor =
        show_cursor || line_mode ? CursorAfter::kOnModelCursor : CursorAfter::kAnywhere;
    options.line_feed_keeps_column = straight_line_feeds_ && !line_mode;
    const std::string frame = renderer_.render(model_, terminal, options);
    std::string out;
    if (!frame.empty()) {
        // An unknown cursor differs from a hidden one too, so after lost() the hide is sent again.
        if (cursor_visibility_ && cursor_ != Cursor::kHidden) {
            out += vt::kHideCursor;
            // The state changes as the bytes are composed, not when they are written, so a caller
            // whose write fails must call lost().
            cursor_ = Cursor::kHidden;
        }
        if (line_mode) {
            out += vt::kAutowrapOff;
        }
        out += frame;
        if (line_mode) {
            out += vt::kAutowrapOn;
        }
    }
    const Cursor wanted = show_cursor ? Cursor::kShown : Cursor::kHidden;
    // Drawing left the cursor hidden, so one that is to show is switched on here, after the frame
    // has placed it.
    if (cursor_visibility_ && cursor_ != wanted) {
        out += show_cursor ? vt::kShowCursor : vt::kHideCursor;
        cursor_ = wanted;
    }
    return out;
}

}  // namespace console
