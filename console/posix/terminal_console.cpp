// SPDX-License-Identifier: MIT
#include "console/posix/terminal_console.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/posix/cooked_reader.h"
#include "console/posix/display.h"
#include "console/posix/keys.h"
#include "console/posix/terminal.h"
#include "console/posix/terminal_description.h"
#include "console/system_console.h"

namespace console {

// The keys keep their own reference to the terminal's charset.
struct TerminalConsole::Attached {
    // Both parameters have been moved from by the time the display and the keys are built, so
    // their initializers read the members instead. This works because members are initialized in
    // the order they are declared, not the order of this list.
    Attached(std::unique_ptr<Terminal> t, TerminalEncoding e)
        : encoding(std::move(e)),
          terminal(std::move(t)),
          display(*terminal, model_size_for(terminal->window_size()), encoding),
          keys(*terminal, display, encoding) {}

    const TerminalEncoding encoding;
    // Declared before the display and the keys, so it is destroyed after them: they are built over
    // this terminal, and its destructor gives the settings back only once they are gone.
    std::unique_ptr<Terminal> terminal;
    TerminalDisplay display;
    TerminalKeys keys;
};

std::unique_ptr<TerminalConsole> open_terminal_console_on(
    int fd, bool owns_fd, TerminalEncoding encoding, std::string& error,
    const TerminalCapabilities& capabilities) {
    // On failure attach() has already closed the descriptor if it was owned, so returning null is
    // all that is left to do.
    std::unique_ptr<Terminal> terminal = Terminal::attach(fd, owns_fd, error, capabilities);
    if (terminal == nullptr) {
        return nullptr;
    }
    // A plain new, since std::make_unique cannot reach the private constructor; this function can,
    // as a friend.
    return std::unique_ptr<TerminalConsole>(new TerminalConsole(
        std::make_unique<TerminalConsole::Attached>(std::move(terminal), std::move(encoding))));
}

std::unique_ptr<Console> open_system_console(std::string& error) {
    return TerminalConsole::open(error);
}

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("/dev/tty: ") + std::strerror(errno);
        return nullptr;
    }
    // The true hands the descriptor over: from here on the Terminal closes it, or attach() does
    // when it fails.
    return open_terminal_console_on(fd, true, TerminalEncoding::from_locale(), error,
                                    described_capabilities(nullptr, fd));
}

TerminalConsole::TerminalConsole(std::unique_ptr<Attached> attached)
    : attached_(std::move(attached)) {}

// Defaulted here, not in the header, because deleting an Attached needs its complete type.
TerminalConsole::~TerminalConsole() = default;

ScreenModel& TerminalConsole::model() {
    return attached_->display.model();
}

void TerminalConsole::show(bool show_cursor) {
    attached_->display.flush(show_cursor);
}

bool TerminalConsole::keys_pending() {
    return attached_->keys.pending();
}

bool TerminalConsole::next_key(TypedKey& key) {
    return attached_->keys.next(key);
}

void TerminalConsole::take_in_keys_until(InputClock::time_point deadline) {
    attached_->keys.take_in_until(deadline);
}

const TerminalEncoding& TerminalConsole::line_encoding() const {
    return attached_->encoding;
}

bool TerminalConsole::read_cooked(std::string& out) {
    return read_cooked_line(*attached_->terminal, attached_->display, attached_->keys, out);
}

}  // namespace console
