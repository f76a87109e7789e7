// SPDX-License-Identifier: MIT
// A pseudo-terminal with a user at its master side, for driving the console
// in the test's own process: the test types as a user would, and what the
// console writes is collected by a reader thread (so the console never
// blocks on a full buffer) and drawn by a terminal emulator.
#pragma once

#include <termios.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/terminal_emulator.h"

namespace testing_support {

class UserPty {
  public:
    UserPty(int columns = 80, int rows = 25);
    ~UserPty();
    UserPty(const UserPty&) = delete;
    UserPty& operator=(const UserPty&) = delete;

    int slave() const { return slave_; }
    int master() const { return master_; }

    // The reader thread; a test that forks starts it only afterwards.
    void start_reading();
    void stop_reading();
    // The user's side goes away, as when a terminal window is closed.
    void hang_up();

    void type(std::string_view bytes);
    // Types, then leaves the kernel time to hand the bytes to the console.
    void type_and_settle(std::string_view bytes);

    termios settings() const;
    // The settings when the pty was made.
    const termios& before() const { return before_; }
    bool wait_for_canonical(bool canonical);

    // Everything written so far, fed to the emulator.
    std::string transcript();
    // Row r (1-based) as UTF-8, trailing blanks removed.
    std::string row(int r);
    bool wait_for(const std::function<bool(const std::string&)>& done);
    bool wait_for_row(int r, const std::string& text);

  private:
    int master_ = -1;
    int slave_ = -1;
    termios before_{};
    TerminalEmulator emulator_;
    std::thread reader_;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::string output_;
    std::size_t fed_ = 0;
};

}  // namespace testing_support
