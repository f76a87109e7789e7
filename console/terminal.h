// The terminal device under the console: raw mode for drawing and keys, the
// canonical mode for the keyboard read as text, and the user's own settings
// given back on every way out, including signals.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/encoding.h"

namespace console {

class TerminalConsole;

struct WindowSize {
    int columns = 80;
    int rows = 25;
};

class Terminal {
  public:
    enum class Mode { kRaw, kCooked };

    // Takes over the terminal on `fd`: saves its settings, installs the
    // signal handlers that give it back, enters raw mode and the alternate
    // screen. Only one Terminal may exist at a time. Returns null with
    // `error` set when `fd` is no terminal.
    static std::unique_ptr<Terminal> attach(int fd, bool owns_fd, std::string& error);

    // Leaves the alternate screen, restores the settings exactly as saved and
    // the signal handlers as they were.
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int fd() const { return fd_; }
    // Becomes readable when the program has come back from a stop and the
    // terminal was taken over again, or the window changed; take_resumed()
    // empties it.
    int wake_fd() const { return wake_read_; }
    // True once after each such comeback: the screen must be repainted.
    bool take_resumed();

    // The window as it was at start; 80x25 when the terminal does not say.
    WindowSize window_size() const { return size_; }

    // Raw: no echo, no line editing, keys byte by byte, signals kept; the
    // cursor hidden and autowrap off. Cooked: the terminal's own line editing
    // and echo, the cursor shown and autowrap on. Both switch at once
    // (keys typed ahead stay queued). False when the settings could not be set.
    bool set_mode(Mode mode);
    Mode mode() const { return mode_; }

    // Whether the terminal's echo shows control characters as ^X.
    bool echoes_control_characters() const;
    // The erase, kill and end-of-input characters of the line editing.
    unsigned char erase_character() const { return saved_.c_cc[VERASE]; }
    unsigned char kill_character() const { return saved_.c_cc[VKILL]; }
    unsigned char end_of_input_character() const { return saved_.c_cc[VEOF]; }

    // Whether the program's job holds the terminal (true when it cannot tell).
    bool in_foreground() const;
    // In the background the program stops until continued, as a job that
    // wants the terminal does. True when it holds the terminal afterwards
    // (a job that cannot be stopped goes on in the background).
    bool stop_while_in_background() const;

    // Writes all of `bytes` (partial writes and interruptions resumed).
    void write_all(std::string_view bytes) const;

  private:
    Terminal(int fd, bool owns_fd, const termios& saved, WindowSize size, int wake_read,
             int wake_write);

    int fd_;
    bool owns_fd_;
    termios saved_;
    WindowSize size_;
    int wake_read_;
    int wake_write_;
    Mode mode_ = Mode::kRaw;
};

// The console on an already open terminal, for the program's own open() and
// for tests on a pseudo-terminal.
std::unique_ptr<TerminalConsole> open_terminal_console_on(int fd, bool owns_fd,
                                                          TerminalEncoding encoding,
                                                          std::string& error);

}  // namespace console
