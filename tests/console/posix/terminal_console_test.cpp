// SPDX-License-Identifier: MIT
// The terminal console driven on a pseudo-terminal: the test types on the
// master side as a user would, and reads what the console draws into a
// terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/posix/terminal.h"
#include "console/posix/terminal_console.h"
#include "tests/support/termios_compare.h"
#include "tests/support/user_pty.h"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr int kRows = 25;

using testing_support::same_termios;
using testing_support::UserPty;

std::unique_ptr<TerminalConsole> open_on(UserPty& pty) {
    std::string error;
    auto console = open_terminal_console_on(pty.slave(), false, TerminalEncoding::utf8(), error);
    EXPECT_NE(console, nullptr) << error;
    return console;
}

class TerminalConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pty.start_reading();
        console = open_on(pty);
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override { console.reset(); }

    UserPty pty;
    std::unique_ptr<TerminalConsole> console;
};

TEST_F(TerminalConsoleTest, EntersRawModeKeepingSignalKeys) {
    const termios raw = pty.settings();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST_F(TerminalConsoleTest, ArrowGivesZeroThenItsCodeWithTheCodeWaitingBetween) {
    EXPECT_FALSE(console->key_waiting());
    pty.type_and_settle("\x1b[A");
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), 0);
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), 72);
    EXPECT_FALSE(console->key_waiting());
}

TEST_F(TerminalConsoleTest, LoneEscIsWaitingAndGives27AfterTheTimeout) {
    pty.type_and_settle("\x1b");
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), kEsc);
    EXPECT_FALSE(console->key_waiting());
    // Esc Esc: two keys.
    pty.type_and_settle("\x1b\x1b");
    EXPECT_EQ(console->read_key(), kEsc);
    EXPECT_EQ(console->read_key(), kEsc);
}

TEST_F(TerminalConsoleTest, UnknownSequencesAreNoKeys) {
    pty.type_and_settle("\x1b[I\x1b[?1;2c");
    EXPECT_FALSE(console->key_waiting());
    pty.type_and_settle("\x1b[99~z");
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), 'z');
}

TEST_F(TerminalConsoleTest, Utf8CharacterIsOneKeyInCodePage852) {
    pty.type_and_settle("\xc5\x91");  // o with double acute
    EXPECT_EQ(console->read_key(), 0x8B);
    EXPECT_FALSE(console->key_waiting());
}

// Keys typed while the program sleeps between frames, each chunk in a write
// of its own, 60 ms apart: what a terminal sends for one key comes in one
// write, two keys pressed one after the other come apart.
struct TimingCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<int> codes;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class KeysTypedDuringASleep : public TerminalConsoleTest,
                              public ::testing::WithParamInterface<TimingCase> {};

