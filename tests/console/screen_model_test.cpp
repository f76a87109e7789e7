// SPDX-License-Identifier: MIT
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/trimmed.h"

namespace {

using console::ScreenModel;

// Drives a ScreenModel, an in-memory grid of character cells, through writes, echoes, cursor moves
// and attribute changes, and then reads back its rows, cursor, cells and scroll count. Positions
// are 1-based, with the column before the row. Text cases carry their operations as a callable and
// share one test body, while cursor bounds and attribute bits have smaller tables of their own.
// The plain tests at the end read single cells, because row text shows neither attributes nor,
// once trimmed, trailing blanks. Every test builds a fresh model, so no state passes between
// cases.
std::string trimmed(const ScreenModel& model, int row) {
    return testing_support::trimmed(model.row_text(row));
}

// A run of operations and the screen it must leave: every row (trailing
// blanks removed) and the cursor.
struct TextCase {
    // Becomes part of the generated test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int columns;
    int rows;
    std::function<void(ScreenModel&)> operations;
    // One entry per row from the top. Blank rows must be listed as empty strings, since the number
    // of entries has to equal rows.
    std::vector<std::string> screen;
    // Can be one more than columns: a row of 5 filled by "abcde" leaves the cursor at 6 until
    // something moves it.
    int cursor_column;
    int cursor_row;
    // Cases that leave this out still assert that nothing scrolled.
    unsigned scrolls = 0;
};

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, LeavesTheScreenAndCursor) {
    const TextCase& c = GetParam();
    ScreenModel model(c.columns, c.rows);
    c.operations(model);
    // An assertion that stops the test, because the loop below indexes screen by row and would
    // read past the end of a shorter list.
    ASSERT_EQ(static_cast<int>(c.screen.size()), c.rows);
    for (int row = 1; row <= c.rows; ++row) {
        EXPECT_EQ(trimmed(model, row), c.screen[static_cast<std::size_t>(row - 1)])
            << "row " << row;
    }
    EXPECT_EQ(model.cursor_column(), c.cursor_column);
    EXPECT_EQ(model.cursor_row(), c.cursor_row);
    EXPECT_EQ(model.scroll_count(), c.scrolls);
}

// A literal passed here ends at its first NUL. Text that contains one needs a string_view with an
// explicit length.
void write(ScreenModel& m, std::string_view text) {
    m.write(text);
}

