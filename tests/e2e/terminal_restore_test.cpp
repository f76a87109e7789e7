// SPDX-License-Identifier: MIT
// However the program ends, the terminal is handed back as it was found:
// the same line settings, the main screen, a visible cursor.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

void expect_terminal_given_back(const PtySession& s) {
    EXPECT_TRUE(same_termios(s.termios_before(), s.termios_now()))
        << "before: " << describe(s.termios_before()) << "\nafter:  " << describe(s.termios_now());
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
}

TEST(TerminalRestore, AfterAnOrdinaryEnd) {
    auto s = start_run(kPopsim, "zero.txt", "x");
    ASSERT_TRUE(shows_text(*s, utf8(sim::texts::kFrameHeadingStart)));
    // A key before the run's one key test would pause it instead.
    ASSERT_TRUE(comes_to_rest(*s));
    s->type("k");
    ASSERT_TRUE(shows_text(*s, utf8(sim::texts::kReasonExtinction)));
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
    expect_terminal_given_back(*s);
}

// A parameter file whose first value is malformed.
LaunchOptions with_malformed_file() {
    LaunchOptions options;
    options.files.emplace_back("bad.txt", "12x\n");
    return options;
}

// Named at the prompt, the malformed file ends the program with error 106 and
// the terminal given back.
testing::AssertionResult ends_with_error_106(PtySession& s) {
    if (auto shown = shows_text(s, utf8(sim::texts::kFileNamePrompt)); !shown) {
        return shown;
    }
    s.type("bad.txt\r");
    const auto status = s.wait_exit();
    if (!status || status->code != 106) {
        return testing::AssertionFailure() << "did not end with status 106:\n" << s.dump();
    }
    expect_terminal_given_back(s);
    return testing::AssertionSuccess();
}

// With standard output on the terminal too, the report is written once the
// terminal is back on its main screen, so it stays there to be read.
TEST(TerminalRestore, AfterARuntimeErrorTheReportStaysOnTheMainScreen) {
    PtySession s(kPopsim, with_malformed_file());
    ASSERT_TRUE(ends_with_error_106(s));
    EXPECT_EQ(s.row(1).rfind("Runtime error 106 at $", 0), 0u) << s.dump();
    EXPECT_EQ(s.row(2).rfind("  $", 0), 0u) << s.dump();
}

// A report that cannot be written (standard output on a full device) is
// said to be lost on standard error; the exit status still names the error.
TEST(TerminalRestore, AReportThatCannotBeWrittenIsSaidToBeLost) {
    LaunchOptions options = with_malformed_file();
    options.stdout_device = "/dev/full";
    PtySession s(kPopsim, options);
    ASSERT_TRUE(ends_with_error_106(s));
    EXPECT_TRUE(shows_text(s, "the runtime-error report could not be written"));
}

struct SignalCase {
    const char* name;
    int signal;
    bool while_reading_a_line;  // in the terminal's line mode rather than raw
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalRestoreOnSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalRestoreOnSignal, EndsAndGivesTheTerminalBack) {
    if (windows_programs()) {
        GTEST_SKIP() << "a Windows program knows no signals: Ctrl+C is a console event";
    }
    std::unique_ptr<PtySession> s;
    if (GetParam().while_reading_a_line) {
        s = std::make_unique<PtySession>(kPopsim);
        ASSERT_TRUE(shows_text(*s, utf8(sim::texts::kFileNamePrompt)));
        s->type("CON\r");
        ASSERT_TRUE(shows_text(*s, utf8(sim::texts::kPopulationPrompt)));
        ASSERT_TRUE(s->wait_for_canonical(true));
    } else {
        s = start_run(kPopsimFrame, "frame120.txt", "x");
        ASSERT_TRUE(s->wait_for([&] { return shown_generation(*s).value_or(0) >= 3; }));
    }
    s->send_signal(GetParam().signal);
    auto status = s->wait_exit();
    ASSERT_TRUE(status) << "still running after the signal";
    // Ended by the signal itself, or by an exit that says so.
    EXPECT_TRUE((!status->exited && status->signal == GetParam().signal) ||
                (status->exited && status->code == 128 + GetParam().signal))
        << "exited=" << status->exited << " code=" << status->code << " signal=" << status->signal;
    expect_terminal_given_back(*s);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalRestoreOnSignal,
                         testing::Values(SignalCase{"SigintDuringTheRun", SIGINT, false},
                                         SignalCase{"SigtermDuringTheRun", SIGTERM, false},
                                         SignalCase{"SigintWhileReadingALine", SIGINT, true},
                                         SignalCase{"SigtermWhileReadingALine", SIGTERM, true},
                                         SignalCase{"SigpipeDuringTheRun", SIGPIPE, false},
                                         SignalCase{"RealTimeSignalWhileReadingALine", SIGRTMAX,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