TEST_P(KeysTypedDuringASleep, DecodeAsSentTogetherOrApart) {
    const TimingCase& c = GetParam();
    std::thread typist([&] {
        for (const std::string& chunk : c.chunks) {
            std::this_thread::sleep_for(60ms);
            pty.type(chunk);
        }
    });
    console->sleep_ms(static_cast<std::uint16_t>(60 * c.chunks.size() + 100));
    typist.join();
    for (const int code : c.codes) {
        // Fewer keys than expected must fail, not wait for one that never comes.
        ASSERT_TRUE(console->key_waiting()) << "no key left for " << code;
        EXPECT_EQ(console->read_key(), code);
    }
    EXPECT_FALSE(console->key_waiting());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysTypedDuringASleep,
    ::testing::Values(TimingCase{"AltQInOneWrite", {"\x1bq"}, {0, 16}},
                      TimingCase{"EscThenQApart", {"\x1b", "q"}, {kEsc, 'q'}},
                      TimingCase{"EscEscQInOneWrite", {"\x1b\x1bq"}, {kEsc, kEsc, 'q'}},
                      TimingCase{"EscEscEnterApart", {"\x1b", "\x1b", "\r"}, {kEsc, kEsc, 13}},
                      TimingCase{"EscAfterOtherKeysInOneWrite", {"a\x1bx"}, {'a', kEsc, 'x'}},
                      // The bytes of one key come within the timeout of each
                      // other; a key split for longer is taken apart.
                      TimingCase{
                          "SequenceSplitLongerThanTheTimeout", {"\x1b", "[A"}, {kEsc, '[', 'A'}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST(TerminalConsoleTypeAhead, KeysTypedAheadArriveInOrderAcrossModeSwitches) {
    UserPty pty;
    pty.start_reading();
    // Typed while the terminal is still in its own line mode.
    pty.type_and_settle("a");
    auto console = open_on(pty);
    ASSERT_NE(console, nullptr);
    pty.type_and_settle(
        "\x1b[B"
        "12\r"
        "b"
        "\x1b[D");
    EXPECT_EQ(console->read_key(), 'a');
    EXPECT_EQ(console->read_key(), 0);
    EXPECT_EQ(console->read_key(), 80);
    std::string line;
    ASSERT_TRUE(console->read_cooked(line));
    EXPECT_EQ(line, "12\n");
    EXPECT_EQ(console->read_key(), 'b');
    EXPECT_EQ(console->read_key(), 0);
    EXPECT_EQ(console->read_key(), 75);

    // Typed during a line read through the terminal: what follows the line
    // stays for the keys.
    auto reading = std::async(std::launch::async, [&] {
        std::string text;
        EXPECT_TRUE(console->read_cooked(text));
        return text;
    });
    ASSERT_TRUE(pty.wait_for_canonical(true));
    pty.type("7\rq");
    EXPECT_EQ(reading.get(), "7\n");
    EXPECT_EQ(console->read_key(), 'q');
}

// Line input: chunks typed with a pause between them (so that an Esc at the
// end of a chunk counts as the Esc key).
struct LineCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string result;  // the bytes read_line() returns
    std::string shown;   // the row as the terminal shows it afterwards (UTF-8)
    int next_row = 2;    // where the CR LF of Enter leads
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineInput : public TerminalConsoleTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineInput, EditsAndEchoesTheLine) {
    const LineCase& c = GetParam();
    console->write("Name:");
    auto reading = std::async(std::launch::async, [&] { return console->read_line(); });
    for (const std::string& chunk : c.chunks) {
        pty.type(chunk);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(reading.get(), c.result);
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(1, "Name:" + c.shown)) << pty.row(1);
    // Enter echoed CR LF: the cursor stands at the start of the next row.
    console->write("x");
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(c.next_row, "x")) << pty.row(c.next_row);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineInput,
    ::testing::Values(
        LineCase{"Plain", {"data.txt\r"}, "data.txt", "data.txt"},
        LineCase{"CtrlJEndsItToo", {"data.txt\n"}, "data.txt", "data.txt"},
        LineCase{"BackspaceErasesTheLastCharacter",
                 {"abx\x7f"
                  "c\r"},
                 "abc",
                 "abc"},
        LineCase{"CtrlHAlsoErases",
                 {"abx\b"
                  "c\r"},
                 "abc",
                 "abc"},
        LineCase{"BackspaceOnAnEmptyLine",
                 {"\x7f\x7f"
                  "a\r"},
                 "a",
                 "a"},
        LineCase{"EscErasesTheLine", {"wrong\x1b", "ok\r"}, "ok", "ok"},
        LineCase{"EscSentApartFromTheNextKeysErases", {"wrong", "\x1b", "ok\r"}, "ok", "ok"},
        // Alt+letter has no character: the line stays as it is.
        LineCase{"AltLetterIsIgnored", {"name", "\x1bx", ".txt\r"}, "name.txt", "name.txt"},
        LineCase{"KeysWithoutCharacterIgnored", {"a\x1b[Db\x1bOP\r"}, "ab", "ab"},
        LineCase{"Utf8NameKeepsItsBytes", {"\xc5\x91r.txt\r"}, "\xc5\x91r.txt", "\xc5\x91r.txt"},
        LineCase{
            "CharacterOutsideCodePage852", {"\xe2\x82\xac.txt\r"}, "\xe2\x82\xac.txt", "?.txt"},
        LineCase{"At most 254 characters",
                 {std::string(300, 'n') + "\r"},
                 std::string(254, 'n'),
                 std::string(75, 'n'),
                 5}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });

TEST_F(TerminalConsoleTest, LongLineWrapsAndBackspaceErasesAcrossTheWrap) {
    console->write("Name:");
    auto reading = std::async(std::launch::async, [&] { return console->read_line(); });
    pty.type(std::string(76, 'w'));  // 75 on the first row, one on the next
    pty.type(
        "\x7f\x7f"
        "e\r");
    EXPECT_EQ(reading.get(), std::string(74, 'w') + "e");
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(1, "Name:" + std::string(74, 'w') + "e")) << pty.row(1);
    EXPECT_EQ(pty.row(2), "");
}

