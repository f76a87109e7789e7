// SPDX-License-Identifier: MIT
#include "console/windows/cell_runs.h"

#include <cassert>

namespace console {

// Scans the model against the shown cells and gathers differing columns into runs, stretching the
// latest run over short gaps.
std::vector<CellRun> changed_runs(const ScreenModel& model, std::span<const Cell> shown,
                                  int joined_gap) {
    const int columns = model.columns();
    assert(shown.size() == static_cast<std::size_t>(columns) * model.rows());
    std::vector<CellRun> runs;
    for (int row = 1; row <= model.rows(); ++row) {
        const Cell* shown_row = shown.data() + static_cast<std::size_t>(row - 1) * columns;
        // Reset for each row, so a run never extends into the next one.
        bool open = false;
        for (int column = 1; column <= columns; ++column) {
            if (model.cell(column, row) == shown_row[column - 1]) {
                continue;
            }
            // With a gap limit of 4 and a run ending at column 5, column 9 (3 unchanged between)
            // joins it, while column 10 (4 between) starts another.
            if (open && column - runs.back().last - 1 < joined_gap) {
                runs.back().last = column;
            } else {
                runs.push_back(CellRun{row, column, column});
                open = true;
            }
        }
    }
    return runs;
}

}  // namespace console
