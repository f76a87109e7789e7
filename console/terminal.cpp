#include "console/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

// The settings the user had must come back however the program ends. The
// signal handlers may only use what is safe in a handler, so everything they
// need is prepared beforehand in plain globals: the saved settings, the mode
// to come back to after a stop, and the escape sequences as fixed strings.

namespace console {

namespace {

// Alternate screen on, autowrap off, cursor hidden while drawing.
constexpr std::string_view kEnterRaw = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Coming back from a stop in the middle of the terminal's own line input.
constexpr std::string_view kEnterCooked = "\x1b[?1049h\x1b[?7h\x1b[?25h";
// Default rendition, autowrap on, cursor shown, the user's screen back.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The terminal's echo wraps like any output, so autowrap is on for it.
constexpr std::string_view kToCooked = "\x1b[?7h\x1b[?25h";
constexpr std::string_view kToRaw = "\x1b[?7l";

// Signals that end the program: the terminal is given back, then the signal
// takes its default course. One that was ignored at start (a program started
// under nohup, say) stays ignored.
constexpr std::array<int, 18> kEndingSignals = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGABRT, SIGILL,
    SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2};

struct Shared {
    int fd = -1;
    termios saved{};
    termios current{};                   // the mode to re-enter after a stop
    std::string_view enter = kEnterRaw;  // and how to re-enter the screen
    int wake_write = -1;
};

Shared g_shared;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_continued = 0;  // counts the SIGCONTs handled

struct SavedAction {
    int signal;
    struct sigaction action;
};
std::array<SavedAction, kEndingSignals.size() + 3> g_previous{};

void write_raw(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void set_terminal(int fd, const termios& settings) {
    while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
}

void give_back() {
    if (g_active != 0) {
        // The settings first: a write that blocks on a wedged terminal must
        // not keep them from coming back.
        set_terminal(g_shared.fd, g_shared.saved);
        write_raw(g_shared.fd, kLeave.data(), kLeave.size());
    }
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
    g_active = 0;
    set_default(signal);
    // Blocked while the handler runs, so it strikes as soon as it returns
    // (a fault strikes again at the faulting instruction).
    raise(signal);
    errno = saved_errno;
}

void take_over_again() {
    // In the background the terminal belongs to someone else; it is taken
    // over when the program is continued in the foreground.
    if (g_active != 0 && tcgetpgrp(g_shared.fd) == getpgrp()) {
        set_terminal(g_shared.fd, g_shared.current);
        write_raw(g_shared.fd, g_shared.enter.data(), g_shared.enter.size());
        g_resumed = 1;
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(g_shared.wake_write, &byte, 1);
    }
}

// A changed window leaves its contents to the terminal: the next flush
// repaints the whole screen from the model.
void on_window_change(int) {
    const int saved_errno = errno;
    if (g_active != 0) {
        g_resumed = 1;
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(g_shared.wake_write, &byte, 1);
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
    for (const int signal : kEndingSignals) {
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

// Keeps the handlers out while the shared settings change.
class SignalBlock {
  public:
    SignalBlock() {
        const sigset_t set = handled_signals();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t previous_;
};

void install_handlers() {
    std::size_t slot = 0;
    struct sigaction ending {};
    ending.sa_handler = on_ending_signal;
    ending.sa_mask = handled_signals();
    for (const int signal : kEndingSignals) {
        g_previous[slot].signal = signal;
        sigaction(signal, &ending, &g_previous[slot].action);
        if (g_previous[slot].action.sa_handler == SIG_IGN) {
            sigaction(signal, &g_previous[slot].action, nullptr);
        }
        ++slot;
    }
    const struct sigaction stop = stop_action();
    g_previous[slot].signal = SIGTSTP;
    sigaction(SIGTSTP, &stop, &g_previous[slot].action);
    ++slot;
    // No SA_RESTART: a blocking read returns, so the screen is repainted.
    struct sigaction resume {};
    resume.sa_handler = on_continue;
    sigemptyset(&resume.sa_mask);
    sigaddset(&resume.sa_mask, SIGTSTP);
    g_previous[slot].signal = SIGCONT;
    sigaction(SIGCONT, &resume, &g_previous[slot].action);
    ++slot;
    // Restarting: the terminal's own line input must not be cut short, nor
    // its echo painted over, by a change of the window.
    struct sigaction resize {};
    resize.sa_handler = on_window_change;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    g_previous[slot].signal = SIGWINCH;
    sigaction(SIGWINCH, &resize, &g_previous[slot].action);
}

void restore_handlers() {
    for (const SavedAction& saved : g_previous) {
        sigaction(saved.signal, &saved.action, nullptr);
    }
}

termios raw_settings(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C and Ctrl-Z keep working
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

}  // namespace

std::unique_ptr<Terminal> Terminal::attach(int fd, bool owns_fd, std::string& error) {
    termios saved{};
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
        error = std::string("not a terminal: ") + std::strerror(errno);
        if (owns_fd) {
            close(fd);
        }
        return nullptr;
    }
    if (g_active != 0) {
        error = "the terminal is already taken over";
        if (owns_fd) {
            close(fd);
        }
        return nullptr;
    }
    WindowSize size;
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size.columns = ws.ws_col;
        size.rows = ws.ws_row;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        if (owns_fd) {
            close(fd);
        }
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal(new Terminal(fd, owns_fd, saved, size, wake[0], wake[1]));
    {
        const SignalBlock block;
        g_shared.fd = fd;
        g_shared.saved = saved;
        g_shared.current = raw_settings(saved);
        g_shared.enter = kEnterRaw;
        g_shared.wake_write = wake[1];
        g_resumed = 0;
        install_handlers();
        g_active = 1;
        set_terminal(fd, g_shared.current);
        terminal->write_all(kEnterRaw);
    }
    return terminal;
}

Terminal::Terminal(int fd, bool owns_fd, const termios& saved, WindowSize size, int wake_read,
                   int wake_write)
    : fd_(fd),
      owns_fd_(owns_fd),
      saved_(saved),
      size_(size),
      wake_read_(wake_read),
      wake_write_(wake_write) {}

Terminal::~Terminal() {
    {
        const SignalBlock block;
        give_back();
        g_active = 0;
        restore_handlers();
    }
    close(wake_read_);
    close(wake_write_);
    if (owns_fd_) {
        close(fd_);
    }
}

bool Terminal::take_resumed() {
    char bytes[64];
    while (read(wake_read_, bytes, sizeof bytes) > 0) {
    }
    if (g_resumed == 0) {
        return false;
    }
    g_resumed = 0;
    return true;
}

bool Terminal::set_mode(Mode mode) {
    const termios settings = mode == Mode::kRaw ? raw_settings(saved_) : cooked_settings(saved_);
    bool ok = false;
    {
        const SignalBlock block;
        g_shared.current = settings;
        g_shared.enter = mode == Mode::kRaw ? kEnterRaw : kEnterCooked;
        int result;
        while ((result = tcsetattr(fd_, TCSANOW, &settings)) != 0 && errno == EINTR) {
        }
        ok = result == 0;
    }
    mode_ = mode;
    write_all(mode == Mode::kRaw ? kToRaw : kToCooked);
    return ok;
}

bool Terminal::echoes_control_characters() const {
#ifdef ECHOCTL
    return (saved_.c_lflag & ECHOCTL) != 0;
#else
    return false;
#endif
}

bool Terminal::in_foreground() const {
    const pid_t owner = tcgetpgrp(fd_);
    return owner == -1 || owner == getpgrp();
}

bool Terminal::stop_while_in_background() const {
    if (in_foreground()) {
        return true;
    }
    // Stopped as a job that wants the terminal is; the shell's fg continues
    // it, and the comeback takes the terminal over again.
    kill(0, SIGTTOU);
    return in_foreground();
}

void Terminal::write_all(std::string_view bytes) const {
    write_raw(fd_, bytes.data(), bytes.size());
}

}  // namespace console
