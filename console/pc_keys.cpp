// SPDX-License-Identifier: MIT
#include "console/pc_keys.h"

#include <array>
#include <string_view>

namespace console {

namespace {

// The extended codes of a key alone and with Shift, Ctrl or Alt; 0 where the
// PC has none.
struct Codes {
    std::uint8_t plain;
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

constexpr Codes kCodes[] = {
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {77, 77, 116, 157},    // Right
    {75, 75, 115, 155},    // Left
    {76, 0, 143, 0},       // Center
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {15, 15, 0, 0},        // Shift+Tab
};
static_assert(std::size(kCodes) == static_cast<std::size_t>(PcKey::kBackTab) + 1);

// The rows of a US keyboard that Alt gives codes for: the scan code of the
// first key of each row, and its keys unshifted and shifted. The codes of the
// letter rows are their scan codes; those of the digit row lie at 120..131.
struct KeyRow {
    std::uint8_t first_scan;
    std::string_view keys;
    std::string_view shifted;
    std::uint8_t first_code;
};
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+", 120},
    {16, "qwertyuiop[]", "QWERTYUIOP{}", 16},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

// Alt with Backspace, Tab and Enter, by character and by scan code.
struct ControlKey {
    char ch;
    std::uint8_t scan;
    std::uint8_t code;
};
constexpr ControlKey kControlKeys[] = {
    {'\b', 14, 14}, {0x7F, 14, 14}, {'\t', 15, 165}, {'\r', 28, 28}};

constexpr std::array<std::uint8_t, 128> make_alt_codes() {
    std::array<std::uint8_t, 128> codes{};
    for (const KeyRow& row : kRows) {
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(row.first_code + i);
            codes[static_cast<std::uint8_t>(row.keys[i])] = code;
            codes[static_cast<std::uint8_t>(row.shifted[i])] = code;
        }
    }
    for (const ControlKey& key : kControlKeys) {
        codes[static_cast<std::uint8_t>(key.ch)] = key.code;
    }
    return codes;
}
constexpr std::array<std::uint8_t, 128> kAltCodes = make_alt_codes();

}  // namespace

std::uint8_t pc_extended_code(PcKey key, int modifiers) {
    const Codes& codes = kCodes[static_cast<std::size_t>(key)];
    if ((modifiers & kAltHeld) != 0) {
        return codes.alt;
    }
    if ((modifiers & kCtrlHeld) != 0) {
        return codes.ctrl;
    }
    if ((modifiers & kShiftHeld) != 0) {
        return codes.shift;
    }
    return codes.plain;
}

std::uint8_t pc_alt_code(char ch) {
    const auto byte = static_cast<std::uint8_t>(ch);
    return byte < kAltCodes.size() ? kAltCodes[byte] : 0;
}

std::uint8_t pc_alt_code_of_scan(std::uint16_t scan) {
    for (const KeyRow& row : kRows) {
        if (scan >= row.first_scan && scan < row.first_scan + row.keys.size()) {
            return static_cast<std::uint8_t>(row.first_code + (scan - row.first_scan));
        }
    }
    for (const ControlKey& key : kControlKeys) {
        if (key.scan == scan) {
            return key.code;
        }
    }
    return 0;
}

}  // namespace console
