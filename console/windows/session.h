// SPDX-License-Identifier: MIT
// The Windows console under the console service: its input and a screen
// buffer of the program's own, with the console given back as the user had
// it (the active screen buffer, the modes and the code pages) on every way
// out: an ordinary end, an error, Ctrl+C, Ctrl+Break and closing the window.
#pragma once

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/screen_model.h"

namespace console {

// A console call that failed where the program cannot go on: it ends with
// the console given back and this message, naming the call.
class ConsoleCallError : public std::runtime_error {
  public:
    ConsoleCallError(const char* call, DWORD error);
};

// The system's message for an error number, in English where it has one.
std::string system_message(DWORD error);

class WindowsSession {
  public:
    enum class Mode { kRaw, kCooked };

    // Takes the console over: opens its input and the user's screen buffer
    // (CONIN$ and CONOUT$, so that standard handles may be redirected),
    // saves their modes and the code pages, and makes a screen buffer of the
    // window's size active in place of the user's, in raw mode. Only one
    // session may exist at a time. Returns null with `error` set when there
    // is no console to draw on.
    static std::unique_ptr<WindowsSession> open(std::string& error);

    // Gives the console back exactly as saved.
    ~WindowsSession();
    WindowsSession(const WindowsSession&) = delete;
    WindowsSession& operator=(const WindowsSession&) = delete;

    HANDLE input() const { return input_; }
    // The program's own screen buffer.
    HANDLE screen() const { return screen_; }
    // The window of the user's screen buffer at start.
    WindowSize window_size() const { return window_; }
    // The user's colours at start.
    Attribute initial_attribute() const { return initial_attribute_; }

    // Raw: keys one by one with no echo, Ctrl+C kept as the signal it is.
    // Cooked: the console's own line editing and echo. False when the mode
    // could not be set.
    bool set_mode(Mode mode);

  private:
    struct Saved {
        HANDLE input = INVALID_HANDLE_VALUE;
        HANDLE user_screen = INVALID_HANDLE_VALUE;
        DWORD input_mode = 0;
        DWORD user_screen_mode = 0;
        UINT code_page = 0;
        UINT output_code_page = 0;
    };
    WindowsSession(const Saved& saved, HANDLE screen, WindowSize window, Attribute attribute);
    // Puts back everything saved; safe to call from the control handler's
    // thread, and more than once.
    static void give_back(const Saved& saved);
    static BOOL WINAPI on_control(DWORD event);

    Saved saved_;
    HANDLE input_;
    HANDLE screen_;
    WindowSize window_;
    Attribute initial_attribute_;
};

}  // namespace console
