// SPDX-License-Identifier: MIT
// The terminal's system calls failing under the console: each failure either
// recovers (a retry, a repaint) or ends with an error that names the call (a
// TerminalError, which the program entry reports); none spins or leaves a
// garbled screen behind.
#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "console/posix/terminal.h"
#include "console/posix/terminal_console.h"
#include "tests/console/posix/failing_calls.h"
#include "tests/support/termios_compare.h"
#include "tests/support/user_pty.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using failing_calls::Call;
using failing_calls::kEveryTime;
using testing_support::same_termios;
using testing_support::UserPty;

std::unique_ptr<TerminalConsole> open_on(UserPty& pty, std::string& error) {
    return open_terminal_console_on(pty.slave(), false, TerminalEncoding::utf8(), error);
}

// A console opened on a pty whose output is read, ready to have its calls
// fail; the failures end with the test.
class OpenConsole {
  public:
    OpenConsole() {
        pty.start_reading();
        std::string error;
        console = open_on(pty, error);
        if (console == nullptr) {
            throw std::runtime_error("the console did not open: " + error);
        }
    }

    UserPty pty;
    std::unique_ptr<TerminalConsole> console;
    const failing_calls::Scope failures;
};

TEST(TerminalFailure, RawModeThatCannotBeSetLeavesTheTerminalAsItWas) {
    UserPty pty;
    pty.start_reading();
    const failing_calls::Scope failures;
    failing_calls::fail(Call::kTcsetattr, pty.slave(), EIO);
    std::string error;
    EXPECT_EQ(open_on(pty, error), nullptr);
    EXPECT_NE(error.find("raw mode"), std::string::npos) << error;
    EXPECT_TRUE(same_termios(pty.settings(), pty.before()));
    EXPECT_EQ(pty.transcript(), "") << "nothing is drawn";
    // Nothing is left taken over: the next try succeeds.
    auto console = open_on(pty, error);
    EXPECT_NE(console, nullptr) << error;
}

TEST(TerminalFailure, AModeThatCannotBeSetIsNotTakenForSet) {
    UserPty pty;
    pty.start_reading();
    std::string error;
    std::unique_ptr<Terminal> terminal = Terminal::attach(pty.slave(), false, error);
    ASSERT_NE(terminal, nullptr) << error;
    const failing_calls::Scope failures;
    failing_calls::fail(Call::kTcsetattr, pty.slave(), EIO);
    EXPECT_FALSE(terminal->set_mode(Terminal::Mode::kCooked));
    EXPECT_EQ(terminal->mode(), Terminal::Mode::kRaw);
    EXPECT_EQ(pty.settings().c_lflag & ICANON, 0u);
    EXPECT_TRUE(terminal->set_mode(Terminal::Mode::kCooked));
    EXPECT_EQ(terminal->mode(), Terminal::Mode::kCooked);
}

TEST(TerminalFailure, ALineModeThatCannotBeSetEndsTheCookedReadWithAnError) {
    OpenConsole open;
    failing_calls::fail(Call::kTcsetattr, open.pty.slave(), EIO);
    std::string line;
    EXPECT_THROW(open.console->read_cooked(line), std::runtime_error);
    EXPECT_EQ(open.pty.settings().c_lflag & ICANON, 0u) << "raw mode stays";
}

// A wait (poll or select) that keeps failing: the wait ends with an error at once instead of
// spinning. One that fails a few times with EINTR or EAGAIN recovers.
struct PollCase {
    const char* name;
    int error;
    int times;
    bool recovers;
};

void PrintTo(const PollCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(FailingPoll, EndsTheWaitOrRecovers) {
    const PollCase& c = GetParam();
    OpenConsole open;
    open.pty.type_and_settle("k");
    failing_calls::fail(Call::kWait, open.pty.slave(), c.error, c.times);
    auto reading = std::async(std::launch::async, [&] { return open.console->read_key(); });
    if (reading.wait_for(3s) != std::future_status::ready) {
        failing_calls::clear();
        ADD_FAILURE() << "the wait kept trying";
        open.pty.type("k");
    }
    if (c.recovers) {
        EXPECT_EQ(reading.get(), 'k');
    } else {
        EXPECT_THROW(reading.get(), std::runtime_error);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailingPoll,
                         ::testing::Values(PollCase{"InvalidForEver", EINVAL, kEveryTime, false},
                                           PollCase{"NoMemoryForEver", ENOMEM, kEveryTime, false},
                                           PollCase{"InterruptedThrice", EINTR, 3, true},
                                           PollCase{"ShortOfMemoryThrice", EAGAIN, 3, true}),
                         [](const ::testing::TestParamInfo<PollCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TerminalFailure, APollThatKeepsFailingEndsASleepAndAKeyTest) {
    OpenConsole open;
    failing_calls::fail(Call::kWait, open.pty.slave(), EINVAL, kEveryTime);
    EXPECT_THROW(open.console->sleep_ms(50), std::runtime_error);
    EXPECT_THROW(open.console->key_waiting(), std::runtime_error);
}

// A write that fails: the frame it carried is sent again, whole, at the next
// flush (EIO), or at once when the terminal only asked to wait (EAGAIN,
// EINTR).
struct WriteCase {
    const char* name;
    int error;
    int flushes_until_shown;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FailingWrite, IsRepairedByTheNextFlushAtTheLatest) {
    const WriteCase& c = GetParam();
    OpenConsole open;
    TerminalConsole& console = *open.console;
    console.write("before");
    console.sleep_ms(0);
    ASSERT_TRUE(open.pty.wait_for_row(1, "before"));
    console.clear_screen();
    console.write("frame");
    failing_calls::fail(Call::kWrite, open.pty.slave(), c.error);
    for (int i = 0; i < c.flushes_until_shown; ++i) {
        console.sleep_ms(0);
    }
    EXPECT_TRUE(open.pty.wait_for_row(1, "frame")) << open.pty.row(1);
}

INSTANTIATE_TEST_SUITE_P(Table, FailingWrite,
                         ::testing::Values(WriteCase{"Lost", EIO, 2},
                                           WriteCase{"WouldBlock", EAGAIN, 1},
                                           WriteCase{"Interrupted", EINTR, 1}),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace console
