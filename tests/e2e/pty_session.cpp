// SPDX-License-Identifier: MIT
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;  // the child is gone; nothing to answer
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// The words that start a program before its own path: none for a program of
// this machine, an emulator for one built for another. POPSIM_LAUNCHER in the
// environment takes the place of the build's choice.
std::vector<std::string> launcher_words() {
    const char* named = std::getenv("POPSIM_LAUNCHER");
    std::istringstream words(named != nullptr ? named : POPSIM_LAUNCHER);
    std::vector<std::string> out;
    for (std::string word; words >> word;) {
        out.push_back(word);
    }
    return out;
}

bool windows_programs() {
    const char* named = std::getenv("POPSIM_TARGET_SYSTEM");
    return std::string_view(named != nullptr ? named : POPSIM_TARGET_SYSTEM) == "Windows";
}

bool reads_a_line(PtySession& s) {
    return windows_programs() || s.wait_for_canonical(true);
}

PtySession::PtySession(const std::string& program, LaunchOptions options) {
    char pattern[] = "/tmp/popsim-e2e-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    directory_ = pattern;
    for (const auto& [name, content] : options.files) {
        std::ofstream(fs::path(directory_) / name, std::ios::binary) << content;
    }
    const std::string stdout_path = directory_ + "/stdout.txt";

    winsize size{};
    size.ws_row = options.reported_rows;
    size.ws_col = options.reported_columns;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (!options.suspend_character) {
        termios settings{};
        ::tcgetattr(slave_, &settings);
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;
        ::tcsetattr(slave_, TCSANOW, &settings);
    }
    ::tcgetattr(slave_, &before_);

    std::vector<std::string> command = launcher_words();
    command.push_back(program);
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());

    std::vector<std::string> env = {"LANG=C.UTF-8", "TERM=xterm-256color"};
    // The sanitizer builds read their settings from the environment, and so
    // does wine (its prefix, its messages, the user's home).
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "WINEPREFIX",
                             "WINEDEBUG", "WINEDLLOVERRIDES", "WINESERVER", "HOME"}) {
        if (const char* value = std::getenv(keep)) {
            env.push_back(std::string(keep) + "=" + value);
        }
    }

    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        ::close(master_);
        if (::login_tty(slave_) != 0) {
            ::_exit(126);
        }
        if (options.stdout_to_file || !options.stdout_device.empty()) {
            int fd = options.stdout_to_file
                         ? ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                         : ::open(options.stdout_device.c_str(), O_WRONLY);
            if (fd < 0 || ::dup2(fd, 1) < 0) {
                ::_exit(126);
            }
            ::close(fd);
        }
        if (::chdir(directory_.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<char*> envp;
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (auto& word : command) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // A launcher named without a directory is found on this process's PATH.
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    // The emulator's answers to the program's queries go back as typed.
    emulator_.on_answer([this](std::string_view answer) { write_all(master_, answer); });
}

PtySession::~PtySession() {
    reap();
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

void PtySession::type(std::string_view bytes) {
    write_all(master_, bytes);
    // Let the child see each typing as its own arrival, like a person's keys.
    pump(milliseconds(5));
}

void PtySession::press_esc() {
    type("\x1b");
    // An Esc read together with the next key is Alt with that key: on a busy
    // machine the reader (the program, or the emulator's console in front of
    // it) may not have read it yet. So the terminal's input is first seen
    // empty, then the pause is well past the time after which a lone Esc
    // counts as a key of its own.
    wait_typed_read(Clock::now() + milliseconds(3000));
    pump(milliseconds(300));
}

void PtySession::wait_typed_read(Clock::time_point deadline) {
    int unread = 1;
    while (::ioctl(slave_, FIONREAD, &unread) == 0 && unread > 0 && Clock::now() < deadline) {
        pump(milliseconds(2));
    }
}

bool PtySession::read_once(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r <= 0 || (p.revents & POLLIN) == 0) {
        return false;
    }
    char buffer[8192];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    transcript_.append(buffer, static_cast<std::size_t>(n));
    emulator_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
}

void PtySession::pump(milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        read_once(static_cast<int>(left));
    }
    // Whatever is already there belongs to this moment too.
    while (read_once(0)) {
    }
}

bool PtySession::wait_for(const std::function<bool()>& predicate, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (read_once(0)) {
    }
    for (;;) {
        if (predicate()) {
            return true;
        }
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        if (read_once(static_cast<int>(std::min<long>(left, 20)))) {
            while (read_once(0)) {
            }
        }
    }
}

bool PtySession::stands_still(milliseconds duration) {
    // Keys still in the terminal's input are keys the program has not seen:
    // a pause can only be seen once they are read (a slow reader in front of
    // the program takes a long paste in several pieces).
    wait_typed_read(Clock::now() + duration);
    while (read_once(0)) {
    }
    // What shows, not what arrives: the end of a write the screen already
    // shows (the cursor's last move) may still come in a read of its own.
    const std::vector<std::string> before = screen();
    const auto deadline = Clock::now() + duration;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return true;
        }
        if (read_once(static_cast<int>(left)) && screen() != before) {
            return false;
        }
    }
}

void PtySession::resize(int columns, int rows) {
    // What the program wrote for the old size is drawn at the old size.
    while (read_once(0)) {
    }
    emulator_.resize(columns, rows);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::wait_for_canonical(bool canonical, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        termios now = termios_now();
        if (((now.c_lflag & ICANON) != 0) == canonical) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        pump(milliseconds(2));
    }
}

std::string PtySession::dump() const {
    std::ostringstream out;
    for (int r = 1; r <= emulator_.rows(); ++r) {
        out << (r < 10 ? " " : "") << r << "|" << row(r) << "\n";
    }
    return out.str();
}

void PtySession::reap() {
    if (status_ || pid_ <= 0) {
        return;
    }
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ExitStatus s;
        if (WIFEXITED(status)) {
            s.exited = true;
            s.code = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            s.signal = WTERMSIG(status);
        }
        status_ = s;
    }
}

bool PtySession::running() {
    reap();
    return !status_;
}

std::optional<ExitStatus> PtySession::wait_exit(milliseconds timeout) {
    wait_for([this] { return !running(); }, timeout);
    // The last bytes it wrote before it ended.
    while (read_once(0)) {
    }
    return status_;
}

void PtySession::send_signal(int signal) {
    if (running()) {
        ::kill(pid_, signal);
    }
}

termios PtySession::termios_now() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

std::string PtySession::stdout_text() const {
    std::ifstream in(directory_ + "/stdout.txt", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string fixture(const std::string& name) {
    std::ifstream in(fs::path(POPSIM_E2E_FIXTURES) / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("no fixture " + name);
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace e2e
