// SPDX-License-Identifier: MIT
// The text screen and keyboard as the simulator sees them.
//
// Everything the simulator shows or reads goes through this interface, so the
// simulator never touches a terminal or escape codes and tests can hand it a
// scripted console. Text is code page 852 bytes; the line break is CR LF.
// How the back ends under it are built is told in docs/architecture.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Bits 0-2 foreground (blue, green, red), bit 3 bright foreground,
// bits 4-6 background in the same order, bit 7 bright background.
using Attribute = std::uint8_t;

inline constexpr Attribute kBrightForeground = 0x08;

// Code returned by read_key() for Esc.
inline constexpr int kEsc = 27;

class Console {
  public:
    virtual ~Console() = default;

    // Every cell becomes a blank in the current attribute; cursor to (1, 1).
    virtual void clear_screen() = 0;
    // 1-based, column first. If either is 0 or beyond the window, nothing moves.
    virtual void move_cursor(std::uint8_t column, std::uint8_t row) = 0;
    // attribute := attribute OR 0x08
    virtual void set_bright() = 0;
    // attribute := attribute AND 0x77
    virtual void set_normal() = 0;
    // Code page 852 text at the cursor. CR goes to column 1, LF one row down
    // (scrolling below the last row); writing never wraps.
    virtual void write(std::string_view cp852) = 0;

    // True when a key is pending. Never blocks.
    virtual bool key_waiting() = 0;
    // Blocks for a key and returns its character code 0..255. A key without a
    // character (or with Alt) returns 0, and its extended code at the next call.
    virtual int read_key() = 0;
    // Shows everything written so far, then pauses; 0 returns at once.
    virtual void sleep_ms(std::uint16_t ms) = 0;
    // Shows everything written so far, as every wait, sleep or read of the
    // console does first: for a wait the console does not see, such as a
    // parameter file that is a pipe whose writer has not written yet. Called
    // again after such a wait was cut short by a stop and a resume, it
    // repaints the screen.
    virtual void flush() = 0;

    // A typed line, echoed: Enter ends it (echoing CR LF), Backspace erases the
    // last character, Esc the whole line; at most 254 characters. The result is
    // in the terminal's own encoding, so a typed file name opens as typed.
    virtual std::string read_line() = 0;

    // The keyboard as a text source: one read through the terminal's own line
    // editing and echo. On success `out` holds the bytes read (ending in LF
    // when Enter ended the line) and is empty at the end of input (Ctrl-D at
    // the start of a line). Returns false when the read itself failed.
    virtual bool read_cooked(std::string& out) = 0;
};

// The console every simulator routine uses. Set by the program entry (or by a
// test) before anything is drawn.
Console& active();
void set_active(Console& console);

// Makes a console the active one for as long as the scope lives, and puts the
// one before back afterwards, so that active() never outlives its console.
class ActiveConsole {
  public:
    explicit ActiveConsole(Console& console);
    ~ActiveConsole();
    ActiveConsole(const ActiveConsole&) = delete;
    ActiveConsole& operator=(const ActiveConsole&) = delete;

  private:
    Console* previous_;
};

}  // namespace console
