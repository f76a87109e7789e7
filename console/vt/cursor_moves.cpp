// SPDX-License-Identifier: MIT
#include "console/vt/cursor_moves.h"

#include "console/vt/sequences.h"

namespace console {

std::string cursor_position(int column, int row) {
    // A parameter left out counts as 1, so the row alone is enough for column 1 and neither is
    // needed for the top left cell.
    if (row == 1 && column == 1) {
        return std::string(vt::kCsi) + "H";
    }
    if (column == 1) {
        return std::string(vt::kCsi) + std::to_string(row) + "H";
    }
    return std::string(vt::kCsi) + std::to_string(row) + ";" + std::to_string(column) + "H";
}

Landings landings(CursorPlace from, int row, bool line_feed_keeps_column,
                  const TerminalCapabilities& terminal) {
    Landings out;
    // The array holds four ways, and the longest path, downwards with VPA, fills it: VPA, CUD,
    // LFs, and CR with LFs. Another kind of control needs a larger array.
    const auto push = [&out](Landing landing) { out.ways[out.count++] = std::move(landing); };
    if (from.row == row) {
        push({"", from.column});
        // Offered even when the column is unknown, since CR makes it known.
        push({"\r", 1});
        return out;
    }
    if (terminal.move_to_row) {
        push({vt::csi_count(row, 'd'), from.column});  // VPA
    }
    // Relative moves need a known row; without VPA too, the result is empty.
    if (from.row == 0) {
        return out;
    }
    if (row < from.row) {
        push({vt::csi_count(from.row - row, 'A'), from.column});  // CUU
        return out;
    }
    const int down = row - from.row;
    push({vt::csi_count(down, 'B'), from.column});  // CUD
    // A CUP takes 10 bytes at most: more LFs than that are never shorter.
    if (down < 10) {
        push({std::string(static_cast<std::size_t>(down), '\n'),
              line_feed_keeps_column ? from.column : 0});
        // One LF more than needed, the first then turned into CR: two rows down gives CR LF LF.
        std::string back_and_down(static_cast<std::size_t>(down) + 1, '\n');
        back_and_down.front() = '\r';
        push({std::move(back_and_down), 1});
    }
    return out;
}

std::string along_row(int from, int column, int row, const TerminalCapabilities& terminal) {
    if (from == column) {
        return {};
    }
    // One byte, and right even from an unknown column, so it comes before the comparisons.
    if (column == 1) {
        return "\r";
    }
    // Without CHA the one absolute move is CUP, row and all.
    std::string best = terminal.move_to_column ? vt::csi_count(column, 'G')  // CHA
                                               : cursor_position(column, row);
    if (from == 0) {
        return best;
    }
    if (from > column) {
        // Up to three BS are shorter than a CUB with its count; at four, ESC [ 4 D is just as
        // long.
        const auto back = static_cast<std::size_t>(from - column);
        std::string relative =
            back < 4 ? std::string(back, '\b') : vt::csi_count(from - column, 'D');
        return relative.size() < best.size() ? relative : best;
    }
    std::string forward = vt::csi_count(column - from, 'C');
    // On a tie the absolute move wins, as it does not depend on from being right.
    return forward.size() < best.size() ? forward : best;
}

}  // namespace console
