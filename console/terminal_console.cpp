#include "console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <vector>

#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace console {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";

constexpr std::size_t kLineLimit = 254;

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before it.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

struct TerminalConsole::State {
    State(std::unique_ptr<Terminal> t, TerminalEncoding encoding)
        : terminal(std::move(t)),
          model(terminal->window_size().columns, terminal->window_size().rows),
          renderer(std::move(encoding)) {}

    // A key as read: what it decodes to, and the bytes the terminal sent.
    struct Key {
        DecodedKey decoded;
        std::string bytes;
    };

    enum class Fill { kBytes, kNothing, kHungUp };

    void flush(bool show_cursor);
    Fill fill(int timeout_ms, bool show_cursor);
    void drain();
    DecodedKey decode_first(bool final, bool alt_allowed) const;
    void take(std::size_t count);
    bool next_key(Key& key, bool show_cursor, bool alt_allowed = true);
    bool key_pending();
    void echo_typed(std::string_view bytes);

    std::unique_ptr<Terminal> terminal;
    ScreenModel model;
    Renderer renderer;
    std::string input;  // bytes from the terminal not yet taken as keys
    // For each byte of `input`, whether a read began with it: a terminal
    // sends Alt+key as Esc and the key in one write, while an Esc and a key
    // pressed one after the other arrive apart.
    std::string read_starts;
    int pending_extended = -1;
    bool cursor_shown = false;  // as the terminal shows it now
    bool hung_up = false;
};

// Brings the terminal up to the model in one write. After a stop or a change
// of the window the screen is unknown and is repainted whole.
void TerminalConsole::State::flush(bool show_cursor) {
    if (!terminal->stop_while_in_background()) {
        // Drawn in full once the program has the terminal again.
        renderer.invalidate();
        return;
    }
    if (terminal->take_resumed()) {
        renderer.invalidate();
        cursor_shown = terminal->mode() == Terminal::Mode::kCooked;
    }
    const std::string frame = renderer.render(model);
    std::string out;
    if (!frame.empty()) {
        if (cursor_shown) {
            out += kHideCursor;
            cursor_shown = false;
        }
        // The terminal's own echo needs autowrap, drawing must not wrap.
        const bool cooked = terminal->mode() == Terminal::Mode::kCooked;
        if (cooked) {
            out += kAutowrapOff;
        }
        out += frame;
        if (cooked) {
            out += kAutowrapOn;
        }
    }
    if (show_cursor != cursor_shown) {
        out += show_cursor ? kShowCursor : kHideCursor;
        cursor_shown = show_cursor;
    }
    if (!out.empty()) {
        terminal->write_all(out);
    }
}

