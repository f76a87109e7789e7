// SPDX-License-Identifier: MIT
// A terminal emulator for tests: bytes a program writes go in, and its screen
// comes out as rows of UTF-8 text, cells and cursor, as a user would see it.
#pragma once

#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

class TerminalEmulator {
  public:
    TerminalEmulator(int columns, int rows);
    ~TerminalEmulator();
    TerminalEmulator(const TerminalEmulator&) = delete;
    TerminalEmulator& operator=(const TerminalEmulator&) = delete;

    void feed(std::string_view bytes);
    // The window takes a new size; what does not fit is cut off.
    void resize(int columns, int rows);
    // Where the emulator's answers to the program's queries go.
    void on_answer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Row r (1-based) as UTF-8, trailing blanks removed.
    std::string row(int r) const;
    // Every row.
    std::vector<std::string> screen() const;
    // The character in one cell as UTF-8 (a blank for an empty cell).
    std::string text_at(int column, int row) const;
    VTermScreenCell cell(int column, int row) const;
    // The cursor, 1-based (column, row).
    std::pair<int, int> cursor() const;

    bool bold(int column, int row) const;
    // Drawn bright: bold, or a bright palette colour.
    bool bright(int column, int row) const;
    bool alternate_screen() const { return alternate_screen_; }
    bool cursor_visible() const { return cursor_visible_; }

  private:
    static void on_output(const char* bytes, std::size_t length, void* self);
    static int on_property(VTermProp prop, VTermValue* value, void* self);

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int columns_;
    int rows_;
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    std::function<void(std::string_view)> answer_;
};

}  // namespace testing_support
