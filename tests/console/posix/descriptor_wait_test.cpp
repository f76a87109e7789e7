// SPDX-License-Identifier: MIT
// Both ways of waiting on descriptors, poll() and select(), find the same:
// whichever one the build chooses for the terminal, the console sees input,
// room to write, the end of input, a signal and a bad descriptor alike.
#include "console/posix/descriptor_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ostream>
#include <span>
#include <string>
#include <thread>

#include "tests/support/user_pty.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using testing_support::UserPty;

struct WayToWait {
    const char* name;
    int (*wait)(std::span<Watch>, int);
};

void PrintTo(const WayToWait& way, std::ostream* os) {
    *os << way.name;
}

// A pipe whose ends are closed with the test.
class Pipe {
  public:
    Pipe() {
        if (pipe(ends_) != 0) {
            ADD_FAILURE() << "no pipe: " << errno;
        }
    }
    ~Pipe() {
        close_reading();
        close_writing();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int reading() const { return ends_[0]; }
    int writing() const { return ends_[1]; }
    void put(char byte) { ASSERT_EQ(write(writing(), &byte, 1), 1); }
    // Writes until the pipe takes no more.
    void fill() {
        ASSERT_EQ(fcntl(writing(), F_SETFL, fcntl(writing(), F_GETFL) | O_NONBLOCK), 0);
        const std::string chunk(4096, 'x');
        while (write(writing(), chunk.data(), chunk.size()) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
    }
    void close_reading() { close_end(ends_[0]); }
    void close_writing() { close_end(ends_[1]); }

  private:
    static void close_end(int& end) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
    int ends_[2] = {-1, -1};
};

Watch input(int fd) {
    return Watch{fd, Watch::For::kInput};
}

Watch output(int fd) {
    return Watch{fd, Watch::For::kOutput};
}

class DescriptorWait : public ::testing::TestWithParam<WayToWait> {
  protected:
    int wait(std::span<Watch> watches, int timeout_ms) {
        return GetParam().wait(watches, timeout_ms);
    }
};

TEST_P(DescriptorWait, FindsInputOnlyWhereThereIsSome) {
    Pipe full;
    Pipe empty;
    full.put('k');
    Watch watches[] = {input(empty.reading()), input(full.reading())};
    EXPECT_EQ(wait(watches, -1), 1);
    EXPECT_FALSE(watches[0].ready);
    EXPECT_TRUE(watches[1].ready);
    EXPECT_FALSE(watches[1].failed);
}

TEST_P(DescriptorWait, EndsWithNothingFoundWhenTheTimeIsUp) {
    Pipe empty;
    for (const int timeout_ms : {0, 20}) {
        Watch watch = input(empty.reading());
        watch.ready = true;  // left over from an earlier wait
        EXPECT_EQ(wait(std::span(&watch, 1), timeout_ms), 0) << timeout_ms;
        EXPECT_FALSE(watch.ready) << timeout_ms;
    }
}

TEST_P(DescriptorWait, TheEndOfInputIsReady) {
    Pipe ended;
    ended.close_writing();
    Watch watch = input(ended.reading());
    EXPECT_EQ(wait(std::span(&watch, 1), -1), 1);
    EXPECT_TRUE(watch.ready);
}

TEST_P(DescriptorWait, FindsRoomToWriteOnlyWhereThereIsSome) {
    Pipe roomy;
    Pipe full;
    full.fill();
    Watch watches[] = {output(full.writing()), output(roomy.writing())};
    EXPECT_EQ(wait(watches, 0), 1);
    EXPECT_FALSE(watches[0].ready);
    EXPECT_TRUE(watches[1].ready);
}

TEST_P(DescriptorWait, AWriteWithNoReaderLeftIsReady) {
    // The write fails at once (EPIPE), so waiting for room must not block.
    Pipe unread;
    unread.close_reading();
    Watch watch = output(unread.writing());
    EXPECT_EQ(wait(std::span(&watch, 1), -1), 1);
    EXPECT_TRUE(watch.ready);
}

// The reason there are two ways: the terminal must be waited on like a pipe.
TEST_P(DescriptorWait, FindsKeysTypedOnATerminal) {
    UserPty pty;
    Watch watch = input(pty.slave());
    EXPECT_EQ(wait(std::span(&watch, 1), 0), 0) << "nothing typed yet";
    pty.type("k\r");  // a whole line, as the terminal is in its line mode
    EXPECT_EQ(wait(std::span(&watch, 1), 3000), 1);
    EXPECT_TRUE(watch.ready);
    Watch room = output(pty.slave());
    EXPECT_EQ(wait(std::span(&room, 1), 0), 1);
    EXPECT_TRUE(room.ready);
}

TEST_P(DescriptorWait, ATerminalThatHungUpIsReady) {
    UserPty pty;
    pty.hang_up();
    Watch watch = input(pty.slave());
    EXPECT_EQ(wait(std::span(&watch, 1), 3000), 1);
    EXPECT_TRUE(watch.ready);
}

TEST_P(DescriptorWait, ADescriptorThatIsNotOpenFailsTheWait) {
    Pipe full;
    full.put('k');
    int closed;
    {
        Pipe gone;
        closed = gone.reading();
    }
    Watch watches[] = {input(full.reading()), input(closed)};
    errno = 0;
    EXPECT_EQ(wait(watches, 0), -1);
    EXPECT_EQ(errno, EBADF);
}

volatile sig_atomic_t g_signals = 0;

void count_signal(int) {
    g_signals = g_signals + 1;
}

TEST_P(DescriptorWait, ASignalEndsAWaitForEver) {
    struct sigaction counting {};
    counting.sa_handler = count_signal;
    sigemptyset(&counting.sa_mask);  // no SA_RESTART, as the console's own handlers
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &counting, &before), 0);
    Pipe empty;
    const pthread_t waiting = pthread_self();
    std::atomic<bool> done{false};
    // Sent until the wait ends: one sent before the wait began is not lost
    // on it, but it would not end it either.
    std::thread signaller([&] {
        while (!done) {
            pthread_kill(waiting, SIGUSR1);
            std::this_thread::sleep_for(10ms);
        }
    });
    Watch watch = input(empty.reading());
    errno = 0;
    const int count = wait(std::span(&watch, 1), -1);
    const int error = errno;
    done = true;
    signaller.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_GT(g_signals, 0);
}

