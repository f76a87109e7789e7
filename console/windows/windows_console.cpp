// SPDX-License-Identifier: MIT
#include "console/windows/windows_console.h"

#include <iterator>
#include <utility>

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

ScreenModel& WindowsConsole::model() {
    return display_.model();
}

void WindowsConsole::show(bool show_cursor) {
    display_.flush(show_cursor);
}

bool WindowsConsole::keys_pending() {
    return keys_.pending();
}

bool WindowsConsole::next_key(TypedKey& key) {
    return keys_.next(key);
}

void WindowsConsole::take_in_keys_until(InputClock::time_point deadline) {
    keys_.take_in_until(deadline);
}

const TerminalEncoding& WindowsConsole::line_encoding() const {
    // Names are kept in UTF-8, so that a typed file name opens as typed.
    static const TerminalEncoding utf8 = TerminalEncoding::utf8();
    return utf8;
}

bool WindowsConsole::read_cooked(std::string& out) {
    out.clear();
    keys_.give_back();
    if (keys_.input_gone()) {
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
