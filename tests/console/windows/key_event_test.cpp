// SPDX-License-Identifier: MIT
#include "console/windows/key_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

constexpr std::uint32_t kLeftCtrl = kLeftCtrlPressed;
constexpr std::uint32_t kLeftAlt = kLeftAltPressed;
constexpr std::uint32_t kShift = kShiftPressed;

struct EventCase {
    const char* name;
    KeyEvent event;
    // Expected: no key (code -1), a character code, or 0 and the extended code.
    int code;
    int extended;
    std::string utf8;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

KeyEvent down(std::uint16_t virtual_key, std::uint16_t scan, char16_t ch, std::uint32_t state = 0) {
    return KeyEvent{true, 1, virtual_key, scan, ch, state};
}

class KeyEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(KeyEvents, GiveThePcCodes) {
    const EventCase& c = GetParam();
    KeyEventReader reader;
    const std::optional<TypedKey> key = reader.take(c.event);
    if (c.code < 0) {
        EXPECT_FALSE(key.has_value());
        return;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->decoded.code, c.code);
    if (c.code == 0) {
        EXPECT_EQ(key->decoded.extended, c.extended);
    }
    EXPECT_EQ(key->bytes, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyEvents,
    ::testing::Values(
        // Keys with a character give its code page 852 byte; the line input
        // keeps the character itself, so a file name opens as typed.
        EventCase{"Letter", down('A', 0x1E, u'a'), 'a', 0, "a"},
        EventCase{"HungarianLetter", down(0xDB, 0x1A, u'ő'), 0x8B, 0, "\xC5\x91"},
        EventCase{"CharacterOutsideCodePage852", down(0x45, 0x12, u'€', kLeftCtrl | 0x0001), '?', 0,
                  "\xE2\x82\xAC"},
        EventCase{"Enter", down(0x0D, 0x1C, u'\r'), 13, 0, ""},
        EventCase{"Backspace", down(0x08, 0x0E, u'\b'), 8, 0, ""},
        EventCase{"CtrlA", down('A', 0x1E, 1, kLeftCtrl), 1, 0, ""},
        // Esc is 27, whether or not the console gives its character.
        EventCase{"Esc", down(0x1B, 0x01, 27), 27, 0, ""},
        EventCase{"EscWithoutItsCharacter", down(0x1B, 0x01, 0), 27, 0, ""},
        // Keys without a character, alone and with modifiers.
        EventCase{"Up", down(0x26, 0x48, 0), 0, 72, ""},
        EventCase{"CtrlUp", down(0x26, 0x48, 0, kLeftCtrl), 0, 141, ""},
        EventCase{"ShiftF1", down(0x70, 0x3B, 0, kShift), 0, 84, ""},
        EventCase{"F12", down(0x7B, 0x58, 0), 0, 134, ""},
        EventCase{"Delete", down(0x2E, 0x53, 0), 0, 83, ""},
        EventCase{"KeypadFiveWithoutNumLock", down(0x0C, 0x4C, 0), 0, 76, ""},
        EventCase{"ShiftTab", down(0x09, 0x0F, u'\t', kShift), 0, 15, ""},
        EventCase{"CtrlAt", down('2', 0x03, 0, kLeftCtrl | kShift), 0, 3, ""},
        // The left Alt: 0 and the code of the key, by its position.
        EventCase{"AltQ", down('Q', 0x10, u'q', kLeftAlt), 0, 16, ""},
        EventCase{"AltShiftQ", down('Q', 0x10, u'Q', kLeftAlt | kShift), 0, 16, ""},
        EventCase{"AltDigitOne", down('1', 0x02, u'1', kLeftAlt), 0, 120, ""},
        EventCase{"AltEnter", down(0x0D, 0x1C, u'\r', kLeftAlt), 0, 28, ""},
        EventCase{"AltUp", down(0x26, 0x48, 0, kLeftAlt), 0, 152, ""},
        EventCase{"AltF12", down(0x7B, 0x58, 0, kLeftAlt), 0, 140, ""},
        EventCase{"AltKeypadFiveHasNoCode", down(0x0C, 0x4C, 0, kLeftAlt), -1, 0, ""},
        // AltGr (the right Alt with Ctrl, or Ctrl with the left Alt) types the
        // layout's third character.
        EventCase{"AltGrV", down('V', 0x2F, u'@', 0x0001 | kLeftCtrl), '@', 0, "@"},
        EventCase{"CtrlLeftAltV", down('V', 0x2F, u'@', kLeftAlt | kLeftCtrl), '@', 0, "@"},
        // No key at all.
        EventCase{"ShiftAlone", down(0x10, 0x2A, 0, kShift), -1, 0, ""},
        EventCase{"CtrlAlone", down(0x11, 0x1D, 0, kLeftCtrl), -1, 0, ""},
        EventCase{"AltAlone", down(0x12, 0x38, 0, kLeftAlt), -1, 0, ""},
        EventCase{"CapsLock", down(0x14, 0x3A, 0), -1, 0, ""},
        EventCase{"NumLock", down(0x90, 0x45, 0), -1, 0, ""},
        EventCase{"ScrollLock", down(0x91, 0x46, 0), -1, 0, ""},
        EventCase{"WindowsKey", down(0x5B, 0x5B, 0), -1, 0, ""},
        EventCase{"LetterUp", KeyEvent{false, 1, 'A', 0x1E, u'a', 0}, -1, 0, ""},
        EventCase{"UpArrowUp", KeyEvent{false, 1, 0x26, 0x48, 0, 0}, -1, 0, ""},
        // Alt with keypad digits composes a character, which comes when Alt
        // is released.
        EventCase{"AltKeypadDigit", down(0x61, 0x4F, 0, kLeftAlt), -1, 0, ""},
        EventCase{"AltReleasedWithComposedCharacter", KeyEvent{false, 1, 0x12, 0x38, u'é', 0}, 0x82,
                  0, "\xC3\xA9"}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(KeyEventReader, ACharacterOutsideTheBasicPlaneIsOneKeyFromItsTwoHalves) {
    KeyEventReader reader;
    // U+1F600, as a key event for each of its surrogates.
    EXPECT_FALSE(reader.take(down(0xE7, 0, 0xD83D)).has_value());
    const std::optional<TypedKey> key = reader.take(down(0xE7, 0, 0xDE00));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->decoded.code, '?');
    EXPECT_EQ(key->bytes, "\xF0\x9F\x98\x80");
    // A second half without its first gives nothing.
    EXPECT_FALSE(reader.take(down(0xE7, 0, 0xDE00)).has_value());
}

}  // namespace
}  // namespace console
