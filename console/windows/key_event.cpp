// SPDX-License-Identifier: MIT
#include "console/windows/key_event.h"

#include <utility>

#include "console/pc_keys.h"
#include "console/text/code_page_852.h"
#include "console/text/utf16.h"
#include "console/text/utf8.h"

namespace console {

namespace {

struct NavigationKey {
    std::uint16_t virtual_key;
    PcKey key;
};
constexpr NavigationKey kNavigationKeys[] = {
    {vk::kUp, PcKey::kUp},         {vk::kDown, PcKey::kDown},     {vk::kRight, PcKey::kRight},
    {vk::kLeft, PcKey::kLeft},     {vk::kClear, PcKey::kCenter},  {vk::kHome, PcKey::kHome},
    {vk::kEnd, PcKey::kEnd},       {vk::kPrior, PcKey::kPageUp},  {vk::kNext, PcKey::kPageDown},
    {vk::kInsert, PcKey::kInsert}, {vk::kDelete, PcKey::kDelete},
};

// The PC key of a key without a character: arrows, navigation and function keys.
std::optional<PcKey> navigation_key(std::uint16_t virtual_key) {
    if (virtual_key >= vk::kF1 && virtual_key <= vk::kF12) {
        return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (virtual_key - vk::kF1));
    }
    for (const NavigationKey& entry : kNavigationKeys) {
        if (entry.virtual_key == virtual_key) {
            return entry.key;
        }
    }
    return std::nullopt;
}

TypedKey character_key(char32_t ch) {
    const auto cp852 = unicode_to_cp852(ch);
    // A control character keeps its code: Enter 13, Backspace 8, Ctrl+A 1.
    const int code = cp852 ? *cp852 : '?';
    return TypedKey{DecodedKey{1, code, 0}, ch >= 0x20 ? to_utf8(ch) : ""};
}

std::optional<TypedKey> extended_key(std::uint8_t code) {
    if (code == 0) {
        return std::nullopt;  // the PC has no such key
    }
    return TypedKey{DecodedKey{1, 0, code}, ""};
}

}  // namespace

std::optional<TypedKey> KeyEventReader::take(const KeyEvent& event) {
    const char16_t unit = event.character;
    if (!event.key_down) {
        // Alt+keypad digits compose a character, given when Alt comes up.
        if (event.virtual_key == vk::kMenu && unit != 0 && !is_low_surrogate(unit)) {
            return character_key(unit);
        }
        return std::nullopt;
    }
    const std::uint32_t state = event.control_state;
    const bool left_alt = (state & kLeftAltPressed) != 0;
    const bool ctrl = (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
    const bool shift = (state & kShiftPressed) != 0;
    const std::optional<PcKey> navigation = navigation_key(event.virtual_key);

    // Ctrl with the left Alt acts as AltGr, which types a layout's third
    // character (such as @ on a Hungarian keyboard): that is a character.
    // The right Alt alone is AltGr on such layouts, so only the left one is Alt.
    const bool alt_gr_character = ctrl && unit >= 0x20;
    if (left_alt && !alt_gr_character) {
        if (navigation) {
            return extended_key(pc_extended_code(*navigation, kAltHeld));
        }
        if (event.virtual_key >= vk::kNumpad0 && event.virtual_key <= vk::kNumpad9) {
            return std::nullopt;  // part of a number that composes a character
        }
        return extended_key(pc_alt_code_of_scan(event.scan_code));
    }

    if (unit != 0) {
        if (is_high_surrogate(unit)) {
            high_surrogate_ = unit;
            return std::nullopt;  // its second half follows
        }
        const char16_t high = std::exchange(high_surrogate_, 0);
        if (is_low_surrogate(unit)) {
            if (high == 0) {
                return std::nullopt;
            }
            return character_key(from_surrogates(high, unit));
        }
        if (event.virtual_key == vk::kTab && shift) {
            return extended_key(pc_extended_code(PcKey::kBackTab, kShiftHeld));
        }
        return character_key(unit);
    }

    // Esc types character 27; a console that reports it without the
    // character still names the key.
    if (event.virtual_key == vk::kEscape) {
        return character_key(27);
    }
    if (navigation) {
        return extended_key(
            pc_extended_code(*navigation, (shift ? kShiftHeld : 0) | (ctrl ? kCtrlHeld : 0)));
    }
    if (event.virtual_key == vk::kDigit2 && ctrl) {
        return extended_key(3);  // Ctrl+@
    }
    return std::nullopt;
}

}  // namespace console
