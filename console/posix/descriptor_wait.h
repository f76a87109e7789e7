// SPDX-License-Identifier: MIT
// Waiting until descriptors can be read or written. Not every system's poll()
// waits on a terminal (some report a terminal as no descriptor at all), so
// the build chooses the call the terminal is waited on with: poll() where it
// is known to work, select() everywhere else.
#pragma once

#include <span>

namespace console {

// One descriptor to wait on, and what the wait found for it.
struct Watch {
    enum class For { kInput, kOutput };
    int fd = -1;
    For what = For::kInput;
    // A read or write would not block now: there are bytes, or the end of
    // them, or room to write, or a failure that the read or write reports.
    bool ready = false;
    // Among the ready: the system said the descriptor failed or hung up (only
    // poll() tells; select() only says it is ready).
    bool failed = false;
};

// Waits up to `timeout_ms` (-1: for ever) until one of `watches` is ready,
// and marks each that is. Returns how many are ready, 0 when the time is up,
// or -1 with errno set: EINTR when a signal came, EBADF when one is no open
// descriptor, or the call's own failure.
int wait_for(std::span<Watch> watches, int timeout_ms);
// The name of the call wait_for() waits with, for the errors that name it.
const char* wait_call();

// The two ways to wait, each also tested on its own; wait_for() is one of
// them.
int wait_by_poll(std::span<Watch> watches, int timeout_ms);
// A descriptor select() cannot take (at or above FD_SETSIZE) is waited on
// with poll() instead: that still works for pipes and files, and a terminal
// that poll() does not wait on then fails the wait instead of overrunning the
// descriptor sets.
int wait_by_select(std::span<Watch> watches, int timeout_ms);

}  // namespace console
