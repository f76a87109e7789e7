// The console in the Windows console: a thin adapter from the console's
// operations to the units below it. Drawing goes to the screen model, and the
// program's screen buffer is sent only the cells that changed before every
// wait, sleep or read. Typed parameter values are read through the
// console's own line editing and echo.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "console/windows/display.h"
#include "console/windows/keys.h"
#include "console/windows/session.h"

namespace console {

class WindowsConsole : public Console {
  public:
    // Takes the console over (WindowsSession::open). Returns null with
    // `error` set when there is no console to draw on.
    static std::unique_ptr<WindowsConsole> open(std::string& error);

    // Gives the console back exactly as it was.
    ~WindowsConsole() override;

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
    explicit WindowsConsole(std::unique_ptr<WindowsSession> session);

    std::unique_ptr<WindowsSession> session_;
    WindowsDisplay display_;
    WindowsKeys keys_;
    // The extended code of a key without a character, after its 0.
    int pending_extended_ = -1;
};

}  // namespace console
