// SPDX-License-Identifier: MIT
// The terminal device under the console: raw mode for drawing and keys, the
// canonical mode for the keyboard read as text, waiting for input, and the
// user's own settings given back on every way out, including signals.
#pragma once

#include <termios.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen_model.h"
#include "console/vt/mode_switches.h"
#include "console/vt/terminal_capabilities.h"
#include "console/vt/typed_ahead_line.h"

namespace console {

// A terminal call that failed where the program cannot go on: it ends with
// the terminal given back and this message, naming the call.
class TerminalError : public std::runtime_error {
  public:
    TerminalError(const char* call, int error);
};

class Terminal {
  public:
    enum class Mode { kRaw, kCooked };

    // Takes over the terminal on `fd`: saves its settings, installs the
    // signal handlers that give it back, enters raw mode and the alternate
    // screen, as far as the terminal's `capabilities` go. Only one Terminal
    // may exist at a time. Returns null with `error` set when `fd` is no
    // terminal.
    static std::unique_ptr<Terminal> attach(
        int fd, bool owns_fd, std::string& error,
        const TerminalCapabilities& capabilities = kEveryCapability);

    // Leaves the alternate screen (or, without one, erases the program's
    // screen), restores the settings exactly as saved and the signal handlers
    // as they were.
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int fd() const { return fd_; }
    // The controls the terminal has beyond the ones every terminal knows.
    const TerminalCapabilities& capabilities() const { return capabilities_; }

    // The window as it was at start; 80x25 when the terminal does not say.
    WindowSize window_size() const { return size_; }
    // The window as it is now (it may have changed since); the size at start
    // when the terminal does not say.
    WindowSize current_size() const;

    // What waiting for input found.
    struct Ready {
        bool input = false;  // bytes (or the end of them) can be read
        // The program came back from a stop and took the terminal over
        // again, or the window changed: the screen must be repainted.
        bool woken = false;
    };
    // Waits up to `timeout_ms` (-1: for ever) for input (unless `for_input`
    // is false) or a wake-up. A signal ends the wait early with nothing found,
    // and so does a moment's shortage of memory in the system. Any other
    // failure, or a shortage that lasts, throws TerminalError: the program
    // cannot wait for the user any more.
    Ready wait(int timeout_ms, bool for_input = true);
    // True once after each comeback or change of the window; empties the
    // wake-up pipe.
    bool take_resumed();

    // What one read of the terminal gave: bytes, the end of the input (in the
    // line mode, Ctrl-D at the start of a line; in raw mode, a terminal that
    // is gone), nothing because a signal came, or a failure.
    enum class Read { kBytes, kEnd, kInterrupted, kFailed };
    // Appends what one read of the terminal gives to `bytes`.
    Read read_input(std::string& bytes);

    // Raw: no echo, no line editing, keys byte by byte, signals kept; the
    // cursor hidden and autowrap off. Cooked: the terminal's own line editing
    // and echo, the cursor shown and autowrap on. Both switch at once
    // (keys typed ahead stay queued). False when the settings could not be
    // set: then nothing changed, and last_error() tells why.
    bool set_mode(Mode mode);
    Mode mode() const { return mode_; }
    int last_error() const { return last_error_; }

    // Whether the terminal's echo shows control characters as ^X.
    bool echoes_control_characters() const;
    // The special characters of the terminal's own line editing.
    LineControls line_controls() const;

    // Whether the program's job holds the terminal (true when it cannot tell).
    bool in_foreground() const;
    // Stops the program, as a job in the background that wants the terminal
    // is stopped, until it is continued (by the shell's fg). A job that cannot
    // be stopped goes on at once.
    void stop_as_background_job() const;

    // Writes all of `bytes`: partial writes are resumed, and an interrupted
    // write or a terminal that would block is waited for. False when a write
    // failed: the terminal's screen is then unknown, and take_lost_write()
    // says so once.
    bool write_all(std::string_view bytes);
    bool take_lost_write() { return std::exchange(lost_write_, false); }

  private:
    Terminal(int fd, bool owns_fd, const termios& saved, WindowSize size, int wake_read,
             int wake_write, const TerminalCapabilities& capabilities);
    // The terminal was never taken over: it is left as it is.
    void abandon();

    int fd_;
    bool owns_fd_;
    termios saved_;
    WindowSize size_;
    int wake_read_;
    int wake_write_;
    TerminalCapabilities capabilities_;
    // The handlers send these: they stay as made for the Terminal's life.
    const vt::ModeSwitches switches_;
    Mode mode_ = Mode::kRaw;
    int last_error_ = 0;
    bool lost_write_ = false;
    int shortages_ = 0;  // waits cut short in a row by a lack of memory
    bool abandoned_ = false;
};

}  // namespace console
