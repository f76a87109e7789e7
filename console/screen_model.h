// SPDX-License-Identifier: MIT
// The console's own picture of the window: a grid of cells, the cursor and
// the current attribute. Every console operation is applied here first; the
// renderer then sends the terminal only what differs from what it last sent.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

inline constexpr Attribute kInitialAttribute = 0x07;  // the terminal's own colours

// A window's size in character cells.
struct WindowSize {
    int columns = 80;
    int rows = 25;
    bool operator==(const WindowSize&) const = default;
};

// The model is at most this many columns and rows: move_cursor() reaches
// columns and rows 1..255 only, and no screen of the program uses more, so a
// terminal that reports a huge window (stty rows 65535 cols 65535) must not
// make the model huge. On a larger window the rest stays blank.
inline constexpr int kLargestModelSide = 255;

// The model's size on a window of `window`.
WindowSize model_size_for(WindowSize window);

struct Cell {
    std::uint8_t ch = ' ';  // code page 852
    Attribute attr = kInitialAttribute;
    bool operator==(const Cell&) const = default;
};

class ScreenModel {
  public:
    ScreenModel(int columns, int rows, Attribute initial = kInitialAttribute);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // 1-based. After a write that filled the last column the cursor column is
    // columns() + 1: further characters on that row are dropped, and the CR LF
    // that follows leads to the start of the next row.
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    Attribute attribute() const { return attribute_; }
    const Cell& cell(int column, int row) const {
        assert(column >= 1 && column <= columns_ && row >= 1 && row <= rows_);
        return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(column - 1)];
    }

    void clear_screen();
    void move_cursor(int column, int row);
    void set_bright();
    void set_normal();
    // Code page 852 bytes; CR, LF and BS (one column back, not past column 1)
    // act, BEL and the other control codes below 32 are ignored.
    void write(std::string_view cp852);

    // What a terminal shows when it echoes typed characters itself: like
    // write(), but a character typed past the last column wraps to the next
    // row (scrolling at the bottom), as the terminal's own echo does; LF goes
    // to the start of the next row, TAB to the next tab stop (every 8
    // columns), and other control characters show as ^X (DEL as ^?).
    void echo(std::string_view cp852);

    // Puts one cell as a console that drew by itself shows it (its own echo
    // of a line it read), so that the model agrees with the console again.
    void overwrite(int column, int row, Cell cell) { at(column, row) = cell; }

    // Number of times the rows have scrolled up since construction; lets the
    // renderer scroll the terminal instead of repainting every row.
    std::uint64_t scroll_count() const { return scroll_count_; }

    // Row text as code page 852 bytes, trailing blanks kept; for tests.
    std::string row_text(int row) const;

  private:
    void line_feed();
    Cell& at(int column, int row);

    int columns_;
    int rows_;
    int cursor_column_ = 1;
    int cursor_row_ = 1;
    Attribute attribute_;
    std::uint64_t scroll_count_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace console
