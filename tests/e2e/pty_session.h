// SPDX-License-Identifier: MIT
// One run of a program on an 80x25 pseudo-terminal, drawn into a terminal
// emulator, with a user's keyboard on the other side.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/terminal_emulator.h"
#include "tests/support/termios_compare.h"

namespace e2e {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

using std::chrono::milliseconds;

struct LaunchOptions {
    // Files laid into the child's working directory before it starts: name, content.
    std::vector<std::pair<std::string, std::string>> files;
    // Standard output goes to a file in the working directory instead of the pty.
    bool stdout_to_file = false;
    // The program's command-line arguments.
    std::vector<std::string> arguments;
    // Or to this device (such as /dev/full).
    std::string stdout_device;
    // The window size the pty reports to the program; the emulator that
    // shows its output stays 80x25.
    unsigned short reported_columns = kColumns;
    unsigned short reported_rows = kRows;
    // The terminal's suspend character (Ctrl-Z) stays on; off, the key reaches
    // the program as any other (a Windows console's end of input).
    bool suspend_character = true;
};

struct ExitStatus {
    bool exited = false;  // false: killed by a signal
    int code = -1;        // exit status when exited
    int signal = 0;       // the signal otherwise
};

class PtySession {
  public:
    PtySession(const std::string& program, LaunchOptions options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Bytes as a user types them.
    void type(std::string_view bytes);
    // Esc alone: once it has been read from the terminal, a pause long enough
    // for it to count as a lone key.
    void press_esc();

    // Reads what the child writes until `predicate` holds or `timeout` passes.
    bool wait_for(const std::function<bool()>& predicate,
                  milliseconds timeout = milliseconds(3000));
    // Reads what the child writes for `duration`.
    void pump(milliseconds duration);
    // True when the screen's text did not change at all for `duration`.
    bool stands_still(milliseconds duration);
    // The user changes the window's size: the emulator takes the new size and
    // the program is told, as a terminal window tells it.
    void resize(int columns, int rows);

    // Waits until the terminal is in canonical (line) mode or in raw mode.
    bool wait_for_canonical(bool canonical, milliseconds timeout = milliseconds(3000));

    // Row r (1-based) as UTF-8, trailing blanks removed.
    std::string row(int r) const { return emulator_.row(r); }
    // Every row of the emulator's window.
    std::vector<std::string> screen() const { return emulator_.screen(); }
    // The character in one cell as UTF-8 (a blank for an empty cell).
    std::string cell(int column, int row) const { return emulator_.text_at(column, row); }
    // The screen, numbered rows, for failure messages.
    std::string dump() const;
    bool bold(int column, int row) const { return emulator_.bold(column, row); }
    // Drawn bright: bold, or a bright palette colour.
    bool bright(int column, int row) const { return emulator_.bright(column, row); }
    bool alternate_screen() const { return emulator_.alternate_screen(); }
    bool cursor_visible() const { return emulator_.cursor_visible(); }

    // Waits for the child to end. Empty when it is still running at the timeout.
    std::optional<ExitStatus> wait_exit(milliseconds timeout = milliseconds(3000));
    bool running();
    pid_t pid() const { return pid_; }
    void send_signal(int signal);

    // The terminal's settings as the child got them, and as they are now.
    const termios& termios_before() const { return before_; }
    termios termios_now() const;

    // Everything the child wrote to the terminal.
    const std::string& transcript() const { return transcript_; }
    // The child's standard output, when it went to a file.
    std::string stdout_text() const;
    const std::string& directory() const { return directory_; }

  private:
    bool read_once(int timeout_ms);
    // Reads what the child writes until it has read everything typed, or
    // until `deadline`.
    void wait_typed_read(std::chrono::steady_clock::time_point deadline);
    void reap();

    std::string directory_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    termios before_{};
    testing_support::TerminalEmulator emulator_{kColumns, kRows};
    std::string transcript_;
};

// The words that start a program under test before its own path: none for a
// program of this machine, an emulator for one built for another.
std::vector<std::string> launcher_words();

// Whether the programs under test are Windows programs (run under wine): they
// draw into a console of their own, which the emulator's console shows on
// the terminal and feeds with its keys, so nothing of the terminal's own
// settings, signals or line mode is theirs. POPSIM_TARGET_SYSTEM in the
// environment takes the place of the build's choice.
bool windows_programs();

// Waits until the program reads a line through its console's own line
// editing, after which typed keys make that line. On a POSIX terminal its
// line mode shows it; a Windows console edits the line behind a terminal in
// raw mode, and keys typed before its read wait in its input, so there is
// nothing to wait for.
bool reads_a_line(PtySession& s);

using testing_support::describe;
using testing_support::same_termios;

// The content of a fixture file from tests/e2e/fixtures.
std::string fixture(const std::string& name);

}  // namespace e2e
