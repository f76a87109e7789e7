// The console of a run without a terminal: nothing is shown, every key wait
// is answered at once, no key is ever pending, and the keyboard as a text
// source is standard input. The file-name prompt gets an empty line, which
// selects that keyboard.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace apps {

class QuietConsole : public console::Console {
  public:
    void clear_screen() override {}
    void move_cursor(std::uint8_t, std::uint8_t) override {}
    void set_bright() override {}
    void set_normal() override {}
    void write(std::string_view) override {}
    bool key_waiting() override { return false; }
    // A blank: the waits after the echo and at a thinning go on at once.
    int read_key() override { return ' '; }
    void sleep_ms(std::uint16_t) override {}
    void flush() override {}
    std::string read_line() override { return {}; }
    // One read of standard input; empty at its end, false when it failed.
    bool read_cooked(std::string& out) override;
};

}  // namespace apps
