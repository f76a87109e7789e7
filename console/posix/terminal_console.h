// The console on a terminal: a thin adapter from the console's operations to
// the units below it. Drawing goes to the screen model, and the terminal is
// sent only what changed, in one write, before every wait, sleep or read.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "console/text/encoding.h"

namespace console {

class TerminalConsole : public Console {
  public:
    // Opens the controlling terminal (/dev/tty, so standard output may be
    // redirected), enters raw mode and the alternate screen. Returns null with
    // `error` set when there is no terminal to draw on.
    static std::unique_ptr<TerminalConsole> open(std::string& error);

    // Leaves the alternate screen and gives the terminal back exactly as it was.
    ~TerminalConsole() override;

    void clear_screen() override;
    void move_cursor(std::uint8_t column, std::uint8_t row) override;
    void set_bright() override;
    void set_normal() override;
    void write(std::string_view cp852) override;
    bool key_waiting() override;
    int read_key() override;
    void sleep_ms(std::uint16_t ms) override;
    void flush() override;
    std::string read_line() override;
    bool read_cooked(std::string& out) override;

  private:
    struct Parts;
    explicit TerminalConsole(std::unique_ptr<Parts> parts);
    friend std::unique_ptr<TerminalConsole> open_terminal_console_on(int fd, bool owns_fd,
                                                                     TerminalEncoding encoding,
                                                                     std::string& error);
    std::unique_ptr<Parts> parts_;
};

// The console on an already open terminal, for the program's own open() and
// for tests on a pseudo-terminal.
std::unique_ptr<TerminalConsole> open_terminal_console_on(int fd, bool owns_fd,
                                                          TerminalEncoding encoding,
                                                          std::string& error);

}  // namespace console