// A line read through the terminal's own editing, typed while it reads
// (`ahead` false) or before (`ahead` true: the console already holds it).
// Typed ahead, it must come out as the terminal itself would have edited it,
// by the special characters of the terminal's settings (`adjust` changes
// them before the console takes the terminal over).
struct CookedCase {
    const char* name;
    bool ahead;
    std::string typed;
    std::string result;
    std::string shown;
    void (*adjust)(termios&) = nullptr;
};

void PrintTo(const CookedCase& c, std::ostream* os) {
    *os << c.name;
}

class CookedRead : public TerminalConsoleTest, public ::testing::WithParamInterface<CookedCase> {};

TEST_P(CookedRead, ReturnsTheEditedLineAndTheScreenShowsIt) {
    const CookedCase& c = GetParam();
    if (c.adjust != nullptr) {
        console.reset();
        termios settings = pty.settings();
        c.adjust(settings);
        ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &settings), 0);
        console = open_on(pty);
        ASSERT_NE(console, nullptr);
    }
    console->write("Value:");
    if (c.ahead) {
        pty.type_and_settle(c.typed);
        ASSERT_TRUE(console->key_waiting());  // the console has taken the bytes
    }
    auto reading = std::async(std::launch::async, [&] {
        std::string text;
        EXPECT_TRUE(console->read_cooked(text));
        return text;
    });
    if (!c.ahead) {
        ASSERT_TRUE(pty.wait_for_canonical(true));
        pty.type(c.typed);
    }
    if (reading.wait_for(3s) != std::future_status::ready) {
        ADD_FAILURE() << "the line never ended";
        pty.type("\r");  // so that the read comes back
    }
    EXPECT_EQ(reading.get(), c.result);
    EXPECT_EQ(pty.settings().c_lflag & ICANON, 0u);  // raw again
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(1, "Value:" + c.shown)) << pty.row(1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CookedRead,
    ::testing::Values(
        CookedCase{"Line", false, "42 x\r", "42 x\n", "42 x"},
        CookedCase{"TerminalErases", false,
                   "ab\x7f"
                   "c\r",
                   "ac\n", "ac"},
        CookedCase{"EndOfInput", false, "\x04", "", ""},
        CookedCase{"PartialLineAtCtrlD", false, "12\x04", "12", "12"},
        CookedCase{"TabAndControlCharacterEcho", false, "a\tb\x01\r", "a\tb\x01\n", "a b^A"},
        CookedCase{"TypedAheadTabAndControlCharacter", true, "a\tb\x01\r", "a\tb\x01\n", "a b^A"},
        CookedCase{"TypedAheadLine", true, "42 x\r", "42 x\n", "42 x"},
        CookedCase{"TypedAheadErases", true,
                   "ab\x7f"
                   "c\r",
                   "ac\n", "ac"},
        CookedCase{"TypedAheadEndOfInput", true, "\x04", "", ""},
        CookedCase{"TypedAheadAccented", true, "\xc3\xa1\r", "\xc3\xa1\n", "\xc3\xa1"},
        CookedCase{"WordErase", false,
                   "abc\x17"
                   "120\r",
                   "120\n", "120"},
        CookedCase{"TypedAheadWordErase", true,
                   "abc\x17"
                   "120\r",
                   "120\n", "120"},
        CookedCase{"TypedAheadWordEraseKeepsTheWordsBefore", true,
                   "12 ab\x17"
                   "3\r",
                   "12 3\n", "12 3"},
        CookedCase{"LiteralNext", false,
                   "1\x16\x7f"
                   "2\r",
                   "1\x7f"
                   "2\n",
                   "1^?2"},
        CookedCase{"TypedAheadLiteralNext", true,
                   "1\x16\x7f"
                   "2\r",
                   "1\x7f"
                   "2\n",
                   "1^?2"},
        CookedCase{"TypedAheadReprint", true,
                   "12\x12"
                   "3\r",
                   "123\n", "123"},
        CookedCase{"TypedAheadEraseOfTheSettings", true, "12#3\r", "13\n", "13",
                   [](termios& t) { t.c_cc[VERASE] = '#'; }},
        CookedCase{"TypedAheadKillOfTheSettings", true, "ab@12\r", "12\n", "12",
                   [](termios& t) { t.c_cc[VKILL] = '@'; }},
        CookedCase{"TypedAheadEndOfLineOfTheSettings", true, "12;", "12;", "12;",
                   [](termios& t) { t.c_cc[VEOL] = ';'; }},
        CookedCase{"TypedAheadWithoutExtendedEditing", true,
                   "ab\x17"
                   "c\r",
                   "ab\x17"
                   "c\n",
                   "ab^Wc", [](termios& t) { t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN); }}),
    [](const ::testing::TestParamInfo<CookedCase>& info) { return std::string(info.param.name); });

