// SPDX-License-Identifier: MIT
#include "console/posix/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>

#include "console/posix/descriptor_wait.h"
#include "console/posix/signals.h"
#include "console/vt/mode_switches.h"

namespace console {

namespace {

termios raw_settings(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C and Ctrl-Z keep working
    // What the renderer sends reaches the terminal as sent: an LF it sends to
    // move down one row must not become two bytes (CR LF).
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

termios cooked_settings(const termios& saved) {
    termios cooked = saved;
    cooked.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG;
    cooked.c_iflag |= ICRNL;
    cooked.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
    cooked.c_oflag |= OPOST | ONLCR;  // Enter echoes as CR LF
    return cooked;
}

Reentry reentry_for(Terminal::Mode mode, const termios& saved, const vt::ModeSwitches& switches) {
    if (mode == Terminal::Mode::kRaw) {
        return Reentry{raw_settings(saved), switches.enter_raw};
    }
    return Reentry{cooked_settings(saved), switches.enter_cooked};
}

// 0, or the error that kept the settings from being set.
int set_settings(int fd, const termios& settings) {
    while (tcsetattr(fd, TCSANOW, &settings) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// A system short of memory for a moment: the wait says EAGAIN (or ENOMEM). The
// wait is tried again a millisecond later, for a second at most.
constexpr int kShortagesBeforeGivingUp = 1000;

void pause_a_millisecond() {
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

// Waits until `fd` takes output again; false when it cannot.
bool wait_writable(int fd) {
    Watch writable{fd, Watch::For::kOutput};
    for (int shortages = 0; wait_for(std::span(&writable, 1), -1) < 0;) {
        if (errno == EAGAIN || errno == ENOMEM) {
            if (++shortages == kShortagesBeforeGivingUp) {
                return false;
            }
            pause_a_millisecond();
        } else if (errno != EINTR) {
            return false;
        }
    }
    return !writable.failed;
}

// The pipe that the signal handlers wake a wait with: neither end is passed
// on to a program started from here, and neither blocks, so that a handler
// never waits on a full pipe and emptying it stops when it is empty. 0, or the
// error that kept it from being made.
int open_wake_pipe(int (&ends)[2]) {
    if (pipe(ends) != 0) {
        return errno;
    }
    for (const int end : ends) {
        const int descriptor_flags = fcntl(end, F_GETFD);
        const int status_flags = fcntl(end, F_GETFL);
        if (descriptor_flags == -1 || status_flags == -1 ||
            fcntl(end, F_SETFD, descriptor_flags | FD_CLOEXEC) == -1 ||
            fcntl(end, F_SETFL, status_flags | O_NONBLOCK) == -1) {
            const int error = errno;
            close(ends[0]);
            close(ends[1]);
            return error;
        }
    }
    return 0;
}

// The window of the terminal on `fd`, or `otherwise` when it does not say.
WindowSize size_of(int fd, WindowSize otherwise) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        return WindowSize{ws.ws_col, ws.ws_row};
    }
    return otherwise;
}

// A special character of the line editing, or -1 where it is switched off.
int special(const termios& settings, int index) {
    const cc_t c = settings.c_cc[index];
    return c == _POSIX_VDISABLE ? -1 : c;
}

}  // namespace

TerminalError::TerminalError(const char* call, int error)
    : std::runtime_error(std::string(call) + ": " + std::strerror(error)) {}

std::unique_ptr<Terminal> Terminal::attach(int fd, bool owns_fd, std::string& error,
                                           const TerminalCapabilities& capabilities) {
    const auto fail = [&](std::string message) -> std::unique_ptr<Terminal> {
        error = std::move(message);
        if (owns_fd) {
            close(fd);
        }
        return nullptr;
    };
    termios saved{};
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
        return fail(std::string("not a terminal: ") + std::strerror(errno));
    }
    if (terminal_handlers_installed()) {
        return fail("the terminal is already taken over");
    }
    const WindowSize size = size_of(fd, WindowSize{});
    int wake[2];
    if (const int failure = open_wake_pipe(wake); failure != 0) {
        return fail(std::string("pipe: ") + std::strerror(failure));
    }
    std::unique_ptr<Terminal> terminal(
        new Terminal(fd, owns_fd, saved, size, wake[0], wake[1], capabilities));
    const HandlerBlock block;
    const vt::ModeSwitches& switches = terminal->switches_;
    const Reentry raw = reentry_for(Mode::kRaw, saved, switches);
    install_terminal_handlers(Handover{fd, saved, switches.leave, raw, wake[1]});
    // Without raw mode, or without a screen to draw on, there is no console:
    // the terminal stays (or is put back) as it was.
    if (const int failure = set_settings(fd, raw.settings); failure != 0) {
        error = std::string("cannot enter raw mode: ") + std::strerror(failure);
        terminal->abandon();
        return nullptr;
    }
    if (!terminal->write_all(switches.enter_raw)) {
        error =
            std::string("cannot draw on the terminal: ") + std::strerror(terminal->last_error());
        return nullptr;  // the destructor gives the terminal back
    }
    return terminal;
}

Terminal::Terminal(int fd, bool owns_fd, const termios& saved, WindowSize size, int wake_read,
                   int wake_write, const TerminalCapabilities& capabilities)
    : fd_(fd),
      owns_fd_(owns_fd),
      saved_(saved),
      size_(size),
      wake_read_(wake_read),
      wake_write_(wake_write),
      capabilities_(capabilities),
      switches_(vt::mode_switches(capabilities)) {}

Terminal::~Terminal() {
    {
        const HandlerBlock block;
        if (abandoned_) {
            abandon_terminal_handlers();
        } else {
            remove_terminal_handlers();
        }
    }
    close(wake_read_);
    close(wake_write_);
    if (owns_fd_) {
        close(fd_);
    }
}

WindowSize Terminal::current_size() const {
    return size_of(fd_, size_);
}

Terminal::Ready Terminal::wait(int timeout_ms, bool for_input) {
    Watch watches[2] = {{wake_read_, Watch::For::kInput}, {fd_, Watch::For::kInput}};
    Ready ready;
    const int count = wait_for(std::span(watches, for_input ? 2 : 1), timeout_ms);
    if (count < 0) {
        if (errno == EINTR) {
            return ready;  // a signal came: the caller looks again
        }
        if ((errno == EAGAIN || errno == ENOMEM) && ++shortages_ < kShortagesBeforeGivingUp) {
            pause_a_millisecond();
            return ready;
        }
        throw TerminalError(wait_call(), errno);
    }
    shortages_ = 0;
    ready.woken = watches[0].ready;
    ready.input = for_input && watches[1].ready;
    return ready;
}

bool Terminal::take_resumed() {
    char bytes[64];
    while (read(wake_read_, bytes, sizeof bytes) > 0) {
    }
    return console::take_resumed();
}

Terminal::Read Terminal::read_input(std::string& bytes) {
    char chunk[4096];
    const ssize_t count = read(fd_, chunk, sizeof chunk);
    if (count > 0) {
        bytes.append(chunk, static_cast<std::size_t>(count));
        return Read::kBytes;
    }
    if (count == 0) {
        return Read::kEnd;
    }
    return errno == EINTR || errno == EAGAIN ? Read::kInterrupted : Read::kFailed;
}

bool Terminal::set_mode(Mode mode) {
    const Reentry reentry = reentry_for(mode, saved_, switches_);
    {
        const HandlerBlock block;
        if (const int failure = set_settings(fd_, reentry.settings); failure != 0) {
            last_error_ = failure;
            return false;
        }
        // A comeback from a stop re-enters the mode the terminal is in.
        set_reentry(reentry);
    }
    mode_ = mode;
    write_all(mode == Mode::kRaw ? switches_.to_raw : switches_.to_cooked);
    return true;
}

bool Terminal::echoes_control_characters() const {
#ifdef ECHOCTL
    return (saved_.c_lflag & ECHOCTL) != 0;
#else
    return false;
#endif
}

LineControls Terminal::line_controls() const {
    // The line mode is the user's own settings with the line editing on, so
    // its special characters are the user's.
    LineControls controls;
    controls.erase = special(saved_, VERASE);
    controls.kill = special(saved_, VKILL);
    controls.end_of_input = special(saved_, VEOF);
    controls.end_of_line = special(saved_, VEOL);
    if ((saved_.c_lflag & IEXTEN) != 0) {
        controls.word_erase = special(saved_, VWERASE);
        controls.reprint = special(saved_, VREPRINT);
        controls.literal_next = special(saved_, VLNEXT);
        controls.end_of_line_2 = special(saved_, VEOL2);
    }
    if ((saved_.c_iflag & IXON) != 0) {
        controls.stop_output = special(saved_, VSTOP);
        controls.start_output = special(saved_, VSTART);
    }
#ifdef IUTF8
    controls.utf8 = (saved_.c_iflag & IUTF8) != 0;
#endif
    return controls;
}

bool Terminal::in_foreground() const {
    const pid_t owner = tcgetpgrp(fd_);
    return owner == -1 || owner == getpgrp();
}

void Terminal::stop_as_background_job() const {
    // Stopped as a job that wants the terminal is; the shell's fg continues
    // it, and the comeback takes the terminal over again.
    kill(0, SIGTTOU);
}

bool Terminal::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN && wait_writable(fd_)) {
            continue;
        }
        last_error_ = errno;
        lost_write_ = true;
        return false;
    }
    return true;
}

void Terminal::abandon() {
    abandoned_ = true;
}

}  // namespace console
