// SPDX-License-Identifier: MIT
// The bytes that switch the terminal's modes: on a terminal with every
// control they are the ones the program has always sent; a control the
// terminal lacks is left out, and without an alternate screen the program's
// screen is erased on the way out instead.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/vt/mode_switches.h"

namespace {

using console::TerminalCapabilities;

struct Switches {
    const char* name;
    bool alternate_screen;
    bool cursor_visibility;
    const char* enter_raw;
    const char* enter_cooked;
    const char* leave;
    const char* to_cooked;
};

void PrintTo(const Switches& c, std::ostream* os) {
    *os << c.name;
}

class ModeSwitches : public ::testing::TestWithParam<Switches> {};

TEST_P(ModeSwitches, SendOnlyTheControlsTheTerminalHas) {
    const Switches& c = GetParam();
    TerminalCapabilities has;
    has.alternate_screen = c.alternate_screen;
    has.cursor_visibility = c.cursor_visibility;
    const console::vt::ModeSwitches got = console::vt::mode_switches(has);
    EXPECT_EQ(got.enter_raw, c.enter_raw);
    EXPECT_EQ(got.enter_cooked, c.enter_cooked);
    EXPECT_EQ(got.leave, c.leave);
    EXPECT_EQ(got.to_cooked, c.to_cooked);
    EXPECT_EQ(got.to_raw, "\x1b[?7l");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ModeSwitches,
    ::testing::Values(Switches{"Every", true, true, "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[20l",
                               "\x1b[?1049h\x1b[?7h\x1b[?25h",
                               "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l", "\x1b[?7h\x1b[?25h"},
                      Switches{"NoAlternateScreen", false, true, "\x1b[?7l\x1b[?25l\x1b[20l",
                               "\x1b[?7h\x1b[?25h", "\x1b[0m\x1b[?7h\x1b[?25h\x1b[2J\x1b[H",
                               "\x1b[?7h\x1b[?25h"},
                      Switches{"NoCursorSwitch", true, false, "\x1b[?1049h\x1b[?7l\x1b[20l",
                               "\x1b[?1049h\x1b[?7h", "\x1b[0m\x1b[?7h\x1b[?1049l", "\x1b[?7h"}),
    [](const ::testing::TestParamInfo<Switches>& info) { return std::string(info.param.name); });

}  // namespace