// CR only resets the column and LF only moves down, scrolling when already on the last row. In
// ManyLineFeedsScrollOffEverything the "3" leaves the cursor at column 2 of row 3, so each of the
// four line feeds scrolls once and the column stays 2. A full row does not wrap in write(): the
// cursor waits past the edge, further characters are dropped, and CR LF then moves down one row
// only. Backspace from there counts as from the last column, so "abcde\bX" puts X in column 4.
INSTANTIATE_TEST_SUITE_P(
    Writes, Text,
    ::testing::Values(
        TextCase{
            "CrLf", 5, 3, [](ScreenModel& m) { write(m, "ab\r\ncd"); }, {"ab", "cd", ""}, 3, 2},
        TextCase{"CrAloneOverwrites",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "abc\rX"); },
                 {"Xbc", "", ""},
                 2,
                 1},
        TextCase{"LfAloneKeepsTheColumn",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "ab\ncd"); },
                 {"ab", "  cd", ""},
                 5,
                 2},
        TextCase{"LastRowScrollsUp",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "1\r\n2\r\n3\r\n4"); },
                 {"2", "3", "4"},
                 2,
                 3,
                 1},
        TextCase{"ManyLineFeedsScrollOffEverything",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "1\r\n2\r\n3\n\n\n\n"); },
                 {"", "", ""},
                 2,
                 3,
                 4},
        TextCase{"FullRowThenCrLfHasNoEmptyRow",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "abcde\r\nf"); },
                 {"abcde", "f", ""},
                 2,
                 2},
        TextCase{"FullRowLeavesCursorPastTheEdge",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "abcde"); },
                 {"abcde", "", ""},
                 6,
                 1},
        TextCase{"BeyondTheEdgeIsDropped",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "abcdefgh\r\nx"); },
                 {"abcde", "x", ""},
                 2,
                 2},
        TextCase{"FullLastRowThenCrLfScrollsOnce",
                 3,
                 2,
                 [](ScreenModel& m) { write(m, "abc\r\ndef\r\ng"); },
                 {"def", "g"},
                 2,
                 2,
                 1},
        TextCase{"BackspaceStepsBack",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "ab\bX"); },
                 {"aX", "", ""},
                 3,
                 1},
        TextCase{"BackspaceStopsAtColumnOne",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "\b\bX"); },
                 {"X", "", ""},
                 2,
                 1},
        TextCase{"BackspaceFromPastTheEdge",
                 5,
                 3,
                 [](ScreenModel& m) { write(m, "abcde\bX"); },
                 {"abcXe", "", ""},
                 5,
                 1},
        TextCase{"OtherControlCodesAreIgnored",
                 5,
                 3,
                 [](ScreenModel& m) {
                     // The length 6 keeps the final NUL, which would otherwise end the text. The
                     // literal is split because "\x1bc" would be read as one hex escape. Three of
                     // the six bytes are letters, so the cursor ends at column 4.
                     write(m, std::string_view("a\ab\x1b"
                                               "c\0",
                                               6));
                 },
                 {"abc", "", ""},
                 4,
                 1},
        TextCase{"ClearHomesTheCursor",
                 5,
                 3,
                 [](ScreenModel& m) {
                     // Leaves the cursor at column 3 of row 2, so the expected 1, 1 can only come
                     // from the clear.
                     write(m, "ab\r\ncd");
                     m.clear_screen();
                 },
                 {"", "", ""},
                 1,
                 1},
        TextCase{"EchoWrapsToTheNextRow",
                 5,
                 3,
                 [](ScreenModel& m) { m.echo("abcdefg"); },
                 {"abcde", "fg", ""},
                 3,
                 2},
        TextCase{"EchoWrapsAndScrollsAtTheBottom",
                 5,
                 2,
                 [](ScreenModel& m) {
                     // Starting on the last of two rows, "abcde" fills it and "f" needs a new one,
                     // so the screen scrolls once and "fg" lands on row 2. Unlike write(), echo()
                     // wraps instead of dropping what passes the edge.
                     m.move_cursor(1, 2);
                     m.echo("abcdefg");
                 },
                 {"abcde", "fg"},
                 3,
                 2,
                 1},
        TextCase{"EchoOfCrLfAfterAFullRowHasNoEmptyRow",
                 5,
                 3,
                 [](ScreenModel& m) { m.echo("abcde\r\nx"); },
                 {"abcde", "x", ""},
                 2,
                 2}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

struct MoveCase {
    int column;
    int row;
    // False means that neither coordinate may change.
    bool moves;
};

class MoveCursor : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCursor, MovesOnlyWhenBothAreInsideTheWindow) {
    const MoveCase& c = GetParam();
    ScreenModel model(80, 25);
    // A start that differs from the initial 1, 1 and shares no coordinate with the cases, so a
    // refused move can be told from one that is clamped, sent home or applied in part.
    model.move_cursor(5, 6);
    model.move_cursor(c.column, c.row);
    EXPECT_EQ(model.cursor_column(), c.moves ? c.column : 5);
    EXPECT_EQ(model.cursor_row(), c.moves ? c.row : 6);
}

// The four corners are accepted. The refused cases include ones with a single bad coordinate: for
// 81, 25 the cursor must stay at 5, 6 and not take the valid row 25.
INSTANTIATE_TEST_SUITE_P(Bounds, MoveCursor,
                         ::testing::Values(MoveCase{1, 1, true}, MoveCase{80, 25, true},
                                           MoveCase{80, 1, true}, MoveCase{1, 25, true},
                                           MoveCase{0, 3, false}, MoveCase{3, 0, false},
                                           MoveCase{81, 3, false}, MoveCase{3, 26, false},
                                           MoveCase{81, 26, false}, MoveCase{0, 0, false},
                                           MoveCase{255, 255, false}, MoveCase{81, 25, false},
                                           MoveCase{80, 26, false}));