TEST_F(TerminalConsoleTest, TypedAheadStartJoinsTheLineTypedAfterIt) {
    pty.type_and_settle("4");
    ASSERT_TRUE(console->key_waiting());
    auto reading = std::async(std::launch::async, [&] {
        std::string text;
        EXPECT_TRUE(console->read_cooked(text));
        return text;
    });
    ASSERT_TRUE(pty.wait_for_canonical(true));
    pty.type("2\r");
    EXPECT_EQ(reading.get(), "42\n");
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(1, "42"));
}

TEST_F(TerminalConsoleTest, ScreenAgreesWithTheModelAfterAnEchoThatScrolled) {
    console->write("top");
    console->move_cursor(1, kRows);
    console->write("Value:");
    auto reading = std::async(std::launch::async, [&] {
        std::string text;
        EXPECT_TRUE(console->read_cooked(text));
        return text;
    });
    ASSERT_TRUE(pty.wait_for_canonical(true));
    pty.type("7\r");
    EXPECT_EQ(reading.get(), "7\n");
    console->write("next");
    console->sleep_ms(0);
    EXPECT_TRUE(pty.wait_for_row(kRows, "next")) << pty.row(kRows);
    EXPECT_EQ(pty.row(kRows - 1), "Value:7");
    EXPECT_EQ(pty.row(1), "");  // "top" scrolled away
}

TEST_F(TerminalConsoleTest, DrawsOnlyWhatChangedAndNotAtEveryPoll) {
    console->write("frame");
    console->sleep_ms(0);
    ASSERT_TRUE(pty.wait_for_row(1, "frame"));
    const std::size_t before = pty.transcript().size();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(console->key_waiting());
        console->sleep_ms(1);
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(pty.transcript().size(), before);
}

TEST_F(TerminalConsoleTest, ChangedWindowIsRepaintedWhole) {
    console->write("frame");
    console->sleep_ms(0);
    ASSERT_TRUE(pty.wait_for_row(1, "frame"));
    const std::size_t before = pty.transcript().size();
    // The terminal may have dropped or moved rows: only a full repaint
    // brings it back to the model.
    raise(SIGWINCH);
    console->sleep_ms(1);
    std::this_thread::sleep_for(50ms);
    const std::string after = pty.transcript().substr(before);
    EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(after.find("frame"), std::string::npos);
}

