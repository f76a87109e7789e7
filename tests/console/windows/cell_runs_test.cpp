// SPDX-License-Identifier: MIT
#include "console/windows/cell_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace console {
namespace {

// One row of the table: what is drawn over the starting screen, and the runs that must come out of
// it.
struct RunsCase {
    const char* name;
    std::function<void(ScreenModel&)> draw;
    // Each run is the row, the first column and the last column, counted from 1 with both ends
    // included, so {1, 3, 3} is one cell. The order matters, as the vectors are compared element
    // by element.
    std::vector<CellRun> runs;
};

// Without this GoogleTest would print the raw bytes of the case, as it cannot show the
// std::function inside it.
void PrintTo(const RunsCase& c, std::ostream* os) {
    *os << c.name;
}

// The name given to each case becomes part of the test's name, so it must be unique and made of
// letters and digits.
class ChangedRuns : public ::testing::TestWithParam<RunsCase> {};

// A 20x3 screen that shows "abcdefghij" on its first row; the case draws on
// the model of that screen.
TEST_P(ChangedRuns, AreThoseTheModelDiffersIn) {
    ScreenModel model(20, 3);
    model.write("abcdefghij");
    std::vector<Cell> shown;
    // The copy goes row by row with columns innermost, so the cell at column c of row r is at
    // index (r - 1) * 20 + c - 1, 60 cells in all.
    for (int row = 1; row <= model.rows(); ++row) {
        for (int column = 1; column <= model.columns(); ++column) {
            shown.push_back(model.cell(column, row));
        }
    }
    // Drawing comes after the copy, so the model and shown differ just by what the case did.
    GetParam().draw(model);
    // The 4 is the number of unchanged cells that keeps two changes in separate runs; with fewer
    // between them they become one run that covers the gap.
    EXPECT_EQ(changed_runs(model, shown, 4), GetParam().runs);
}

// The cleared screen gives columns 1 to 10 of row 1 alone, because the other cells were blank
// before and stay equal.
INSTANTIATE_TEST_SUITE_P(Table, ChangedRuns,
                         ::testing::Values(RunsCase{"NothingDrawn", [](ScreenModel&) {}, {}},
                                           RunsCase{"TheSameTextAgain",
                                                    [](ScreenModel& m) {
                                                        // Cells written again with the same content do not
                                                        // count as changed: the cells are compared, not the
                                                        // writes.
                                                        m.move_cursor(1, 1);
                                                        m.write("abcd");
                                                    },
                                                    {}},
                                           RunsCase{"OneCell",
                                                    [](ScreenModel& m) {
                                                        m.move_cursor(3, 1);
                                                        m.write("X");
                                                    },
                                                    {{1, 3, 3}}},
                                           RunsCase{"OnlyTheAttribute",
                                                    [](ScreenModel& m) {
                                                        m.move_cursor(2, 1);
                                                        // The letter stays 'b', so the attribute alone makes
                                                        // this cell differ.
                                                        m.set_bright();
                                                        m.write("b");
                                                    },
                                                    {{1, 2, 2}}},
                                           RunsCase{"ThreeUnchangedCellsBetweenJoin",
                                                    [](ScreenModel& m) {
                                                        m.move_cursor(1, 1);
                                                        m.write("X");
                                                        // Columns 2 to 4 lie between the changes, three
                                                        // cells and under the limit of 4, so the run goes
                                                        // from 1 to 5.
                                                        m.move_cursor(5, 1);
                                                        m.write("Y");
                                                    },
                                                    {{1, 1, 5}}},
                                           RunsCase{"FourUnchangedCellsBetweenStayApart",
                                                    [](ScreenModel& m) {
                                                        m.move_cursor(1, 1);
                                                        m.write("X");
                                                        // Columns 2 to 5 lie between, four cells, which
                                                        // reaches the limit and gives two runs.
                                                        m.move_cursor(6, 1);
                                                        m.write("Y");
                                                    },
                                                    {{1, 1, 1}, {1, 6, 6}}},
                                           RunsCase{"RowsApart",
                                                    [](ScreenModel& m) {
                                                        // The last cell of row 2 and the first of row 3 are
                                                        // neighbours in shown, at indexes 39 and 40, yet a
                                                        // run must not go past the end of its row.
                                                        m.move_cursor(20, 2);
                                                        m.write("X");
                                                        m.move_cursor(1, 3);
                                                        m.write("Y");
                                                    },
                                                    {{2, 20, 20}, {3, 1, 1}}},
                                           RunsCase{"AClearedScreen",
                                                    [](ScreenModel& m) { m.clear_screen(); },
                                                    {{1, 1, 10}}}),
                         [](const ::testing::TestParamInfo<RunsCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace console