// Both results are reached from initial directly, not one after the other.
struct AttributeCase {
    console::Attribute initial;
    console::Attribute bright;
    console::Attribute normal;
};

class Attributes : public ::testing::TestWithParam<AttributeCase> {};

// Two models are used because set_bright() on a shared one would change the bits that set_normal()
// starts from.
TEST_P(Attributes, BrightSetsBitThreeAndNormalClearsItAndBitSeven) {
    const AttributeCase& c = GetParam();
    ScreenModel bright(10, 2, c.initial);
    bright.set_bright();
    EXPECT_EQ(bright.attribute(), c.bright);
    ScreenModel normal(10, 2, c.initial);
    normal.set_normal();
    EXPECT_EQ(normal.attribute(), c.normal);
}

// Bright is the value OR 0x08 and normal is the value AND 0x77. From 0x9F, bright changes nothing
// and normal gives 0x17; from 0xF0 they give 0xF8 and 0x70. The other bits must survive both
// calls.
INSTANTIATE_TEST_SUITE_P(
    Bits, Attributes,
    ::testing::Values(AttributeCase{0x07, 0x0F, 0x07}, AttributeCase{0x0F, 0x0F, 0x07},
                      AttributeCase{0x1E, 0x1E, 0x16}, AttributeCase{0x9F, 0x9F, 0x17},
                      AttributeCase{0xF0, 0xF8, 0x70}, AttributeCase{0x00, 0x08, 0x00}));

// A change of attribute affects later writes only: "a" keeps 0x07 after set_bright(), and the
// untouched fourth cell still has the initial 0x07.
TEST(ScreenModel, CellsTakeTheAttributeCurrentWhenWritten) {
    ScreenModel model(10, 3);
    model.write("a");
    model.set_bright();
    model.write("b");
    model.set_normal();
    model.write("c");
    EXPECT_EQ(model.cell(1, 1), (console::Cell{'a', 0x07}));
    EXPECT_EQ(model.cell(2, 1), (console::Cell{'b', 0x0F}));
    EXPECT_EQ(model.cell(3, 1), (console::Cell{'c', 0x07}));
    EXPECT_EQ(model.cell(4, 1), (console::Cell{' ', 0x07}));
}

// The cells are first filled under 0x07, so finding 0x0F everywhere shows that the clear rewrites
// attributes as well as characters.
TEST(ScreenModel, ClearFillsWithBlanksInTheCurrentAttribute) {
    ScreenModel model(4, 2);
    model.write("abcd\r\nefgh");
    model.set_bright();
    model.clear_screen();
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 4; ++column) {
            EXPECT_EQ(model.cell(column, row), (console::Cell{' ', 0x0F}));
        }
    }
    EXPECT_EQ(model.cursor_column(), 1);
    EXPECT_EQ(model.cursor_row(), 1);
}

// The first CR LF only moves to row 2. The second finds the cursor on the last row and scrolls, so
// "def" moves up with its own attribute and the new row takes 0x0F, the attribute current at that
// moment.
TEST(ScreenModel, ScrolledInRowIsBlankInTheCurrentAttribute) {
    ScreenModel model(3, 2);
    model.write("abc\r\n");
    model.set_bright();
    model.write("def\r\n");
    EXPECT_EQ(model.row_text(1), "def");
    EXPECT_EQ(model.cell(1, 1), (console::Cell{'d', 0x0F}));
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(model.cell(column, 2), (console::Cell{' ', 0x0F}));
    }
    EXPECT_EQ(model.scroll_count(), 1u);
}

// Calls row_text() directly, since trimming would hide the padding: four bytes are written to six
// columns, so two blanks follow the "x". Bytes above 0x7F must come back unchanged.
TEST(ScreenModel, RowTextKeepsTrailingBlanksAndHighBytes) {
    ScreenModel model(6, 1);
    model.write("\xA0\xB1 x");
    EXPECT_EQ(model.row_text(1), "\xA0\xB1 x  ");
}

}  // namespace