TEST_F(TerminalConsoleTest, HangUpFailsTheCookedReadAndEndsKeyWaitsWithEsc) {
    auto reading = std::async(std::launch::async, [&] {
        std::string text;
        return console->read_cooked(text);
    });
    ASSERT_TRUE(pty.wait_for_canonical(true));
    pty.hang_up();
    EXPECT_FALSE(reading.get());
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), kEsc);
    EXPECT_EQ(console->read_line(), "");
}

TEST(TerminalConsoleRestore, SettingsAfterTheConsoleEqualThoseBefore) {
    UserPty pty;
    pty.start_reading();
    {
        auto console = open_on(pty);
        ASSERT_NE(console, nullptr);
        console->write("hello");
        pty.type_and_settle("x");
        EXPECT_EQ(console->read_key(), 'x');
        auto reading = std::async(std::launch::async, [&] {
            std::string text;
            EXPECT_TRUE(console->read_cooked(text));
            return text;
        });
        ASSERT_TRUE(pty.wait_for_canonical(true));
        pty.type("1\r");
        EXPECT_EQ(reading.get(), "1\n");
    }
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    // The user's screen is back, cursor shown, autowrap on.
    const std::string leave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
    EXPECT_TRUE(pty.wait_for([&](const std::string& out) { return out.ends_with(leave); }));
}

// A terminal whose description has no alternate screen and no switch of the
// cursor is sent neither, and the program's screen is erased when it gives
// the terminal back, so that the shell's prompt comes on a clean one.
TEST(TerminalConsoleRestore, WithoutAnAlternateScreenTheScreenIsErasedAtTheEnd) {
    UserPty pty;
    pty.start_reading();
    TerminalCapabilities has;
    has.alternate_screen = false;
    has.cursor_visibility = false;
    {
        std::string error;
        auto console =
            open_terminal_console_on(pty.slave(), false, TerminalEncoding::utf8(), error, has);
        ASSERT_NE(console, nullptr) << error;
        console->write("hello");
        console->sleep_ms(0);
        ASSERT_TRUE(pty.wait_for_row(1, "hello"));
    }
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    const std::string leave = "\x1b[0m\x1b[?7h\x1b[2J\x1b[H";
    EXPECT_TRUE(pty.wait_for([&](const std::string& out) { return out.ends_with(leave); }));
    const std::string out = pty.transcript();
    EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(pty.row(1), "");
}

// Every signal whose default action ends the program gives the terminal back
// first, then ends it; one ignored at start stays ignored.
struct SignalCase {
    const char* name;
    int signal;
    bool ignored_at_start = false;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackThenTakesItsCourse) {
    const SignalCase& c = GetParam();
    UserPty pty;  // no reader thread: the child is forked from a single thread
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (c.ignored_at_start) {
            signal(c.signal, SIG_IGN);
        }
        std::string error;
        auto console =
            open_terminal_console_on(pty.slave(), false, TerminalEncoding::utf8(), error);
        if (console == nullptr) {
            _exit(2);
        }
        console->write("running");
        console->sleep_ms(0);
        if (raise(c.signal) != 0) {
            _exit(4);  // this machine cannot raise it at all
        }
        console.reset();
        _exit(3);  // reached only when the signal was ignored
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 4) {
        // An emulator keeps the highest real-time signals for itself.
        GTEST_SKIP() << "signal " << c.signal << " cannot be raised on this machine";
    }
    if (c.ignored_at_start) {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 3);
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    pty.start_reading();
    EXPECT_TRUE(pty.wait_for([](const std::string& out) {
        return out.find("running") != std::string::npos && out.ends_with("\x1b[?1049l");
    }));
}

