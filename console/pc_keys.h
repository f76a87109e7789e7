// SPDX-License-Identifier: MIT
// The PC's key codes for the keys that have no character: the extended code
// that read_key() gives after its 0, for a key alone or with Shift, Ctrl or
// Alt, and for Alt with a key that has a character. Every way keys arrive
// (a terminal's escape sequences, the Windows console's key events) ends here.
#pragma once

#include <cstdint>

namespace console {

enum class PcKey : std::uint8_t {
    kUp,
    kDown,
    kRight,
    kLeft,
    kCenter,  // keypad 5 with Num Lock off
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kInsert,
    kDelete,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kBackTab,  // Shift+Tab
};

// Modifiers held with a key, as bits.
inline constexpr int kShiftHeld = 1;
inline constexpr int kAltHeld = 2;
inline constexpr int kCtrlHeld = 4;

// The extended code of `key` with `modifiers`; 0 where the PC has none. The
// PC gives Alt precedence over Ctrl, and Ctrl over Shift.
std::uint8_t pc_extended_code(PcKey key, int modifiers);

// The extended code of Alt with the key that types the ASCII character `ch`
// on a US keyboard, shifted or not (the code follows the key, not the
// character); 0 where the PC has none.
std::uint8_t pc_alt_code(char ch);

// The same for the key with the PC scan code `scan` (set 1, as the Windows
// console reports it).
std::uint8_t pc_alt_code_of_scan(std::uint16_t scan);

}  // namespace console
