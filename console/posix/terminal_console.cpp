#include "console/posix/terminal_console.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <utility>

#include "console/line_editor.h"
#include "console/posix/cooked_reader.h"
#include "console/posix/display.h"
#include "console/posix/keys.h"
#include "console/posix/terminal.h"
#include "console/system_console.h"

namespace console {

// The terminal and the two sides over it. The keys keep their own reference
// to the terminal's charset.
struct TerminalConsole::Parts {
    Parts(std::unique_ptr<Terminal> t, TerminalEncoding e)
        : encoding(std::move(e)),
          terminal(std::move(t)),
          display(*terminal, model_size_for(terminal->window_size()), encoding),
          keys(*terminal, display, encoding) {}

    const TerminalEncoding encoding;
    std::unique_ptr<Terminal> terminal;
    TerminalDisplay display;
    TerminalKeys keys;
    // The extended code of a key without a character, after its 0.
    int pending_extended = -1;
};

std::unique_ptr<TerminalConsole> open_terminal_console_on(int fd, bool owns_fd,
                                                          TerminalEncoding encoding,
                                                          std::string& error) {
    std::unique_ptr<Terminal> terminal = Terminal::attach(fd, owns_fd, error);
    if (terminal == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<TerminalConsole>(new TerminalConsole(
        std::make_unique<TerminalConsole::Parts>(std::move(terminal), std::move(encoding))));
}

std::unique_ptr<Console> open_system_console(std::string& error) {
    return TerminalConsole::open(error);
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

TerminalConsole::TerminalConsole(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

TerminalConsole::~TerminalConsole() = default;

void TerminalConsole::clear_screen() {
    parts_->display.model().clear_screen();
}

void TerminalConsole::move_cursor(std::uint8_t column, std::uint8_t row) {
    parts_->display.model().move_cursor(column, row);
}

void TerminalConsole::set_bright() {
    parts_->display.model().set_bright();
}

void TerminalConsole::set_normal() {
    parts_->display.model().set_normal();
}

void TerminalConsole::write(std::string_view cp852) {
    parts_->display.model().write(cp852);
}

bool TerminalConsole::key_waiting() {
    if (parts_->pending_extended >= 0) {
        return true;
    }
    parts_->display.flush(false);
    return parts_->keys.pending();
}

int TerminalConsole::read_key() {
    if (parts_->pending_extended >= 0) {
        return std::exchange(parts_->pending_extended, -1);
    }
    parts_->display.flush(false);
    TerminalKeys::Key key;
    if (!parts_->keys.next(key)) {
        // The terminal is gone: Esc ends whatever waits for the user.
        return kEsc;
    }
    if (key.decoded.code == 0) {
        parts_->pending_extended = key.decoded.extended;
    }
    return key.decoded.code;
}

void TerminalConsole::sleep_ms(std::uint16_t ms) {
    parts_->display.flush(false);
    // Keys are taken in as they come, so that two keys pressed apart are not
    // mistaken for one sent together; a comeback from a stop repaints.
    parts_->keys.take_in_until(InputClock::now() + std::chrono::milliseconds(ms));
}

void TerminalConsole::flush() {
    parts_->display.flush(false);
}

std::string TerminalConsole::read_line() {
    LineEditor editor(parts_->display.model(), parts_->encoding);
    parts_->display.flush(true);
    TerminalKeys::Key key;
    while (parts_->keys.next(key)) {
        if (editor.take(key.decoded, key.bytes)) {
            break;
        }
    }
    parts_->display.flush(false);
    return editor.line();
}

bool TerminalConsole::read_cooked(std::string& out) {
    return read_cooked_line(*parts_->terminal, parts_->display, parts_->keys, out);
}

}  // namespace console
