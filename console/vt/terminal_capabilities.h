// SPDX-License-Identifier: MIT
// Which of the controls the program may go without a terminal has. Every
// terminal is taken to know CUP, the relative cursor moves, SGR, ED and the
// switch of autowrap; the others are used only where it has them, and drawing
// falls back to CUP and to writing blanks where it does not.
#pragma once

namespace console {

struct TerminalCapabilities {
    bool insert_columns = true;     // ICH with a count: CSI n @
    bool insert_one_column = true;  // ICH of one column: CSI @
    bool delete_columns = true;     // DCH with a count: CSI n P
    bool delete_one_column = true;  // DCH of one column: CSI P
    bool move_to_column = true;     // CHA: CSI n G
    bool move_to_row = true;        // VPA: CSI n d
    bool erase_line = true;         // EL: CSI K
    bool alternate_screen = true;   // CSI ? 1049 h and l
    bool cursor_visibility = true;  // CSI ? 25 l and h

    // Whether the cells of a row may shift by `shift` columns, to the right
    // (ICH) where it is positive, to the left (DCH) where it is negative.
    constexpr bool can_shift(int shift) const {
        if (shift > 0) {
            return insert_columns || (shift == 1 && insert_one_column);
        }
        return delete_columns || (shift == -1 && delete_one_column);
    }
};

// A terminal whose description says nothing the program can use has all of
// them, as every terminal in use today does.
inline constexpr TerminalCapabilities kEveryCapability{};

}  // namespace console
