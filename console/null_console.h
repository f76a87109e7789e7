// SPDX-License-Identifier: MIT
// A console that shows nothing and never blocks: no key is ever pending,
// every key wait is answered at once with a blank, the typed line is empty
// and typed input has ended. Runs without a terminal, benchmarks and tests
// override what they need of it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

class NullConsole : public Console {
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
    bool read_cooked(std::string& out) override {
        out.clear();
        return true;
    }
};

}  // namespace console
