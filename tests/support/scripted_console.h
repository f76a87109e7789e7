// SPDX-License-Identifier: MIT
// A console for tests: the screen is a ScreenModel, keys and typed lines come
// from a script, and every wait is recorded with the screen as it stood.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"

namespace testing_support {

// Thrown when the program under test waits for input the script does not hold,
// so that a test fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedConsole : public console::Console {
  public:
    enum class Wait { kSleep, kKey, kLine, kCooked };
    struct Event {
        Wait wait;
        int ms = 0;                     // kSleep
        std::vector<std::string> rows;  // the screen when the wait began (code page 852)
    };

    explicit ScriptedConsole(int columns = 80, int rows = 25);

    // The script.
    std::deque<int> keys;            // codes read_key() returns, in order
    std::deque<std::string> lines;   // lines read_line() returns
    std::deque<std::string> cooked;  // chunks read_cooked() returns ("" = end of input)
    bool fail_cooked = false;        // read_cooked() reports a failed read
    // Whether every event keeps a copy of the screen (off for long runs).
    bool snapshots = true;

    // What happened.
    std::vector<Event> events;
    int key_polls = 0;
    int flushes = 0;

    const console::ScreenModel& screen() const { return model_; }
    std::string row(int r) const { return model_.row_text(r); }
    // The row with trailing blanks removed.
    std::string trimmed_row(int r) const;

    void clear_screen() override { model_.clear_screen(); }
    void move_cursor(std::uint8_t column, std::uint8_t row) override {
        model_.move_cursor(column, row);
    }
    void set_bright() override { model_.set_bright(); }
    void set_normal() override { model_.set_normal(); }
    void write(std::string_view cp852) override { model_.write(cp852); }
    bool key_waiting() override;
    int read_key() override;
    void sleep_ms(std::uint16_t ms) override;
    void flush() override { ++flushes; }
    std::string read_line() override;
    bool read_cooked(std::string& out) override;

  private:
    void record(Wait wait, int ms = 0);
    console::ScreenModel model_;
};

}  // namespace testing_support
