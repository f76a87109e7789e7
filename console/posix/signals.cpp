// SPDX-License-Identifier: MIT
#include "console/posix/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

namespace console {

namespace {

// The signals whose default action ends the process: on each of them the
// terminal is given back first, then the signal takes its default course.
// Left out are the ones ignored by default, the ones that stop or continue the
// process, and the two that cannot be caught at all. One that was ignored at
// start (a program started under nohup, say) stays ignored.
constexpr int kNamedEndingSignals[] = {
    SIGABRT,   SIGALRM, SIGBUS,  SIGFPE,  SIGHUP,  SIGILL,  SIGINT,    SIGPIPE, SIGPROF, SIGQUIT,
    SIGSEGV,   SIGSYS,  SIGTERM, SIGTRAP, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU, SIGXFSZ,
// Not every system has these; where one does, it ends the process.
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The named signals and, where the system has them, the real-time ones
// SIGRTMIN..SIGRTMAX, each once (a system may give one number two names).
// Those the C library keeps for itself refuse a handler and are left alone.
const std::vector<int>& ending_signals() {
    static const std::vector<int> signals = [] {
        std::vector<int> all(std::begin(kNamedEndingSignals), std::end(kNamedEndingSignals));
#ifdef SIGRTMIN
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            all.push_back(signal);
        }
#endif
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return signals;
}

Handover g_handover;
volatile sig_atomic_t g_installed = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_continued = 0;  // counts the SIGCONTs handled

// The actions before the terminal was taken over, one for each signal whose
// action was replaced.
struct SavedAction {
    int signal = 0;
    bool saved = false;
    struct sigaction action;
};
std::vector<SavedAction> g_previous;

// Installs `action` for `signal`, keeping what was there before.
const SavedAction& replace_action(int signal, const struct sigaction& action) {
    SavedAction& previous = g_previous.emplace_back();
    previous.signal = signal;
    previous.saved = sigaction(signal, &action, &previous.action) == 0;
    return previous;
}

void write_raw(int fd, std::string_view bytes) {
    const char* next = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        const ssize_t written = ::write(fd, next, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        next += written;
        length -= static_cast<std::size_t>(written);
    }
}

void set_terminal(int fd, const termios& settings) {
    while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
}

void give_back() {
    if (g_installed != 0) {
        // The settings first: a write that blocks on a wedged terminal must
        // not keep them from coming back.
        set_terminal(g_handover.fd, g_handover.saved);
        write_raw(g_handover.fd, g_handover.leave);
    }
}

void wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(g_handover.wake_write, &byte, 1);
}

void set_default(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void on_ending_signal(int signal) {
    const int saved_errno = errno;
    give_back();
    g_installed = 0;
    set_default(signal);
    // Blocked while the handler runs, so it strikes as soon as it returns
    // (a fault strikes again at the faulting instruction).
    raise(signal);
    errno = saved_errno;
}

void take_over_again() {
    // In the background the terminal belongs to someone else; it is taken
    // over when the program is continued in the foreground.
    if (g_installed != 0 && tcgetpgrp(g_handover.fd) == getpgrp()) {
        set_terminal(g_handover.fd, g_handover.reentry.settings);
        write_raw(g_handover.fd, g_handover.reentry.screen);
        g_resumed = 1;
        wake();
    }
}

// A changed window leaves its contents to the terminal: the next flush
// repaints the whole screen from the model.
void on_window_change(int) {
    const int saved_errno = errno;
    if (g_installed != 0) {
        g_resumed = 1;
        wake();
    }
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    g_continued = g_continued + 1;
    take_over_again();
    errno = saved_errno;
}

struct sigaction stop_action();

void on_stop(int) {
    const int saved_errno = errno;
    give_back();
    set_default(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    const sig_atomic_t continued = g_continued;
    raise(SIGTSTP);  // stops here until continued
    const struct sigaction again = stop_action();
    sigaction(SIGTSTP, &again, nullptr);
    // A process group without a parent shell is not stopped (no one could
    // continue it): then the program simply goes on.
    if (g_continued == continued) {
        take_over_again();
    }
    errno = saved_errno;
}

struct sigaction stop_action() {
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    return action;
}

sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals()) {
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

}  // namespace

void install_terminal_handlers(const Handover& handover) {
    g_handover = handover;
    g_resumed = 0;
    struct sigaction ending {};
    ending.sa_handler = on_ending_signal;
    ending.sa_mask = handled_signals();
    // Room for every replaced action is made before the first is replaced.
    g_previous.clear();
    g_previous.reserve(ending_signals().size() + 3);
    for (const int signal : ending_signals()) {
        const SavedAction& previous = replace_action(signal, ending);
        if (previous.saved && previous.action.sa_handler == SIG_IGN) {
            sigaction(signal, &previous.action, nullptr);
        }
    }
    replace_action(SIGTSTP, stop_action());
    // No SA_RESTART: a blocking read returns, so the screen is repainted.
    struct sigaction resume {};
    resume.sa_handler = on_continue;
    sigemptyset(&resume.sa_mask);
    sigaddset(&resume.sa_mask, SIGTSTP);
    replace_action(SIGCONT, resume);
    // Restarting: the terminal's own line input must not be cut short, nor
    // its echo painted over, by a change of the window.
    struct sigaction resize {};
    resize.sa_handler = on_window_change;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    replace_action(SIGWINCH, resize);
    g_installed = 1;
}

void set_reentry(const Reentry& reentry) {
    g_handover.reentry = reentry;
}

void remove_terminal_handlers() {
    give_back();
    abandon_terminal_handlers();
}

void abandon_terminal_handlers() {
    g_installed = 0;
    for (const SavedAction& previous : g_previous) {
        if (previous.saved) {
            sigaction(previous.signal, &previous.action, nullptr);
        }
    }
    g_previous.clear();
}

bool terminal_handlers_installed() {
    return g_installed != 0;
}

bool take_resumed() {
    if (g_resumed == 0) {
        return false;
    }
    g_resumed = 0;
    return true;
}

HandlerBlock::HandlerBlock() {
    const sigset_t set = handled_signals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

HandlerBlock::~HandlerBlock() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace console