// Waits up to `timeout_ms` (-1: for ever) for bytes from the terminal and
// reads what is there. A comeback from a stop repaints the screen at once.
TerminalConsole::State::Fill TerminalConsole::State::fill(int timeout_ms, bool show_cursor) {
    if (hung_up) {
        return Fill::kHungUp;
    }
    pollfd fds[2] = {{terminal->fd(), POLLIN, 0}, {terminal->wake_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready <= 0) {
        return Fill::kNothing;  // the time is up, or a signal came
    }
    if (fds[1].revents != 0) {
        flush(show_cursor);
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return Fill::kNothing;
    }
    char bytes[4096];
    const ssize_t count = read(terminal->fd(), bytes, sizeof bytes);
    if (count > 0) {
        input.append(bytes, static_cast<std::size_t>(count));
        read_starts.push_back(1);
        read_starts.append(static_cast<std::size_t>(count) - 1, 0);
        return Fill::kBytes;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return Fill::kNothing;
    }
    hung_up = true;
    return Fill::kHungUp;
}

// Reads whatever the terminal has ready, without waiting.
void TerminalConsole::State::drain() {
    while (fill(0, cursor_shown) == Fill::kBytes) {
    }
}

// The first key of the input. An Esc followed by a key that came in a read of
// its own, or that was typed behind other keys, is a lone Esc: only an Esc
// that starts a read together with its key is Alt+key. Sequences of the
// keys without a character (ESC [ and ESC O) are left to the decoder and its
// timeout, since a slow line may split them.
DecodedKey TerminalConsole::State::decode_first(bool final, bool alt_allowed) const {
    if (input.size() >= 2 && input[0] == '\x1b' && input[1] != '[' && input[1] != 'O') {
        const bool sent_together = read_starts[0] != 0 && read_starts[1] == 0;
        if (!alt_allowed || !sent_together) {
            return DecodedKey{1, kEsc, 0};
        }
    }
    return decode_key(input, final, renderer.encoding());
}

void TerminalConsole::State::take(std::size_t count) {
    input.erase(0, count);
    read_starts.erase(0, count);
}

// The next key, waiting for it as long as it takes. False when the terminal
// is gone and no key will ever come.
bool TerminalConsole::State::next_key(Key& key, bool show_cursor, bool alt_allowed) {
    for (;;) {
        if (!input.empty()) {
            DecodedKey decoded = decode_first(false, alt_allowed);
            if (decoded.consumed == 0) {
                // The start of a sequence: its rest comes at once or never.
                const Clock::time_point deadline = Clock::now() + kEscapeTimeout;
                Fill got = Fill::kNothing;
                while (got == Fill::kNothing && milliseconds_until(deadline) > 0) {
                    got = fill(milliseconds_until(deadline), show_cursor);
                }
                if (got == Fill::kBytes) {
                    continue;
                }
                decoded = decode_first(true, alt_allowed);
            }
            key.decoded = decoded;
            key.bytes = input.substr(0, decoded.consumed);
            take(decoded.consumed);
            if (decoded.code >= 0) {
                return true;
            }
            continue;
        }
        if (hung_up) {
            return false;
        }
        flush(show_cursor);
        fill(-1, show_cursor);
    }
}

// Whether a key can be read without waiting for the user.
bool TerminalConsole::State::key_pending() {
    drain();
    while (!input.empty()) {
        const DecodedKey decoded = decode_first(false, true);
        if (decoded.consumed == 0 || decoded.code >= 0) {
            return true;  // a key, or the start of one (a lone Esc, say)
        }
        take(decoded.consumed);
    }
    return hung_up;
}

// What the terminal's echo showed of `bytes` (in the terminal's encoding),
// applied to the model.
void TerminalConsole::State::echo_typed(std::string_view bytes) {
    const TerminalEncoding& encoding = renderer.encoding();
    const bool carets = terminal->echoes_control_characters();
    while (!bytes.empty()) {
        const auto first = static_cast<std::uint8_t>(bytes[0]);
        if (first < 0x80) {
            if (first >= 0x20 || first == '\n' || first == '\t' || carets) {
                model.echo(bytes.substr(0, 1));
            }
            bytes.remove_prefix(1);
            continue;
        }
        char32_t ch = 0;
        std::size_t length = encoding.decode_one(bytes, ch);
        if (length == 0) {
            length = bytes.size();
            ch = U'?';
        }
        const auto cp852 = unicode_to_cp852(ch);
        const char shown = static_cast<char>(cp852 && *cp852 >= 0x20 ? *cp852 : '?');
        model.echo(std::string_view(&shown, 1));
        bytes.remove_prefix(length);
    }
}

std::unique_ptr<TerminalConsole> open_terminal_console_on(int fd, bool owns_fd,
                                                          TerminalEncoding encoding,
                                                          std::string& error) {
    std::unique_ptr<Terminal> terminal = Terminal::attach(fd, owns_fd, error);
    if (terminal == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<TerminalConsole>(new TerminalConsole(
        std::make_unique<TerminalConsole::State>(std::move(terminal), std::move(encoding))));
}

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
    std::setlocale(LC_CTYPE, "");
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("/dev/tty: ") + std::strerror(errno);
        return nullptr;
    }
    return open_terminal_console_on(fd, true, TerminalEncoding::from_locale(), error);
}

