// SPDX-License-Identifier: MIT
// The terminal's line editing done again for keys typed ahead of a line:
// each special character as the settings name it, and the line as the
// terminal would have handed it over.
#include "console/vt/typed_ahead_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace console {
namespace {

// The special characters most terminals start with.
LineControls usual() {
    // The two end-of-line characters are not set here, so they keep the defaults of LineControls,
    // and a case that needs one sets it in its adjust step.
    LineControls c;
    c.erase = 0x7F;
    c.kill = 0x15;          // Ctrl-U
    c.word_erase = 0x17;    // Ctrl-W
    c.reprint = 0x12;       // Ctrl-R
    c.literal_next = 0x16;  // Ctrl-V
    c.end_of_input = 0x04;  // Ctrl-D
    c.stop_output = 0x13;   // Ctrl-S
    c.start_output = 0x11;  // Ctrl-Q
    // With this on, one erase takes a whole character: of "\xc3\xa1" both bytes go. With it off
    // only the last byte goes, and "\xc3" stays in the line.
    c.utf8 = true;
    return c;
}

// One row of the table. The first five members have no default, while adjust may be left out.
struct Case {
    const char* name;
    std::string typed;
    std::string line;
    // False when the typed bytes run out before anything ends the line; line then holds what the
    // editing has left so far, as "12" for "12".
    bool complete;
    // Bytes taken from the front of typed, counting those that leave nothing in the line, such as
    // erased characters and the controls themselves. "12\n34\n" gives 3, so "34\n" is left for the
    // next line.
    std::size_t used;
    // A plain function pointer, so the lambdas in the table must capture nothing. Null leaves the
    // usual characters as they are.
    void (*adjust)(LineControls&) = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failure then shows the name and not a dump of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class EditTypedAhead : public ::testing::TestWithParam<Case> {};

TEST_P(EditTypedAhead, GivesTheLineTheTerminalWouldHave) {
    const Case& c = GetParam();
    // Made afresh for each case, so what one adjust changes cannot reach the next.
    LineControls controls = usual();
    if (c.adjust != nullptr) {
        c.adjust(controls);
    }
    const TypedAheadLine got = edit_typed_ahead(c.typed, controls);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.complete, c.complete);
    EXPECT_EQ(got.used, c.used);
}

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\x7f2" would be read as one number too large for a char. Word erase first drops blanks
// at the end, then one word: "12 ab  " becomes "12 ", keeping the blank before the word.
INSTANTIATE_TEST_SUITE_P(
    Table, EditTypedAhead,
    ::testing::Values(
        Case{"LineEndsAtLfAndLeavesTheRest", "12\n34\n", "12\n", true, 3},
        Case{"CrEndsItAsLf", "12\r34", "12\n", true, 3}, Case{"NoLineEndYet", "12", "12", false, 2},
        Case{"Erase",
             "13\x7f"
             "2\r",
             "12\n", true, 5},
        Case{"EraseOnAnEmptyLine",
             "\x7f\x7f"
             "1\n",
             "1\n", true, 4},
        Case{"EraseTakesAWholeUtf8Character",
             "\xc3\xa1\x7f"
             "a\n",
             "a\n", true, 5},
        Case{"EraseTakesOneByteWithoutUtf8", "\xc3\xa1\x7f\n", "\xc3\n", true, 4,
             [](LineControls& c) { c.utf8 = false; }},
        Case{"EraseAsTheSettingsNameIt", "12#3\x7f\n", "13\x7f\n", true, 6,
             [](LineControls& c) { c.erase = '#'; }},
        Case{"Kill",
             "abc\x15"
             "12\n",
             "12\n", true, 7},
        Case{"WordErase",
             "abc\x17"
             "120\r",
             "120\n", true, 8},
        Case{"WordEraseKeepsTheWordsBefore",
             "12 ab\x17"
             "3\n",
             "12 3\n", true, 8},
        Case{"WordEraseTakesTheBlanksAfterTheWord", "12 ab  \x17\n", "12 \n", true, 9},
        Case{"WordEraseStopsAtPunctuation", "a.b\x17\n", "a.\n", true, 5},
        Case{"WordEraseTakesAnAccentedWord", "x \xc3\xa9t\xc3\xa9\x17\n", "x \n", true, 9},
        Case{"WordEraseSwitchedOff", "ab\x17\n", "ab\x17\n", true, 4,
             [](LineControls& c) { c.word_erase = -1; }},
        Case{"ReprintChangesNothing",
             "12\x12"
             "3\n",
             "123\n", true, 5},
        Case{"LiteralNextTakesAnEraseAsItIs",
             "1\x16\x7f"
             "2\n",
             "1\x7f"
             "2\n",
             true, 5},
        Case{"LiteralNextTakesACrWithoutEndingTheLine", "1\x16\r2\n", "1\r2\n", true, 5},
        Case{"LiteralNextAtTheEndIsDropped", "1\x16", "1", false, 2},
        Case{"EndOfInputAtTheStart",
             "\x04"
             "12\n",
             "", true, 1},
        Case{"EndOfInputEndsThePartialLine",
             "12\x04"
             "3\n",
             "12", true, 3},
        Case{"EndOfLineCharactersStayInTheLine", "1;2|3\n", "1;", true, 2,
             [](LineControls& c) {
                 // Unlike CR, which becomes LF, this character ends the line as itself: "1;2|3\n"
                 // gives "1;" with 2 bytes used, and the '|' is not reached.
                 c.end_of_line = ';';
                 c.end_of_line_2 = '|';
             }},
        Case{"SecondEndOfLine", "2|3\n", "2|", true, 2,
             [](LineControls& c) { c.end_of_line_2 = '|'; }},
        Case{"FlowControlIsNoPartOfTheLine",
             "1\x13"
             "2\x11\n",
             "12\n", true, 5},
        Case{"WithoutFlowControlTheyAreCharacters", "1\x13\n", "1\x13\n", true, 3,
             [](LineControls& c) {
                 // -1 switches a special character off. The 0x13 then stays in the line as an
                 // ordinary byte, so all 3 bytes typed come back.
                 c.stop_output = -1;
                 c.start_output = -1;
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
