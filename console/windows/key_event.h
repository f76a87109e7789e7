// SPDX-License-Identifier: MIT
// A key event as the Windows console reports it, and the PC key it gives.
//
// The console reports every key going down and coming up with its virtual
// key code, its scan code, the character it types (a UTF-16 unit, 0 for a
// key without one) and the modifiers held. This unit knows no system header,
// so that every platform's tests check it; the values are the console's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/keys.h"

namespace console {

// The modifiers of a key event (its control key state).
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;

// The virtual key codes this unit tells apart.
namespace vk {
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kClear = 0x0C;  // keypad 5 with Num Lock off
inline constexpr std::uint16_t kMenu = 0x12;   // Alt
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kNext = 0x22;   // Page Down
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kDigit2 = 0x32;
inline constexpr std::uint16_t kNumpad0 = 0x60;
inline constexpr std::uint16_t kNumpad9 = 0x69;
inline constexpr std::uint16_t kF1 = 0x70;
inline constexpr std::uint16_t kF12 = 0x7B;
}  // namespace vk

struct KeyEvent {
    bool key_down = true;
    std::uint16_t repeat_count = 1;
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    char16_t character = 0;
    std::uint32_t control_state = 0;
    bool operator==(const KeyEvent&) const = default;
};

// Turns the console's key events into keys: a TypedKey with the PC's codes
// (`code` 1..255 for a key with a character, 0 with `extended` for one
// without or with the left Alt; `consumed` is 1) and the character as UTF-8. Keeps the first half
// of a character outside the basic plane until its second half comes.
class KeyEventReader {
  public:
    // The key an event gives, once: the caller takes it repeat_count times.
    // None for a key coming up (but for the character an Alt+keypad number
    // composes, which comes with Alt's release), for Shift, Ctrl, Alt and the
    // lock keys alone, and for a key the PC has no code for.
    std::optional<TypedKey> take(const KeyEvent& event);

  private:
    char16_t high_surrogate_ = 0;
};

}  // namespace console
