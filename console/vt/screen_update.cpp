#include "console/vt/screen_update.h"

#include <string_view>

namespace console {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";

}  // namespace

ScreenUpdate::ScreenUpdate(WindowSize size, TerminalEncoding encoding, bool straight_line_feeds)
    : model_(size.columns, size.rows),
      renderer_(std::move(encoding)),
      straight_line_feeds_(straight_line_feeds) {}

std::string ScreenUpdate::bytes(WindowSize terminal, bool show_cursor, bool line_mode) {
    RenderOptions options;
    // A hidden cursor stays where drawing left it, unless the terminal's own
    // line mode is to echo at it.
    options.cursor =
        show_cursor || line_mode ? CursorAfter::kOnModelCursor : CursorAfter::kAnywhere;
    options.line_feed_keeps_column = straight_line_feeds_ && !line_mode;
    const std::string frame = renderer_.render(model_, terminal, options);
    std::string out;
    if (!frame.empty()) {
        if (cursor_ != Cursor::kHidden) {
            out += kHideCursor;
            cursor_ = Cursor::kHidden;
        }
        if (line_mode) {
            out += kAutowrapOff;
        }
        out += frame;
        if (line_mode) {
            out += kAutowrapOn;
        }
    }
    const Cursor wanted = show_cursor ? Cursor::kShown : Cursor::kHidden;
    if (cursor_ != wanted) {
        out += show_cursor ? kShowCursor : kHideCursor;
        cursor_ = wanted;
    }
    return out;
}

}  // namespace console
