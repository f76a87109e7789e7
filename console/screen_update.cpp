/*
 * Builds the bytes that bring a terminal up to the model; the cursor state is carried from call to
 * call, so each result must reach the terminal, in order.
 */
#include "console/screen_update.h"

#include <string_view>

namespace console {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";

}  // namespace

ScreenUpdate::ScreenUpdate(WindowSize size, TerminalEncoding encoding)
    : model_(size.columns, size.rows), renderer_(std::move(encoding)) {}

std::string ScreenUpdate::bytes(WindowSize terminal, bool show_cursor, bool line_mode) {
    const std::string frame = renderer_.render(model_, terminal);
    std::string out;
    if (!frame.empty()) {
        if (cursor_ != Cursor::kHidden) {
            out += kHideCursor;
            cursor_ = Cursor::kHidden;
        }
        // Drawing must not wrap at the right edge, yet line mode needs autowrap on again
        // afterwards.
        if (line_mode) {
            out += kAutowrapOff;
        }
        out += frame;
        if (line_mode) {
            out += kAutowrapOn;
        }
    }
    const Cursor wanted = show_cursor ? Cursor::kShown : Cursor::kHidden;
    // A shown cursor hidden for the frame above comes back here; without a frame or a change, the
    // result stays empty.
    if (cursor_ != wanted) {
        out += show_cursor ? kShowCursor : kHideCursor;
        cursor_ = wanted;
    }
    return out;
}

}  // namespace console
