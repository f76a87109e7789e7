// SPDX-License-Identifier: MIT
// The capabilities read from the system's terminfo database for terminal
// types it ships, as their descriptions have them.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>

#include "console/posix/terminal_description.h"

namespace {

using console::TerminalCapabilities;
using T = TerminalCapabilities;

TerminalCapabilities without(std::initializer_list<bool TerminalCapabilities::*> missing) {
    TerminalCapabilities out;
    for (const auto control : missing) {
        out.*control = false;
    }
    return out;
}

struct Described {
    const char* term;
    TerminalCapabilities has;
};

void PrintTo(const Described& c, std::ostream* os) {
    *os << c.term;
}

class TerminalDescription : public ::testing::TestWithParam<Described> {};

TEST_P(TerminalDescription, GivesTheControlsItsEntryHas) {
    const TerminalCapabilities got = console::described_capabilities(GetParam().term, -1);
    const TerminalCapabilities& want = GetParam().has;
    EXPECT_EQ(got.insert_columns, want.insert_columns);
    EXPECT_EQ(got.insert_one_column, want.insert_one_column);
    EXPECT_EQ(got.delete_columns, want.delete_columns);
    EXPECT_EQ(got.delete_one_column, want.delete_one_column);
    EXPECT_EQ(got.move_to_column, want.move_to_column);
    EXPECT_EQ(got.move_to_row, want.move_to_row);
    EXPECT_EQ(got.erase_line, want.erase_line);
    EXPECT_EQ(got.alternate_screen, want.alternate_screen);
    EXPECT_EQ(got.cursor_visibility, want.cursor_visibility);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TerminalDescription,
    ::testing::Values(
        // The terminals in use today have every one: their bytes stay as
        // they were before descriptions were read. xterm's entry does more
        // on the way into the alternate screen, and shows the cursor with
        // more than the switch the program sends.
        Described{"xterm-256color", console::kEveryCapability},
        Described{"screen", console::kEveryCapability},
        Described{"tmux-256color", console::kEveryCapability},
        Described{"rxvt-unicode", console::kEveryCapability},
        // Its EL comes with a delay for the terminal of old, which no
        // terminal of today needs.
        Described{"vt100", without({&T::insert_columns, &T::insert_one_column, &T::delete_columns,
                                    &T::delete_one_column, &T::move_to_column, &T::move_to_row,
                                    &T::alternate_screen, &T::cursor_visibility})},
        // DCH of one column only.
        Described{"vt102", without({&T::insert_columns, &T::insert_one_column, &T::delete_columns,
                                    &T::move_to_column, &T::move_to_row, &T::alternate_screen,
                                    &T::cursor_visibility})},
        Described{"vt220", without({&T::move_to_column, &T::move_to_row, &T::alternate_screen})},
        Described{"linux", without({&T::alternate_screen})},
        Described{"ansi", without({&T::alternate_screen, &T::cursor_visibility})},
        // A type the database does not know, and one with no cursor
        // addressing: most likely a wrong TERM on a terminal of today.
        Described{"no-such-terminal-type", console::kEveryCapability},
        Described{"dumb", console::kEveryCapability}),
    [](const ::testing::TestParamInfo<Described>& info) {
        std::string name;
        for (const char c : std::string(info.param.term)) {
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

}  // namespace
