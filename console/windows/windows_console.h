// SPDX-License-Identifier: MIT
// The console in the Windows console: the program's screen buffer is sent
// only the cells of the screen model that changed before every wait, sleep
// or read. Typed parameter values are read through the console's own line
// editing and echo.
#pragma once

#include <memory>
#include <string>

#include "console/model_console.h"
#include "console/windows/display.h"
#include "console/windows/keys.h"
#include "console/windows/session.h"

namespace console {

class WindowsConsole : public ModelConsole {
  public:
    // Takes the console over (WindowsSession::open). Returns null with
    // `error` set when there is no console to draw on.
    static std::unique_ptr<WindowsConsole> open(std::string& error);

    // Gives the console back exactly as it was.
    ~WindowsConsole() override;

    bool read_cooked(std::string& out) override;

  protected:
    ScreenModel& model() override;
    void show(bool show_cursor) override;
    bool keys_pending() override;
    bool next_key(TypedKey& key) override;
    void take_in_keys_until(InputClock::time_point deadline) override;
    const TerminalEncoding& line_encoding() const override;

  private:
    explicit WindowsConsole(std::unique_ptr<WindowsSession> session);

    std::unique_ptr<WindowsSession> session_;
    WindowsDisplay display_;
    WindowsKeys keys_;
};

}  // namespace console
