// SPDX-License-Identifier: MIT
// What only a Windows program does on its console: Ctrl+C is a console
// event that gives the console back before the program ends, keys typed
// ahead of the keyboard's prompts go to the console's own line editing, and
// the device name CON opens the keyboard by any spelling. Built into the
// harness of a build for Windows alone.
#include <gtest/gtest.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using namespace sim::texts;

// The status Windows gives a program that Ctrl+C ended, as wine hands it to
// this system: its low byte.
constexpr int kEndedByControlC = 0xC000013A & 0xFF;

// Ends with Ctrl+C's status, with the terminal's settings as they were and
// the user's screen back (empty, as it was at start here), not the program's.
testing::AssertionResult ends_on_control_c(PtySession& s) {
    s.type("\x03");
    const auto status = s.wait_exit();
    if (!status || !status->exited || status->code != kEndedByControlC) {
        return testing::AssertionFailure()
               << "not ended by Ctrl+C: exited=" << (status ? status->exited : false)
               << " code=" << (status ? status->code : -1) << "\n"
               << s.dump();
    }
    if (!same_termios(s.termios_before(), s.termios_now())) {
        return testing::AssertionFailure() << "before: " << describe(s.termios_before())
                                           << "\nafter:  " << describe(s.termios_now());
    }
    for (const std::string& row : s.screen()) {
        if (!row.empty()) {
            return testing::AssertionFailure() << "the program's screen stayed:\n" << s.dump();
        }
    }
    return testing::AssertionSuccess();
}

TEST(WindowsConsole, ControlCDuringTheRunGivesTheConsoleBack) {
    auto s = start_run(kPopsimFrame, "frame120.txt", "x");
    ASSERT_TRUE(reaches_generation(*s, 3));
    EXPECT_TRUE(ends_on_control_c(*s));
}

TEST(WindowsConsole, ControlCWhileTheConsoleReadsALineGivesTheConsoleBack) {
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    s.type("CON\r");
    ASSERT_TRUE(shows_text(s, text(kPopulationPrompt)));
    s.type("12");
    ASSERT_TRUE(shows_text(s, text(kPopulationPrompt) + "12"));
    EXPECT_TRUE(ends_on_control_c(s));
}

// Pasted at the file-name prompt: an empty name, then values for the
// keyboard, the first of them corrected with Backspace. The keys taken in
// with the name go back to the console, whose line editing makes the lines.
TEST(WindowsConsole, KeysTypedAheadOfTheKeyboardsPromptsAreItsLines) {
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    s.type(
        "\r31\x7f"
        "0\r3\r0.5\r0.5\r0\r0\r");
    ReferenceRun ref(thirty_dying_out(), Build::kSimulator);
    ref.run_to_end();
    ASSERT_TRUE(shows(s, ref.frame(ref.generation()), milliseconds(5000)));
    ASSERT_TRUE(comes_to_rest(s));  // the last frame waits for a key
    s.type("k");
    ASSERT_TRUE(shows(s, end_screen(kReasonExtinction)));
    s.type("k");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
}

// con names the keyboard device too, but it is not exactly CON: the values
// typed there are echoed by the console and then by the program, as values
// from a file are, and the program waits for a key before the first frame.
TEST(WindowsConsole, TheDeviceConByAnotherSpellingIsTheKeyboardWithEcho) {
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    s.type("con\r");
    ASSERT_TRUE(shows_text(s, text(kPopulationPrompt)));
    s.type("30\r");
    ScreenWriter w = parameter_screen_start("con");
    w.line_break();
    w.write(text(kPopulationPrompt) + "30");
    w.line_break();
    w.write("30");
    w.line_break();
    w.line_break();
    w.write(text(kGroupsPrompt));
    ASSERT_TRUE(shows(s, w.rows()));
    s.type("2\r0.5\r0\r");
    ASSERT_TRUE(shows_text(s, text(kBirthRatesPrompt)));
    ASSERT_TRUE(comes_to_rest(s));
    EXPECT_EQ(shown_generation(s), std::nullopt) << "no key wait before the first frame";
    s.type("x");
    Parameters p;
    p.population = 30;
    p.groups = 2;
    p.death = {0, 0.5, 1};
    p.birth = {0, 0, 0};
    ReferenceRun ref(p, Build::kSimulator);
    ASSERT_TRUE(settled_frame(s, ref).has_value());
}

// The back end's own tests put keys into the console's input as Windows
// reports them and read the screen buffer back: they need a console, so
// they run here, with their report in a file.
TEST(WindowsConsole, TheBackEndsOwnTestsPassOnAConsole) {
    const std::string program = POPSIM_CONSOLE_TESTS;
    if (program.empty()) {
        GTEST_SKIP() << "this build has no console tests of its target";
    }
    LaunchOptions options;
    options.stdout_to_file = true;
    PtySession s(program, options);
    const auto status = s.wait_exit(milliseconds(50000));
    ASSERT_TRUE(status) << "still running:\n" << s.stdout_text();
    EXPECT_TRUE(status->exited && status->code == 0) << s.stdout_text();
}

}  // namespace
}  // namespace e2e
