// SPDX-License-Identifier: MIT
#include "tests/console/posix/failing_calls.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace failing_calls {

namespace {

// A failure waiting to happen. `times` counts down while positive, stays as it is when negative,
// and at 0, the default, nothing fails.
struct Failure {
    int fd = -1;
    int error = 0;
    int times = 0;
};

std::mutex g_mutex;
// Indexed by the value of Call, so the size must grow with that enum. Each kind of call has one
// slot, and a new fail() replaces the earlier one.
std::array<Failure, 3> g_failures;

// The error a call on `fd` fails with now, or 0 when it goes through.
int failure_for(Call call, int fd) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    Failure& failure = g_failures[static_cast<std::size_t>(call)];
    if (failure.times == 0 || failure.fd != fd) {
        return 0;
    }
    // With `times` at 2, two calls fail and the third goes through. kEveryTime is -1 and is never
    // counted down.
    if (failure.times > 0) {
        --failure.times;
    }
    return failure.error;
}

template <typename Function>
Function real(const char* name) {
    // RTLD_NEXT searches after this program, so it finds the C library's function. Finding the
    // definition below instead would make it call itself without end.
    void* found = dlsym(RTLD_NEXT, name);
    Function function;
    // The bytes are copied because standard C++ does not guarantee a cast from an object pointer
    // to a function pointer.
    std::memcpy(&function, &found, sizeof function);
    return function;
}

}  // namespace

void fail(Call call, int fd, int error, int times) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_failures[static_cast<std::size_t>(call)] = Failure{fd, error, times};
}

void clear() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_failures = {};
}

}  // namespace failing_calls

using failing_calls::Call;
using failing_calls::failure_for;

extern "C" int tcsetattr(int fd, int action, const struct termios* settings) noexcept {
    if (const int error = failure_for(Call::kTcsetattr, fd); error != 0) {
        errno = error;
        return -1;
    }
    // Looked up once, on the first call that is passed on.
    static const auto call =
        failing_calls::real<int (*)(int, int, const struct termios*)>("tcsetattr");
    return call(fd, action, settings);
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
    for (nfds_t i = 0; i < count; ++i) {
        // One failing descriptor fails the whole wait, and the real poll() is not called, so
        // `revents` stays untouched.
        if (const int error = failure_for(Call::kWait, fds[i].fd); error != 0) {
            errno = error;
            return -1;
        }
    }
    static const auto call = failing_calls::real<int (*)(struct pollfd*, nfds_t, int)>("poll");
    return call(fds, count, timeout);
}

extern "C" int select(int count, fd_set* readable, fd_set* writable, fd_set* failed,
                      struct timeval* timeout) {
    for (int fd = 0; fd < count; ++fd) {
        const bool watched = (readable != nullptr && FD_ISSET(fd, readable)) ||
                             (writable != nullptr && FD_ISSET(fd, writable));
        // Only watched descriptors are asked about, as asking uses up one of the failures set.
        if (const int error = watched ? failure_for(Call::kWait, fd) : 0; error != 0) {
            errno = error;
            return -1;
        }
    }
    static const auto call =
        failing_calls::real<int (*)(int, fd_set*, fd_set*, fd_set*, struct timeval*)>("select");
    return call(count, readable, writable, failed, timeout);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    // A failing write passes on no bytes at all.
    if (const int error = failure_for(Call::kWrite, fd); error != 0) {
        errno = error;
        return -1;
    }
    static const auto call = failing_calls::real<ssize_t (*)(int, const void*, size_t)>("write");
    return call(fd, bytes, count);
}
