// SPDX-License-Identifier: MIT
// The console on a terminal: the terminal is sent only what changed on the
// screen model, in one write, before every wait, sleep or read.
#pragma once

#include <memory>
#include <string>

#include "console/model_console.h"
#include "console/text/encoding.h"
#include "console/vt/terminal_capabilities.h"

namespace console {

class TerminalConsole : public ModelConsole {
  public:
    // Opens the controlling terminal (/dev/tty, so standard output may be
    // redirected), enters raw mode and the alternate screen. Its charset is
    // the LC_CTYPE locale's, which the program sets at its start, and the
    // controls it has are the ones its description (named by TERM) gives.
    // Returns null with `error` set when there is no terminal to draw on.
    static std::unique_ptr<TerminalConsole> open(std::string& error);

    // Leaves the alternate screen and gives the terminal back exactly as it was.
    ~TerminalConsole() override;

    bool read_cooked(std::string& out) override;

  protected:
    ScreenModel& model() override;
    void show(bool show_cursor) override;
    bool keys_pending() override;
    bool next_key(TypedKey& key) override;
    void take_in_keys_until(InputClock::time_point deadline) override;
    const TerminalEncoding& line_encoding() const override;

  private:
    // The terminal as attached, and its display and keys over it.
    struct Attached;
    explicit TerminalConsole(std::unique_ptr<Attached> attached);
    friend std::unique_ptr<TerminalConsole> open_terminal_console_on(
        int fd, bool owns_fd, TerminalEncoding encoding, std::string& error,
        const TerminalCapabilities& capabilities);
    std::unique_ptr<Attached> attached_;
};

// The console on an already open terminal, with the controls it has, for the
// program's own open() and for tests on a pseudo-terminal.
std::unique_ptr<TerminalConsole> open_terminal_console_on(
    int fd, bool owns_fd, TerminalEncoding encoding, std::string& error,
    const TerminalCapabilities& capabilities = kEveryCapability);

}  // namespace console
