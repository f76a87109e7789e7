#include "console/windows/windows_console.h"

#include <chrono>
#include <iterator>
#include <utility>

#include "console/line_editor.h"
#include "console/system_console.h"
#include "console/text/utf16.h"

namespace console {

std::unique_ptr<Console> open_system_console(std::string& error) {
    return WindowsConsole::open(error);
}

std::unique_ptr<WindowsConsole> WindowsConsole::open(std::string& error) {
    std::unique_ptr<WindowsSession> session = WindowsSession::open(error);
    if (session == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<WindowsConsole>(new WindowsConsole(std::move(session)));
}

WindowsConsole::WindowsConsole(std::unique_ptr<WindowsSession> session)
    : session_(std::move(session)),
      display_(session_->screen(), model_size_for(session_->window_size()),
               session_->initial_attribute()),
      keys_(*session_, display_) {}

WindowsConsole::~WindowsConsole() = default;

void WindowsConsole::clear_screen() {
    display_.model().clear_screen();
}

void WindowsConsole::move_cursor(std::uint8_t column, std::uint8_t row) {
    display_.model().move_cursor(column, row);
}

void WindowsConsole::set_bright() {
    display_.model().set_bright();
}

void WindowsConsole::set_normal() {
    display_.model().set_normal();
}

void WindowsConsole::write(std::string_view cp852) {
    display_.model().write(cp852);
}

bool WindowsConsole::key_waiting() {
    if (pending_extended_ >= 0) {
        return true;
    }
    display_.flush(false);
    return keys_.pending();
}

int WindowsConsole::read_key() {
    if (pending_extended_ >= 0) {
        return std::exchange(pending_extended_, -1);
    }
    display_.flush(false);
    TypedKey key;
    if (!keys_.next(key)) {
        // The console is gone: Esc ends whatever waits for the user.
        return kEsc;
    }
    if (key.decoded.code == 0) {
        pending_extended_ = key.decoded.extended;
    }
    return key.decoded.code;
}

void WindowsConsole::sleep_ms(std::uint16_t ms) {
    display_.flush(false);
    keys_.take_in_until(InputClock::now() + std::chrono::milliseconds(ms));
}

void WindowsConsole::flush() {
    display_.flush(false);
}

std::string WindowsConsole::read_line() {
    // Names are kept in UTF-8, so that a typed file name opens as typed.
    static const TerminalEncoding utf8 = TerminalEncoding::utf8();
    LineEditor editor(display_.model(), utf8);
    display_.flush(true);
    TypedKey key;
    while (keys_.next(key)) {
        if (editor.take(key.decoded, key.utf8)) {
            break;
        }
    }
    display_.flush(false);
    return editor.line();
}

bool WindowsConsole::read_cooked(std::string& out) {
    out.clear();
    keys_.give_back();
    if (keys_.gone()) {
        return false;  // no line will come
    }
    display_.flush(true);
    // The console echoes in the current attribute.
    SetConsoleTextAttribute(session_->screen(), display_.model().attribute());
    if (!session_->set_mode(WindowsSession::Mode::kCooked)) {
        throw ConsoleCallError("SetConsoleMode", GetLastError());
    }
    // Up to a whole line of the console's line editing at a time; a longer
    // one comes in several reads.
    wchar_t typed[4096];
    DWORD got = 0;
    const bool read = ReadConsoleW(session_->input(), typed, static_cast<DWORD>(std::size(typed)),
                                   &got, nullptr) != 0;
    const DWORD failure = GetLastError();
    if (!session_->set_mode(WindowsSession::Mode::kRaw) && read) {
        throw ConsoleCallError("SetConsoleMode", GetLastError());
    }
    // The console drew its echo itself; the model takes it as it stands.
    display_.take_what_the_console_drew();
    if (!read) {
        SetLastError(failure);
        return false;
    }
    out = utf8_of_utf16(std::u16string(typed, typed + got));
    return true;
}

}  // namespace console
