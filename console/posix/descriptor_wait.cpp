// SPDX-License-Identifier: MIT
#include "console/posix/descriptor_wait.h"

#include <poll.h>
#include <sys/select.h>

#include <algorithm>
#include <cerrno>

namespace console {

namespace {

// Set by the build: whether poll() waits on this system's terminals.
constexpr bool kPollWaitsOnTerminals = POPSIM_POLL_WAITS_ON_TERMINALS != 0;

// The console waits on a few descriptors at most (its wake-up pipe and the
// terminal), so their entries for poll() are kept on the stack.
constexpr std::size_t kMostWatches = 8;

// Both waits start with this, so a timeout or an error leaves no mark from an earlier wait.
void clear_found(std::span<Watch> watches) {
    for (Watch& watch : watches) {
        watch.ready = false;
        watch.failed = false;
    }
}

}  // namespace

int wait_for(std::span<Watch> watches, int timeout_ms) {
    return kPollWaitsOnTerminals ? wait_by_poll(watches, timeout_ms)
                                 : wait_by_select(watches, timeout_ms);
}

const char* wait_call() {
    return kPollWaitsOnTerminals ? "poll" : "select";
}

int wait_by_poll(std::span<Watch> watches, int timeout_ms) {
    clear_found(watches);
    // Refused before the array is filled, since a ninth entry would be written past its end.
    if (watches.size() > kMostWatches) {
        errno = EINVAL;
        return -1;
    }
    pollfd fds[kMostWatches];
    for (std::size_t i = 0; i < watches.size(); ++i) {
        const short events = watches[i].what == Watch::For::kInput ? POLLIN : POLLOUT;
        fds[i] = pollfd{watches[i].fd, events, 0};
    }
    const int count = poll(fds, static_cast<nfds_t>(watches.size()), timeout_ms);
    // A timeout (0) or a failure (-1, with errno from poll()) goes to the caller as it is.
    if (count <= 0) {
        return count;
    }
    // poll() counts a descriptor that is not open as found and still succeeds. It is turned into
    // the EBADF that select() gives, before any watch is marked.
    if (std::any_of(fds, fds + watches.size(),
                    [](const pollfd& fd) { return (fd.revents & POLLNVAL) != 0; })) {
        errno = EBADF;
        return -1;
    }
    int ready = 0;
    for (std::size_t i = 0; i < watches.size(); ++i) {
        const short found = fds[i].revents;
        // POLLHUP and POLLERR come without being asked for. They count as ready because the next
        // read or write returns at once: POLLHUP alone sets both marks.
        watches[i].ready = (found & (POLLIN | POLLOUT | POLLHUP | POLLERR)) != 0;
        watches[i].failed = (found & (POLLHUP | POLLERR)) != 0;
        ready += watches[i].ready ? 1 : 0;
    }
    return ready;
}

int wait_by_select(std::span<Watch> watches, int timeout_ms) {
    clear_found(watches);
    // FD_SET with such a number would write outside the set. A negative one is skipped by poll(),
    // so its watch never becomes ready.
    if (std::any_of(watches.begin(), watches.end(),
                    [](const Watch& watch) { return watch.fd < 0 || watch.fd >= FD_SETSIZE; })) {
        return wait_by_poll(watches, timeout_ms);
    }
    fd_set readable;
    fd_set writable;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    // select() takes the highest descriptor plus one. With no watches that is 0, and the call just
    // waits out the time.
    int highest = -1;
    for (const Watch& watch : watches) {
        FD_SET(watch.fd, watch.what == Watch::For::kInput ? &readable : &writable);
        highest = std::max(highest, watch.fd);
    }
    timeval timeout{};
    // A null limit makes select() wait without end, which a negative timeout asks for.
    timeval* limit = nullptr;
    if (timeout_ms >= 0) {
        timeout.tv_sec = static_cast<decltype(timeout.tv_sec)>(timeout_ms / 1000);
        // The microseconds must stay below a million, so whole seconds are split off: 2500 ms
        // becomes 2 s and 500000 us.
        timeout.tv_usec = static_cast<decltype(timeout.tv_usec)>(timeout_ms % 1000 * 1000);
        limit = &timeout;
    }
    const int count = select(highest + 1, &readable, &writable, nullptr, limit);
    if (count <= 0) {
        return count;
    }
    // Counted per watch, as two input watches on one descriptor share a bit that select() counts
    // once.
    int ready = 0;
    for (Watch& watch : watches) {
        watch.ready =
            FD_ISSET(watch.fd, watch.what == Watch::For::kInput ? &readable : &writable) != 0;
        ready += watch.ready ? 1 : 0;
    }
    return ready;
}

}  // namespace console