std::vector<SignalCase> ending_signals() {
    std::vector<SignalCase> cases = {
        {"Terminate", SIGTERM},
        {"BrokenPipe", SIGPIPE},
        {"InputReady", SIGIO},
        {"PowerFailure", SIGPWR},
        {"FirstRealTime", SIGRTMIN},
        {"RealTimeBetween", SIGRTMIN + 3},
        {"LastRealTime", SIGRTMAX},
        {"User2", SIGUSR2},
        {"HangUpIgnoredAtStart", SIGHUP, true},
        {"RealTimeIgnoredAtStart", SIGRTMIN + 1, true},
    };
#ifdef SIGSTKFLT
    cases.push_back({"StackFault", SIGSTKFLT});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(ending_signals()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

// Reads one byte from `fd`, waiting at most three seconds; 0 when none came.
char read_byte(int fd) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, 3000) != 1 || read(fd, &byte, 1) != 1) {
        return 0;
    }
    return byte;
}

// Ctrl-Z under job control: a session leader plays the shell, the console
// runs in a child in its own foreground process group.
TEST(TerminalConsoleRestore, CtrlZGivesTheTerminalBackAndTheResumeRepaints) {
    UserPty pty;
    int report[2];  // shell to test: 'S' when the program stopped
    int resume[2];  // test to shell: continue the program
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(resume), 0);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        setsid();
        ioctl(pty.slave(), TIOCSCTTY, 0);
        const pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);
            for (int i = 0; i < 2000 && tcgetpgrp(pty.slave()) != getpgrp(); ++i) {
                usleep(1000);
            }
            std::string error;
            auto console =
                open_terminal_console_on(pty.slave(), false, TerminalEncoding::utf8(), error);
            if (console == nullptr) {
                _exit(2);
            }
            console->write("hello");
            const int key = console->read_key();
            console.reset();
            _exit(key);
        }
        setpgid(program, program);
        tcsetpgrp(pty.slave(), program);
        int status = 0;
        waitpid(program, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            [[maybe_unused]] const ssize_t sent = ::write(report[1], "S", 1);
            if (read_byte(resume[0]) == 0) {
                kill(program, SIGKILL);
            }
            kill(program, SIGCONT);
            waitpid(program, &status, 0);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 200);
    }
    pty.start_reading();
    ASSERT_TRUE(pty.wait_for_row(1, "hello"));
    ASSERT_TRUE(pty.wait_for_canonical(false));
    pty.type("\x1a");
    EXPECT_EQ(read_byte(report[0]), 'S');
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    EXPECT_TRUE(pty.wait_for([](const std::string& out) { return out.ends_with("\x1b[?1049l"); }));
    const std::size_t stopped_at = pty.transcript().size();

    ASSERT_EQ(::write(resume[1], "c", 1), 1);
    EXPECT_TRUE(pty.wait_for_canonical(false));
    EXPECT_TRUE(pty.wait_for([&](const std::string& out) {
        return out.find("hello", stopped_at) != std::string::npos;
    }));
    EXPECT_EQ(pty.row(1), "hello");
    pty.type("q");
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'q');
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    for (const int fd : {report[0], report[1], resume[0], resume[1]}) {
        close(fd);
    }
}

TEST(TerminalConsoleRestore, ReportsNoTerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string error;
    EXPECT_EQ(open_terminal_console_on(fds[0], false, TerminalEncoding::utf8(), error), nullptr);
    EXPECT_FALSE(error.empty());
    close(fds[0]);
    close(fds[1]);
}

// The descriptors open now, among the first few hundred.
std::vector<int> open_descriptors() {
    std::vector<int> open;
    for (int fd = 0; fd < 256; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) {
            open.push_back(fd);
        }
    }
    return open;
}

// What the terminal opens for itself (the pipe its signal handlers wake a
// wait with) is neither handed on to a program started from this one nor
// blocks a handler that writes to it.
TEST(TerminalConsoleRestore, WhatItOpensIsNotInheritedAndNeverBlocks) {
    UserPty pty;
    pty.start_reading();
    const std::vector<int> before = open_descriptors();
    std::string error;
    const std::unique_ptr<Terminal> terminal = Terminal::attach(pty.slave(), false, error);
    ASSERT_NE(terminal, nullptr) << error;
    int opened = 0;
    for (const int fd : open_descriptors()) {
        if (std::find(before.begin(), before.end(), fd) != before.end()) {
            continue;
        }
        ++opened;
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << fd;
        EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << fd;
    }
    EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace console