TerminalConsole::TerminalConsole(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalConsole::~TerminalConsole() = default;

const TerminalEncoding& TerminalConsole::encoding() const {
    return state_->renderer.encoding();
}

void TerminalConsole::clear_screen() {
    state_->model.clear_screen();
}

void TerminalConsole::move_cursor(std::uint8_t column, std::uint8_t row) {
    state_->model.move_cursor(column, row);
}

void TerminalConsole::set_bright() {
    state_->model.set_bright();
}

void TerminalConsole::set_normal() {
    state_->model.set_normal();
}

void TerminalConsole::write(std::string_view cp852) {
    state_->model.write(cp852);
}

bool TerminalConsole::key_waiting() {
    if (state_->pending_extended >= 0) {
        return true;
    }
    state_->flush(false);
    return state_->key_pending();
}

int TerminalConsole::read_key() {
    if (state_->pending_extended >= 0) {
        const int code = state_->pending_extended;
        state_->pending_extended = -1;
        return code;
    }
    state_->flush(false);
    State::Key key;
    if (!state_->next_key(key, false)) {
        // The terminal is gone: Esc ends whatever waits for the user.
        return kEsc;
    }
    if (key.decoded.code == 0) {
        state_->pending_extended = key.decoded.extended;
    }
    return key.decoded.code;
}

void TerminalConsole::sleep_ms(std::uint16_t ms) {
    state_->flush(false);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (int left = milliseconds_until(deadline); left > 0; left = milliseconds_until(deadline)) {
        // Keys are taken in as they come, so that two keys pressed apart are
        // not mistaken for one sent together; a comeback from a stop
        // repaints. Either way the sleep goes on.
        if (state_->fill(left, false) == State::Fill::kHungUp) {
            pollfd wake{state_->terminal->wake_fd(), POLLIN, 0};
            if (poll(&wake, 1, left) > 0) {
                state_->flush(false);
            }
        }
    }
}

std::string TerminalConsole::read_line() {
    ScreenModel& model = state_->model;
    // Where each echoed character stands, to erase it again.
    struct Typed {
        std::string bytes;
        int column;
        int row;
        std::uint64_t scrolls;
    };
    std::vector<Typed> typed;
    const auto erase_last = [&] {
        const Typed& last = typed.back();
        const auto scrolled = static_cast<int>(model.scroll_count() - last.scrolls);
        const int row = last.row - scrolled;
        if (row >= 1) {
            model.move_cursor(last.column, row);
            model.write(" ");
            model.move_cursor(last.column, row);
        }
        typed.pop_back();
    };
    state_->flush(true);
    State::Key key;
    // Alt+key means nothing here: an Esc is always the line's erasure.
    while (state_->next_key(key, true, false)) {
        const int code = key.decoded.code;
        if (code == '\r' || code == '\n') {  // Enter, or Ctrl-J where a terminal sends that
            model.write("\r\n");
            break;
        }
        if (code == '\b') {
            if (!typed.empty()) {
                erase_last();
            }
        } else if (code == kEsc) {
            while (!typed.empty()) {
                erase_last();
            }
        } else if (code >= 0x20 && typed.size() < kLineLimit) {
            const char shown = static_cast<char>(code);
            model.echo(std::string_view(&shown, 1));
            // A character from an escape sequence (the keypad's) is sent as
            // the terminal would send the character itself.
            std::string bytes = key.bytes;
            if (bytes.empty() || bytes[0] == '\x1b') {
                bytes = state_->renderer.encoding().encode(static_cast<std::uint8_t>(code));
            }
            typed.push_back(Typed{std::move(bytes), model.cursor_column() - 1, model.cursor_row(),
                                  model.scroll_count()});
        }
    }
    state_->flush(false);
    std::string line;
    for (const Typed& t : typed) {
        line += t.bytes;
    }
    return line;
}

bool TerminalConsole::read_cooked(std::string& out) {
    State& s = *state_;
    Terminal& terminal = *s.terminal;
    out.clear();
    // Bytes already read from the terminal were typed ahead of this line:
    // they are its start, edited as the terminal would have edited them.
    s.drain();
    std::string typed;
    std::size_t used = 0;
    bool complete = false;
    while (used < s.input.size() && !complete) {
        auto byte = static_cast<unsigned char>(s.input[used++]);
        if (byte == '\r') {
            byte = '\n';
        }
        const auto is = [byte](unsigned char special) {
            return special != _POSIX_VDISABLE && byte == special;
        };
        if (is(terminal.erase_character()) || byte == 0x7F || byte == '\b') {
            // One character, all its bytes in a multi-byte encoding.
            while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80 &&
                   s.renderer.encoding().is_utf8()) {
                typed.pop_back();
            }
            if (!typed.empty()) {
                typed.pop_back();
            }
        } else if (is(terminal.kill_character())) {
            typed.clear();
        } else if (is(terminal.end_of_input_character())) {
            complete = true;  // the line as it stands; at its start, the end
        } else {
            typed.push_back(static_cast<char>(byte));
            complete = byte == '\n';
        }
    }
    s.take(used);
    s.echo_typed(typed);
    if (complete) {
        out = std::move(typed);
        return true;
    }

    s.flush(true);
    bool ok = terminal.set_mode(Terminal::Mode::kCooked);
    s.cursor_shown = true;
    std::string line;
    if (ok) {
        for (;;) {
            char bytes[4096];
            const ssize_t count = read(terminal.fd(), bytes, sizeof bytes);
            if (count >= 0) {
                line.assign(bytes, static_cast<std::size_t>(count));
                break;
            }
            if (errno != EINTR) {
                ok = false;
                break;
            }
            s.flush(true);  // back from a stop: the screen is repainted
        }
    }
    terminal.set_mode(Terminal::Mode::kRaw);
    if (!ok) {
        return false;
    }
    // The terminal drew the echo itself; the model catches up, and the next
    // flush repaints the terminal from it so that both agree, scrolling and
    // wrapping included.
    s.echo_typed(line);
    s.renderer.invalidate();
    out = typed + line;
    return true;
}

}  // namespace console
