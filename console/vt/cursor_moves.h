// SPDX-License-Identifier: MIT
// The controls that move a terminal's cursor, and the shortest of them for a
// move: the absolute ones (CUP to a cell, VPA to a row, CHA to a column), the
// relative ones (CUU, CUD, CUF, CUB) and the single bytes CR, LF and BS.
//
// A column is only known where nothing can have left the cursor past it: the
// caller takes it as unknown after writing a terminal's last column, where
// terminals differ. An LF leaves the column unknown unless the caller knows
// that it keeps it (output settings may turn it into CR LF); CR LF leads to
// column 1 everywhere.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/vt/terminal_capabilities.h"

namespace console {

// Where the terminal's cursor stands, 1-based; 0 where it is not known.
struct CursorPlace {
    int column = 0;
    int row = 0;
};

// One way onto a row: the bytes, and the column they leave the cursor in
// (0: not known).
struct Landing {
    std::string bytes;
    int column = 0;
};

// CUP to (column, row), in its shortest form.
std::string cursor_position(int column, int row);

// A few ways onto a row, without allocating: drawing asks for them at every
// change.
struct Landings {
    std::array<Landing, 4> ways;
    std::size_t count = 0;
    const Landing* begin() const { return ways.data(); }
    const Landing* end() const { return ways.data() + count; }
};

// The ways from `from` onto `row` (no more than one per kind of control),
// each keeping or setting the column as its `column` says, among the
// controls the terminal has. LF is offered only downwards, so that it never
// leaves the last row.
Landings landings(CursorPlace from, int row, bool line_feed_keeps_column,
                  const TerminalCapabilities& terminal);

// The shortest controls from column `from` (0: not known) to `column` on the
// cursor's row, `row`, among the controls the terminal has.
std::string along_row(int from, int column, int row, const TerminalCapabilities& terminal);

}  // namespace console
