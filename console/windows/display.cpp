// SPDX-License-Identifier: MIT
#include "console/windows/display.h"

#include <algorithm>
#include <optional>

#include "console/text/code_page_852.h"
#include "console/windows/cell_runs.h"

namespace console {

namespace {

// What the console shows for a cell's byte: a control byte would not be
// drawn as a glyph everywhere, so it shows as '?'.
WCHAR glyph(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) {
        return L'?';
    }
    return static_cast<WCHAR>(cp852_to_unicode(byte));
}

// The cell a console character stands for, with only the attribute bits the
// model has; none for a character code page 852 lacks.
std::optional<Cell> cell_of(const CHAR_INFO& shown) {
    const auto cp852 = unicode_to_cp852(static_cast<char32_t>(shown.Char.UnicodeChar));
    if (!cp852 || *cp852 < 0x20) {
        return std::nullopt;
    }
    return Cell{*cp852, static_cast<Attribute>(shown.Attributes & 0xFF)};
}

}  // namespace

WindowsDisplay::WindowsDisplay(HANDLE screen, WindowSize size, Attribute initial)
    : screen_(screen),
      model_(size.columns, size.rows, initial),
      shown_(static_cast<std::size_t>(size.columns) * static_cast<std::size_t>(size.rows)) {}

void WindowsDisplay::flush(bool show_cursor) {
    cursor_wanted_ = show_cursor;
    const int columns = model_.columns();
    std::vector<CellRun> runs;
    if (valid_) {
        runs = changed_runs(model_, shown_);
    } else {
        for (int row = 1; row <= model_.rows(); ++row) {
            runs.push_back(CellRun{row, 1, columns});
        }
    }
    bool written = true;
    for (const CellRun& run : runs) {
        cells_.resize(static_cast<std::size_t>(run.last - run.first + 1));
        for (int column = run.first; column <= run.last; ++column) {
            const Cell& cell = model_.cell(column, run.row);
            CHAR_INFO& out = cells_[static_cast<std::size_t>(column - run.first)];
            out.Char.UnicodeChar = glyph(cell.ch);
            out.Attributes = cell.attr;
            shown_[static_cast<std::size_t>(run.row - 1) * columns + (column - 1)] = cell;
        }
        SMALL_RECT region{static_cast<SHORT>(run.first - 1), static_cast<SHORT>(run.row - 1),
                          static_cast<SHORT>(run.last - 1), static_cast<SHORT>(run.row - 1)};
        written =
            WriteConsoleOutputW(screen_, cells_.data(), COORD{static_cast<SHORT>(cells_.size()), 1},
                                COORD{0, 0}, &region) != 0 &&
            written;
    }
    // A write that failed leaves the screen unknown: the next flush writes it whole.
    valid_ = written;

    // After a write that filled the last column the model's cursor stands
    // beyond it; the console's stays on the last column.
    const int column = std::min(model_.cursor_column(), columns);
    const int row = model_.cursor_row();
    if (column != cursor_column_ || row != cursor_row_) {
        if (SetConsoleCursorPosition(
                screen_, COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)})) {
            cursor_column_ = column;
            cursor_row_ = row;
        } else {
            cursor_column_ = 0;
        }
    }
    const Cursor wanted = show_cursor ? Cursor::kShown : Cursor::kHidden;
    if (cursor_ != wanted) {
        CONSOLE_CURSOR_INFO info{};
        if (!GetConsoleCursorInfo(screen_, &info)) {
            info.dwSize = 25;
        }
        info.bVisible = show_cursor ? TRUE : FALSE;
        cursor_ = SetConsoleCursorInfo(screen_, &info) ? wanted : Cursor::kUnknown;
    }
}

void WindowsDisplay::take_what_the_console_drew() {
    const int columns = model_.columns();
    const int rows = model_.rows();
    std::vector<CHAR_INFO> picture(static_cast<std::size_t>(columns) * rows);
    SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!ReadConsoleOutputW(screen_, picture.data(),
                            COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                            COORD{0, 0}, &region) ||
        !GetConsoleScreenBufferInfo(screen_, &info)) {
        // Then the screen is made the model's again at the next flush.
        valid_ = false;
        return;
    }
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const std::size_t at = static_cast<std::size_t>(row - 1) * columns + (column - 1);
            const std::optional<Cell> cell = cell_of(picture[at]);
            const auto attribute = static_cast<Attribute>(picture[at].Attributes & 0xFF);
            // The model holds '?' for a character it cannot hold; the console
            // keeps it until the model draws anything there, which no model
            // cell matches.
            model_.overwrite(column, row, cell.value_or(Cell{'?', attribute}));
            shown_[at] = cell.value_or(Cell{0, attribute});
        }
    }
    valid_ = true;
    model_.move_cursor(info.dwCursorPosition.X + 1, info.dwCursorPosition.Y + 1);
    cursor_column_ = info.dwCursorPosition.X + 1;
    cursor_row_ = info.dwCursorPosition.Y + 1;
}

}  // namespace console
