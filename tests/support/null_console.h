// A console that shows nothing and never blocks: every key is a blank, the
// typed line is empty, typed input has ended. Benchmarks and fuzz targets
// override what they need of it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace testing_support {

class NullConsole : public console::Console {
  public:
    void clear_screen() override {}
    void move_cursor(std::uint8_t, std::uint8_t) override {}
    void set_bright() override {}
    void set_normal() override {}
    void write(std::string_view) override {}
    bool key_waiting() override { return false; }
    int read_key() override { return ' '; }
    void sleep_ms(std::uint16_t) override {}
    void flush() override {}
    std::string read_line() override { return {}; }
    bool read_cooked(std::string& out) override {
        out.clear();
        return true;
    }
};

}  // namespace testing_support