// select() cannot take such a descriptor at all; the wait still finds input
// on it.
TEST_P(DescriptorWait, FindsInputOnADescriptorBeyondWhatSelectTakes) {
    constexpr int kHigh = FD_SETSIZE + 8;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit raised = before;
    if (raised.rlim_cur <= static_cast<rlim_t>(kHigh)) {
        raised.rlim_cur = kHigh + 1;
        if ((raised.rlim_max != RLIM_INFINITY && raised.rlim_max < raised.rlim_cur) ||
            setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            GTEST_SKIP() << "this process may not open descriptor " << kHigh;
        }
    }
    Pipe empty;
    Pipe full;
    full.put('k');
    ASSERT_EQ(dup2(full.reading(), kHigh), kHigh);
    Watch watches[] = {input(empty.reading()), input(kHigh)};
    const int count = wait(watches, 3000);
    close(kHigh);
    setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(watches[0].ready);
    EXPECT_TRUE(watches[1].ready);
}

INSTANTIATE_TEST_SUITE_P(BothWays, DescriptorWait,
                         ::testing::Values(WayToWait{"Poll", wait_by_poll},
                                           WayToWait{"Select", wait_by_select}),
                         [](const ::testing::TestParamInfo<WayToWait>& info) {
                             return std::string(info.param.name);
                         });

// The build's choice is one of the two, and errors name the call it uses.
TEST(DescriptorWaitChoice, TheConsoleWaitsWithOneOfTheTwo) {
    const std::string call = wait_call();
    EXPECT_TRUE(call == "poll" || call == "select") << call;
    Pipe full;
    full.put('k');
    Watch watch = input(full.reading());
    EXPECT_EQ(wait_for(std::span(&watch, 1), 0), 1);
    EXPECT_TRUE(watch.ready);
}

}  // namespace
}  // namespace console
