// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include "console/console.h"

namespace console {

// Every character taken is echoed on the model and kept with its bytes, its cell and the scroll
// count, so that erasing can work back from the newest. The caller feeds keys to take() until it
// returns true; line() joins the bytes still kept. Model and encoding are held by reference and
// must outlive the editor.
LineEditor::LineEditor(ScreenModel& model, const TerminalEncoding& encoding)
    : model_(model), encoding_(encoding) {}

void LineEditor::erase_last() {
    const Typed& last = typed_.back();
    // A character echoed in row 25 stands in row 23 after two more scrolls; below row 1 it has
    // left the screen and is only forgotten.
    const auto scrolled = static_cast<int>(model_.scroll_count() - last.scrolls);
    const int row = last.row - scrolled;
    if (row >= 1) {
        model_.move_cursor(last.column, row);
        model_.write(" ");
        model_.move_cursor(last.column, row);
    }
    typed_.pop_back();
}

bool LineEditor::take(const DecodedKey& key, std::string_view bytes) {
    const int code = key.code;
    if (code == '\r' || code == '\n') {  // Enter, or Ctrl-J where a terminal sends that
        model_.write("\r\n");
        return true;
    }
    if (code == '\b') {
        if (!typed_.empty()) {
            erase_last();
        }
    } else if (code == kEsc) {
        while (!typed_.empty()) {
            erase_last();
        }
    } else if (code >= 0x20 && typed_.size() < kLongestLine) {
        const char shown = static_cast<char>(code);
        model_.echo(std::string_view(&shown, 1));
        // A character from an escape sequence (the keypad's) is sent as the
        // terminal would send the character itself.
        std::string sent(bytes);
        if (sent.empty() || sent[0] == '\x1b') {
            sent = encoding_.encode(static_cast<std::uint8_t>(code));
        }
        // The position is read after the echo, so a scroll the echo itself caused is already in
        // both row and count.
        typed_.push_back(Typed{std::move(sent), model_.cursor_column() - 1, model_.cursor_row(),
                               model_.scroll_count()});
    }
    return false;
}

std::string LineEditor::line() const {
    std::string line;
    for (const Typed& t : typed_) {
        line += t.bytes;
    }
    return line;
}

}  // namespace console
