// SPDX-License-Identifier: MIT
#include "console/screen_model.h"

#include <algorithm>
#include <cassert>

namespace console {

// Clamps each side on its own, so a window reported as 65535 by 0 gives a model of 255 by 1, and
// the constructor's demand for positive sides is met.
WindowSize model_size_for(WindowSize window) {
    return WindowSize{std::clamp(window.columns, 1, kLargestModelSide),
                      std::clamp(window.rows, 1, kLargestModelSide)};
}

ScreenModel::ScreenModel(int columns, int rows, Attribute initial)
    : columns_(columns),
      rows_(rows),
      attribute_(initial),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
             Cell{' ', initial}) {
    assert(columns > 0 && rows > 0);
}

Cell& ScreenModel::at(int column, int row) {
    return const_cast<Cell&>(static_cast<const ScreenModel&>(*this).cell(column, row));
}

void ScreenModel::clear_screen() {
    std::fill(cells_.begin(), cells_.end(), Cell{' ', attribute_});
    cursor_column_ = 1;
    cursor_row_ = 1;
}

void ScreenModel::move_cursor(int column, int row) {
    // A place outside the grid is ignored, not clamped, so the column past the last one is reached
    // only by writing.
    if (column < 1 || row < 1 || column > columns_ || row > rows_) {
        return;
    }
    cursor_column_ = column;
    cursor_row_ = row;
}

void ScreenModel::set_bright() {
    attribute_ = static_cast<Attribute>(attribute_ | 0x08);
}

void ScreenModel::set_normal() {
    // Clears bits 0x08 and 0x80 and keeps the rest: 0x8F becomes 0x07.
    attribute_ = static_cast<Attribute>(attribute_ & 0x77);
}

void ScreenModel::line_feed() {
    if (cursor_row_ < rows_) {
        ++cursor_row_;
        return;
    }
    const auto width = static_cast<std::ptrdiff_t>(columns_);
    // The forward std::move is valid on this overlap because the target starts before the source;
    // with a single row nothing moves and the fill alone blanks it.
    std::move(cells_.begin() + width, cells_.end(), cells_.begin());
    std::fill(cells_.end() - width, cells_.end(), Cell{' ', attribute_});
    ++scroll_count_;
}

void ScreenModel::write(std::string_view cp852) {
    for (const char c : cp852) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (byte) {
            case '\r':
                cursor_column_ = 1;
                break;
            case '\n':
                line_feed();
                break;
            case '\b':
                // The min comes first: after a full row of 80 the cursor is at 81, and a backspace
                // takes it to 79, not 80.
                cursor_column_ = std::max(1, std::min(cursor_column_, columns_) - 1);
                break;
            default:
                if (byte < 32) {
                    break;
                }
                if (cursor_column_ <= columns_) {
                    at(cursor_column_, cursor_row_) = Cell{byte, attribute_};
                    ++cursor_column_;
                }
                break;
        }
    }
}

void ScreenModel::echo(std::string_view cp852) {
    constexpr int kTabWidth = 8;
    const auto put = [this](char c) {
        // The wrap waits for the next character: one put in column 80 of 80 leaves the cursor at
        // 81, and the row changes only if another follows.
        if (cursor_column_ > columns_) {
            cursor_column_ = 1;
            line_feed();
        }
        write(std::string_view(&c, 1));
    };
    for (const char c : cp852) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '\n') {
            // The terminal's output processing makes the echoed LF a CR LF.
            cursor_column_ = 1;
            line_feed();
        } else if (byte == '\t') {
            // To the next tab stop, never past the last column.
            if (cursor_column_ < columns_) {
                // With 80 columns, column 1 goes to 9, 9 to 17, and 78 would go to 81 but is held
                // at 80.
                cursor_column_ =
                    std::min(columns_, ((cursor_column_ - 1) / kTabWidth + 1) * kTabWidth + 1);
            }
        } else if (byte == '\r' || byte == '\b') {
            // Bypasses put(), which would first wrap a cursor standing beyond the last column.
            write(std::string_view(&c, 1));
        } else if (byte < 32 || byte == 0x7F) {
            // Other control characters are echoed as ^X (DEL as ^?).
            put('^');
            // Flipping bit 0x40 gives the visible character: 0x03 becomes 'C', 0x7F becomes '?'.
            put(static_cast<char>(byte ^ 0x40));
        } else {
            put(c);
        }
    }
}

std::string ScreenModel::row_text(int row) const {
    std::string text;
    text.reserve(static_cast<std::size_t>(columns_));
    for (int column = 1; column <= columns_; ++column) {
        text.push_back(static_cast<char>(cell(column, row).ch));
    }
    return text;
}

}  // namespace console
