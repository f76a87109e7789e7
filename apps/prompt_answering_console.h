// SPDX-License-Identifier: MIT
// The console that answers the file-name prompt with a file name given on
// the command line, as if it had been typed there: around the program's own
// console, it passes everything through but the first line input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/text/encoding.h"

namespace apps {

// How the line input would show `name` (bytes in the terminal's `encoding`)
// as it is typed, in code page 852: a character the page lacks shows as '?'.
// Nothing when the name could not be typed at the prompt at all: it holds a
// control character, or more characters than the line input takes.
std::optional<std::string> prompt_echo(std::string_view name,
                                       const console::TerminalEncoding& encoding);

class PromptAnsweringConsole : public console::Console {
  public:
    // `shown` is the name's echo in code page 852 (prompt_echo()).
    PromptAnsweringConsole(console::Console& inner, std::string name, std::string shown);

    void clear_screen() override { inner_.clear_screen(); }
    void move_cursor(std::uint8_t column, std::uint8_t row) override {
        inner_.move_cursor(column, row);
    }
    void set_bright() override { inner_.set_bright(); }
    void set_normal() override { inner_.set_normal(); }
    void write(std::string_view cp852) override { inner_.write(cp852); }
    bool key_waiting() override { return inner_.key_waiting(); }
    int read_key() override { return inner_.read_key(); }
    void sleep_ms(std::uint16_t ms) override { inner_.sleep_ms(ms); }
    void flush() override { inner_.flush(); }
    // The first call answers with the name, echoed as typed and ended with
    // Enter's CR LF; later calls read from the inner console.
    std::string read_line() override;
    bool read_cooked(std::string& out) override { return inner_.read_cooked(out); }

  private:
    console::Console& inner_;
    std::string name_;
    std::string shown_;
    bool answered_ = false;
};

}  // namespace apps
