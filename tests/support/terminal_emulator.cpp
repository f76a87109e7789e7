// SPDX-License-Identifier: MIT
#include "tests/support/terminal_emulator.h"

#include "console/text/utf8.h"

namespace testing_support {

// Runs a program's output through libvterm and reads the resulting screen back. feed() parses the
// bytes, during which libvterm calls on_output and on_property; the other methods fetch cells on
// demand and keep no copy. Callers count columns and rows from 1 with the column first, whereas
// libvterm counts from 0 with the row first, so cell() and cursor() convert between the two.
TerminalEmulator::TerminalEmulator(int columns, int rows)
    : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &TerminalEmulator::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    // Without this libvterm refuses the switch to the alternate screen, and on_property would not
    // hear of it.
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &TerminalEmulator::on_property;
    // libvterm keeps both pointers, so the callback table must be a member and the object must not
    // be copied.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // The reset comes last so that the initial property values already reach on_property.
    vterm_screen_reset(screen_, 1);
}

TerminalEmulator::~TerminalEmulator() {
    // This frees the screen too, which belongs to vt_.
    vterm_free(vt_);
}

// Answers are dropped while no receiver is set. The view is valid only during the call, so a
// receiver must copy what it keeps.
void TerminalEmulator::on_output(const char* bytes, std::size_t length, void* self) {
    auto* emulator = static_cast<TerminalEmulator*>(self);
    if (emulator->answer_) {
        emulator->answer_(std::string_view(bytes, length));
    }
}

int TerminalEmulator::on_property(VTermProp prop, VTermValue* value, void* self) {
    auto* emulator = static_cast<TerminalEmulator*>(self);
    if (prop == VTERM_PROP_ALTSCREEN) {
        emulator->alternate_screen_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        emulator->cursor_visible_ = value->boolean != 0;
    }
    return 1;
}

void TerminalEmulator::feed(std::string_view bytes) {
    if (!bytes.empty()) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
    }
}

// row() and screen() loop up to the stored size, so it must change together with libvterm's.
void TerminalEmulator::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
}

VTermScreenCell TerminalEmulator::cell(int column, int row) const {
    // Zeroed first, so a position outside the screen reads as an empty cell.
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

std::string TerminalEmulator::row(int r) const {
    std::string out;
    for (int c = 1; c <= columns_; ++c) {
        const VTermScreenCell got = cell(c, r);
        if (got.chars[0] == static_cast<std::uint32_t>(-1)) {
            continue;  // the right half of a wide character
        }
        if (got.chars[0] == 0) {
            // An empty cell with a width holds a column open, which keeps later text in place.
            if (got.width != 0) {
                out += ' ';
            }
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && got.chars[i] != 0; ++i) {
            out += console::to_utf8(got.chars[i]);
        }
    }
    // In an all-blank row nothing is found, and npos + 1 wraps to 0, so the whole string is
    // erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::vector<std::string> TerminalEmulator::screen() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= rows_; ++r) {
        rows.push_back(row(r));
    }
    return rows;
}

// Unlike row(), which skips it, this gives a blank for the right half of a wide character.
std::string TerminalEmulator::text_at(int column, int row) const {
    const VTermScreenCell got = cell(column, row);
    if (got.chars[0] == 0 || got.chars[0] == static_cast<std::uint32_t>(-1)) {
        return " ";
    }
    std::string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && got.chars[i] != 0; ++i) {
        out += console::to_utf8(got.chars[i]);
    }
    return out;
}

std::pair<int, int> TerminalEmulator::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.col + 1, pos.row + 1};
}

bool TerminalEmulator::bold(int column, int row) const {
    return cell(column, row).attrs.bold != 0;
}

bool TerminalEmulator::bright(int column, int row) const {
    VTermScreenCell got = cell(column, row);
    if (got.attrs.bold != 0) {
        return true;
    }
    // Palette entries 8 to 15 count as bright: 9 does, 7 and 16 do not.
    return VTERM_COLOR_IS_INDEXED(&got.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&got.fg) &&
           got.fg.indexed.idx >= 8 && got.fg.indexed.idx < 16;
}

}  // namespace testing_support
