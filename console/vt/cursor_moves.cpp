#include "console/vt/cursor_moves.h"

namespace console {

namespace {

// CSI with a count that the control takes as 1 when it is left out.
std::string csi_count(int n, char final) {
    std::string out = "\x1b[";
    if (n != 1) {
        out += std::to_string(n);
    }
    out += final;
    return out;
}

}  // namespace

std::string cursor_position(int column, int row) {
    if (row == 1 && column == 1) {
        return "\x1b[H";
    }
    if (column == 1) {
        return "\x1b[" + std::to_string(row) + "H";
    }
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

Landings landings(CursorPlace from, int row, bool line_feed_keeps_column) {
    Landings out;
    const auto push = [&out](Landing landing) { out.ways[out.count++] = std::move(landing); };
    if (from.row == row) {
        push({"", from.column});
        push({"\r", 1});
        return out;
    }
    push({csi_count(row, 'd'), from.column});  // VPA
    if (from.row == 0) {
        return out;
    }
    if (row < from.row) {
        push({csi_count(from.row - row, 'A'), from.column});  // CUU
        return out;
    }
    const int down = row - from.row;
    push({csi_count(down, 'B'), from.column});  // CUD
    // A CUP takes 10 bytes at most: more LFs than that are never shorter.
    if (down < 10) {
        push({std::string(static_cast<std::size_t>(down), '\n'),
              line_feed_keeps_column ? from.column : 0});
        std::string back_and_down(static_cast<std::size_t>(down) + 1, '\n');
        back_and_down.front() = '\r';
        push({std::move(back_and_down), 1});
    }
    return out;
}

std::string along_row(int from, int column) {
    if (from == column) {
        return {};
    }
    if (column == 1) {
        return "\r";
    }
    std::string best = csi_count(column, 'G');  // CHA
    if (from == 0) {
        return best;
    }
    if (from > column) {
        const auto back = static_cast<std::size_t>(from - column);
        std::string relative = back < 4 ? std::string(back, '\b') : csi_count(from - column, 'D');
        return relative.size() < best.size() ? relative : best;
    }
    std::string forward = csi_count(column - from, 'C');
    return forward.size() < best.size() ? forward : best;
}

}  // namespace console
