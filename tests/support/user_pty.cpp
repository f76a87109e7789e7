// SPDX-License-Identifier: MIT
#include "tests/support/user_pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

using namespace std::chrono_literals;

// How long the waits below try before they give up.
constexpr int kTries = 300;
// With 300 tries this far apart, a wait gives up after about 3 seconds, plus the time its checks
// take.
constexpr auto kTry = 10ms;

}  // namespace

UserPty::UserPty(int columns, int rows) : emulator_(columns, rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
    }
    // Taken before a caller can get at the slave, so before() holds the untouched starting state.
    before_ = settings();
}

UserPty::~UserPty() {
    // The reader uses master_, so it is joined before that descriptor is closed.
    stop_reading();
    if (master_ >= 0) {
        close(master_);
    }
    close(slave_);
}

void UserPty::start_reading() {
    running_ = true;
    reader_ = std::thread([this] {
        while (running_) {
            pollfd fd{master_, POLLIN, 0};
            // The 10 ms timeout lets the loop look at running_ again when no output comes; without
            // it stop_reading() could wait forever in join().
            if (poll(&fd, 1, 10) <= 0) {
                continue;
            }
            char bytes[4096];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            if (count > 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                output_.append(bytes, static_cast<std::size_t>(count));
            }
        }
    });
}

void UserPty::stop_reading() {
    running_ = false;
    // False if the reader never started or was already joined, so hang_up() followed by the
    // destructor joins only once.
    if (reader_.joinable()) {
        reader_.join();
    }
}

void UserPty::hang_up() {
    stop_reading();
    close(master_);
    // Tells the destructor not to close the same descriptor number again.
    master_ = -1;
}

void UserPty::type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void UserPty::type_and_settle(std::string_view bytes) {
    type(bytes);
    std::this_thread::sleep_for(20ms);
}

termios UserPty::settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

bool UserPty::wait_for_canonical(bool canonical) {
    for (int i = 0; i < kTries; ++i) {
        if (((settings().c_lflag & ICANON) != 0) == canonical) {
            return true;
        }
        std::this_thread::sleep_for(kTry);
    }
    return false;
}

std::string UserPty::transcript() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // fed_ counts the bytes already drawn: with fed_ at 10 and 14 bytes collected, only the last 4
    // are fed, since feeding all would draw the first 10 twice.
    if (fed_ < output_.size()) {
        emulator_.feed(std::string_view(output_).substr(fed_));
        fed_ = output_.size();
    }
    return output_;
}

std::string UserPty::row(int r) {
    // Called for its side effect, bringing the emulator up to date before the row is read.
    transcript();
    return emulator_.row(r);
}

bool UserPty::wait_for(const std::function<bool(const std::string&)>& done) {
    for (int i = 0; i < kTries; ++i) {
        // The predicate gets a copy and runs with mutex_ released, so it may call row() itself.
        if (done(transcript())) {
            return true;
        }
        std::this_thread::sleep_for(kTry);
    }
    return false;
}

bool UserPty::wait_for_row(int r, const std::string& text) {
    for (int i = 0; i < kTries; ++i) {
        // The whole row must match, not just part of it.
        if (row(r) == text) {
            return true;
        }
        std::this_thread::sleep_for(kTry);
    }
    return false;
}

}  // namespace testing_support
