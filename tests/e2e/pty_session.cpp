#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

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

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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
    ::tcgetattr(slave_, &before_);

    std::vector<std::string> env = {"LANG=C.UTF-8", "TERM=xterm-256color"};
    // The sanitizer builds read their settings from the environment.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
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
        if (options.stdout_to_file) {
            int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        ::execve(path.c_str(), argv, envp.data());
        ::_exit(127);
    }

    vt_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtySession::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) -> int {
            auto* self = static_cast<PtySession*>(user);
            if (prop == VTERM_PROP_ALTSCREEN) {
                self->altscreen_ = value->boolean != 0;
            } else if (prop == VTERM_PROP_CURSORVISIBLE) {
                self->cursor_visible_ = value->boolean != 0;
            }
            return 1;
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    reap();
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (vt_ != nullptr) {
        vterm_free(vt_);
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

void PtySession::on_output(const char* bytes, std::size_t length, void* self) {
    write_all(static_cast<PtySession*>(self)->master_, std::string_view(bytes, length));
}

void PtySession::type(std::string_view bytes) {
    write_all(master_, bytes);
    // Let the child see each typing as its own arrival, like a person's keys.
    pump(milliseconds(5));
}

void PtySession::press_esc() {
    type("\x1b");
    // Well past the time after which a lone Esc counts as a key of its own,
    // with room for a busy machine.
    pump(milliseconds(300));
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
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    ++generation_;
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
    while (read_once(0)) {
    }
    const auto before = generation_;
    pump(duration);
    return generation_ == before;
}

void PtySession::resize(int columns, int rows) {
    // What the program wrote for the old size is drawn at the old size.
    while (read_once(0)) {
    }
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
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

std::string PtySession::row(int r) const {
    std::string out;
    for (int c = 0; c < columns_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
        if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
            continue;  // the right half of a wide character
        }
        if (cell.chars[0] == 0) {
            if (cell.width != 0) {
                out += ' ';
            }
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            append_utf8(out, cell.chars[i]);
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string PtySession::cell(int column, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    if (c.chars[0] == 0 || c.chars[0] == static_cast<std::uint32_t>(-1)) {
        return " ";
    }
    std::string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
        append_utf8(out, c.chars[i]);
    }
    return out;
}

std::vector<std::string> PtySession::screen() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= rows_; ++r) {
        rows.push_back(row(r));
    }
    return rows;
}

std::string PtySession::dump() const {
    std::ostringstream out;
    for (int r = 1; r <= rows_; ++r) {
        out << (r < 10 ? " " : "") << r << "|" << row(r) << "\n";
    }
    return out.str();
}

bool PtySession::bold(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.bold != 0;
}

bool PtySession::bright(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    if (cell.attrs.bold != 0) {
        return true;
    }
    return VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) &&
           cell.fg.indexed.idx >= 8 && cell.fg.indexed.idx < 16;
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

bool same_termios(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe(const termios& t) {
    std::ostringstream out;
    out << std::hex << "iflag=" << t.c_iflag << " oflag=" << t.c_oflag << " cflag=" << t.c_cflag
        << " lflag=" << t.c_lflag << " cc=";
    for (auto c : t.c_cc) {
        out << static_cast<int>(c) << ",";
    }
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
