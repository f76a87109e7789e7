// SPDX-License-Identifier: MIT
// The runs of cells in which the screen model differs from what a console
// shows, for a console written cell by cell with their attributes (the
// Windows console) rather than through a stream of bytes.
#pragma once

#include <span>
#include <vector>

#include "console/screen_model.h"

namespace console {

// Columns first..last (1-based, inclusive) of one row.
struct CellRun {
    int row = 0;
    int first = 0;
    int last = 0;
    bool operator==(const CellRun&) const = default;
};

// Each write to the console costs a call, so two runs of a row with fewer
// than this many unchanged cells between them are written as one.
inline constexpr int kJoinedGap = 4;

// The runs of `model` that differ from `shown` (the model's size, row by
// row, as the console shows it), from the top row down and left to right.
std::vector<CellRun> changed_runs(const ScreenModel& model, std::span<const Cell> shown,
                                  int joined_gap = kJoinedGap);

}  // namespace console
