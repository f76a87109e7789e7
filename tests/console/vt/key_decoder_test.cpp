// SPDX-License-Identifier: MIT
#include "console/vt/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace console {
namespace {

// The keys as a UTF-8 terminal sends them.
DecodedKey decode_key(std::string_view input, bool final) {
    // Static so that the encoding is built once: the property test below comes through here 40000
    // times.
    static const TerminalEncoding utf8 = TerminalEncoding::utf8();
    return console::decode_key(input, final, utf8);
}

// One call of the decoder: the bytes waiting, whether more may follow, and what must be cut off
// the front. Bytes after the first key belong to later calls, so "ab" expects only 'a' and one
// byte consumed.
struct KeyCase {
    const char* name;
    std::string input;
    // True when no more bytes will come, as after the timeout. An ambiguous start then has to be
    // decided instead of waited for.
    bool final;
    // 0 leaves the input untouched until more arrives. A lone Esc gives 0 while final is false and
    // 1 when it is true.
    std::size_t consumed;
    // 1 to 255 is a character or control key, 0 means that the key is in extended, and -1 means no
    // key. With -1, consumed tells a wait (0) from bytes that are dropped (more than 0).
    int code;
    // Compared only when code is 0. The other cases write 0 here as a filler.
    int extended;
};

// GoogleTest finds this through the type's namespace and prints the case name in failure messages,
// not a dump of the struct with its escape bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKey, GivesThePcCode) {
    const KeyCase& c = GetParam();
    const DecodedKey key = decode_key(c.input, c.final);
    EXPECT_EQ(key.consumed, c.consumed);
    EXPECT_EQ(key.code, c.code);
    // For an ordinary character or a dropped sequence the extended code has no meaning, so it is
    // not pinned down.
    if (key.code == 0) {
        EXPECT_EQ(key.extended, c.extended);
    }
}

// A std::string so that literals can be joined with +. Keeping Esc separate also ends its hex
// escape: written together, "\x1bA" would be read as one longer escape.
const std::string kEsc = "\x1b";

// The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8. So "1;7" is Ctrl+Alt, where
// Alt wins and Home gives 151, and "1;9" is Meta, which gives Up the same 152 as a doubled Esc
// does. Shift leaves arrows unchanged but has its own codes on function keys. A sequence broken by
// a new Esc gives up only its own bytes: Esc [ 1 is 3, and the Up that follows stays whole. The
// overlong one is dropped after 2 + 40 = 42 bytes without waiting for an end.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeKey,
    ::testing::Values(
        // Characters and control keys.
        KeyCase{"Letter", "ab", false, 1, 'a', 0}, KeyCase{"Enter", "\r", false, 1, 13, 0},
        KeyCase{"DelIsBackspace", "\x7f", false, 1, 8, 0},
        KeyCase{"CtrlHIsBackspace", "\b", false, 1, 8, 0}, KeyCase{"Tab", "\t", false, 1, 9, 0},
        KeyCase{"CtrlA", "\x01", false, 1, 1, 0},
        KeyCase{"CtrlSpace", std::string(1, '\0'), false, 1, 0, 3},
        // A character in UTF-8 is one key with its code page 852 byte.
        KeyCase{"Utf8SmallOWithDoubleAcute", "\xc5\x91x", false, 2, 0x8B, 0},
        KeyCase{"Utf8SmallAAcute", "\xc3\xa1", false, 2, 0xA0, 0},
        KeyCase{"Utf8MediumShade", "\xe2\x96\x92", false, 3, 0xB1, 0},
        KeyCase{"Utf8NotInCodePage852", "\xe2\x82\xac", false, 3, '?', 0},
        KeyCase{"Utf8IncompleteWaits", "\xc5", false, 0, -1, 0},
        KeyCase{"Utf8IncompleteDecided", "\xe2\x96", true, 2, '?', 0},
        KeyCase{"InvalidByte", "\xff", false, 1, '?', 0},
        // Esc alone, and its timeout.
        KeyCase{"LoneEscWaits", kEsc, false, 0, -1, 0},
        KeyCase{"LoneEscAfterTimeout", kEsc, true, 1, 27, 0},
        KeyCase{"EscEscIsEscThenNext", kEsc + kEsc + "q", false, 1, 27, 0},
        // Esc Esc may still become Meta+arrow; once nothing more comes, the
        // first Esc is a key of its own.
        KeyCase{"EscEscWaits", kEsc + kEsc, false, 0, -1, 0},
        KeyCase{"EscEscAfterTimeout", kEsc + kEsc, true, 1, 27, 0},
        KeyCase{"EscBeforeUnknownAltKey", kEsc + " ", false, 1, 27, 0},
        KeyCase{"EscBeforeAccentedLetter", kEsc + "\xc3\xa1", false, 1, 27, 0},
        // Arrows and navigation keys, CSI and SS3 forms.
        KeyCase{"Up", kEsc + "[A", false, 3, 0, 72}, KeyCase{"Down", kEsc + "[B", false, 3, 0, 80},
        KeyCase{"Right", kEsc + "[C", false, 3, 0, 77},
        KeyCase{"Left", kEsc + "[D", false, 3, 0, 75},
        KeyCase{"UpApplicationMode", kEsc + "OA", false, 3, 0, 72},
        KeyCase{"HomeCsi", kEsc + "[H", false, 3, 0, 71},
        KeyCase{"EndSs3", kEsc + "OF", false, 3, 0, 79},
        KeyCase{"HomeVt220", kEsc + "[1~", false, 4, 0, 71},
        KeyCase{"EndVt220", kEsc + "[4~", false, 4, 0, 79},
        KeyCase{"HomeRxvt", kEsc + "[7~", false, 4, 0, 71},
        KeyCase{"Insert", kEsc + "[2~", false, 4, 0, 82},
        KeyCase{"Delete", kEsc + "[3~", false, 4, 0, 83},
        KeyCase{"PageUp", kEsc + "[5~", false, 4, 0, 73},
        KeyCase{"PageDown", kEsc + "[6~", false, 4, 0, 81},
        KeyCase{"KeypadCenter", kEsc + "[E", false, 3, 0, 76},
        KeyCase{"KeypadCenterLinuxConsole", kEsc + "[G", false, 3, 0, 76},
        KeyCase{"MetaUpRxvt", kEsc + kEsc + "[A", false, 4, 0, 152},
        KeyCase{"MetaF1Rxvt", kEsc + kEsc + "OP", false, 4, 0, 104},
        KeyCase{"MetaDeleteRxvt", kEsc + kEsc + "[3~", false, 5, 0, 163},
        KeyCase{"MetaArrowNotYetComplete", kEsc + kEsc + "[", false, 0, -1, 0},
        KeyCase{"ShiftTab", kEsc + "[Z", false, 3, 0, 15},
        // Function keys.
        KeyCase{"F1Ss3", kEsc + "OP", false, 3, 0, 59},
        KeyCase{"F4Ss3", kEsc + "OS", false, 3, 0, 62},
        KeyCase{"F1Vt220", kEsc + "[11~", false, 5, 0, 59},
        KeyCase{"F1LinuxConsole", kEsc + "[[A", false, 4, 0, 59},
        KeyCase{"F5LinuxConsole", kEsc + "[[E", false, 4, 0, 63},
        KeyCase{"F5", kEsc + "[15~", false, 5, 0, 63},
        KeyCase{"F6", kEsc + "[17~", false, 5, 0, 64},
        KeyCase{"F10", kEsc + "[21~", false, 5, 0, 68},
        KeyCase{"F11", kEsc + "[23~", false, 5, 0, 133},
        KeyCase{"F12", kEsc + "[24~", false, 5, 0, 134},
        // Modifiers as a parameter, and rxvt's own forms.
        KeyCase{"ShiftF1", kEsc + "[1;2P", false, 6, 0, 84},
        KeyCase{"CtrlF1", kEsc + "[1;5P", false, 6, 0, 94},
        KeyCase{"AltF4", kEsc + "[1;3S", false, 6, 0, 107},
        KeyCase{"ShiftF5", kEsc + "[15;2~", false, 7, 0, 88},
        KeyCase{"CtrlF12", kEsc + "[24;5~", false, 7, 0, 138},
        KeyCase{"AltF12", kEsc + "[24;3~", false, 7, 0, 140},
        KeyCase{"ShiftF3Rxvt", kEsc + "[25~", false, 5, 0, 86},
        KeyCase{"CtrlF1Rxvt", kEsc + "[11^", false, 5, 0, 94},
        KeyCase{"ShiftUpIsUp", kEsc + "[1;2A", false, 6, 0, 72},
        KeyCase{"CtrlLeft", kEsc + "[1;5D", false, 6, 0, 115},
        KeyCase{"CtrlRight", kEsc + "[1;5C", false, 6, 0, 116},
        KeyCase{"CtrlUp", kEsc + "[1;5A", false, 6, 0, 141},
        KeyCase{"AltDown", kEsc + "[1;3B", false, 6, 0, 160},
        KeyCase{"CtrlAltHomeIsAlt", kEsc + "[1;7H", false, 6, 0, 151},
        KeyCase{"MetaIsAlt", kEsc + "[1;9A", false, 6, 0, 152},
        KeyCase{"CtrlEnd", kEsc + "[1;5F", false, 6, 0, 117},
        KeyCase{"CtrlPageUp", kEsc + "[5;5~", false, 6, 0, 132},
        KeyCase{"CtrlDelete", kEsc + "[3;5~", false, 6, 0, 147},
        KeyCase{"CtrlUpSs3Modifier", kEsc + "O5A", false, 4, 0, 141},
        KeyCase{"CtrlLeftRxvt", kEsc + "Od", false, 3, 0, 115},
        KeyCase{"ShiftUpRxvt", kEsc + "[a", false, 3, 0, 72},
        KeyCase{"ShiftInsertRxvt", kEsc + "[2$", false, 4, 0, 82},
        KeyCase{"CtrlInsertRxvt", kEsc + "[2^", false, 4, 0, 146},
        KeyCase{"KeypadEnter", kEsc + "OM", false, 3, 13, 0},
        KeyCase{"KeypadDigit", kEsc + "Oq", false, 3, '1', 0},
        // Alt+key: the code of the key the character is on.
        KeyCase{"AltQ", kEsc + "q", false, 2, 0, 16}, KeyCase{"AltP", kEsc + "p", false, 2, 0, 25},
        KeyCase{"AltShiftA", kEsc + "A", false, 2, 0, 30},
        KeyCase{"AltL", kEsc + "l", false, 2, 0, 38}, KeyCase{"AltZ", kEsc + "z", false, 2, 0, 44},
        KeyCase{"AltM", kEsc + "m", false, 2, 0, 50}, KeyCase{"Alt1", kEsc + "1", false, 2, 0, 120},
        KeyCase{"Alt0", kEsc + "0", false, 2, 0, 129},
        KeyCase{"AltExclamationIsAlt1", kEsc + "!", false, 2, 0, 120},
        KeyCase{"AltMinus", kEsc + "-", false, 2, 0, 130},
        KeyCase{"AltEquals", kEsc + "=", false, 2, 0, 131},
        KeyCase{"AltComma", kEsc + ",", false, 2, 0, 51},
        KeyCase{"AltSlash", kEsc + "/", false, 2, 0, 53},
        KeyCase{"AltCloseBracketAsOnThePc", kEsc + "]", false, 2, 0, 27},
        KeyCase{"AltEnter", kEsc + "\r", false, 2, 0, 28},
        KeyCase{"AltBackspace", kEsc + "\x7f", false, 2, 0, 14},
        // Alt+O and Alt+[ start sequences: only the timeout tells them.
        KeyCase{"EscOWaits", kEsc + "O", false, 0, -1, 0},
        KeyCase{"AltOAfterTimeout", kEsc + "O", true, 2, 0, 24},
        KeyCase{"EscBracketWaits", kEsc + "[", false, 0, -1, 0},
        KeyCase{"AltBracketAfterTimeout", kEsc + "[", true, 2, 0, 26},
        // Incomplete sequences wait; decided, they are dropped.
        KeyCase{"PartialCsiWaits", kEsc + "[1;5", false, 0, -1, 0},
        KeyCase{"PartialCsiDropped", kEsc + "[1;5", true, 5, -1, 0},
        KeyCase{"PartialLinuxWaits", kEsc + "[[", false, 0, -1, 0},
        KeyCase{"PartialSs3Waits", kEsc + "O1;", false, 0, -1, 0},
        // Sequences that are no key are swallowed whole.
        KeyCase{"UnknownCsi", kEsc + "[99~x", false, 5, -1, 0},
        KeyCase{"UnknownFinal", kEsc + "[5z", false, 4, -1, 0},
        KeyCase{"PrivateCsi", kEsc + "[?1;2c", false, 7, -1, 0},
        KeyCase{"FocusIn", kEsc + "[I", false, 3, -1, 0},
        KeyCase{"CenterWithAltHasNoCode", kEsc + "[1;3E", false, 6, -1, 0},
        KeyCase{"CsiBrokenByEsc", kEsc + "[1" + kEsc + "[A", false, 3, -1, 0},
        KeyCase{"OverlongCsi", kEsc + "[" + std::string(40, '1'), false, 42, -1, 0},
        KeyCase{"Empty", "", true, 0, -1, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The console loops over decode_key(): it must always make progress once no
// more bytes will come, never consume past the input, and give every key a
// code its callers can use.
TEST(DecodeKeyProperties, AlwaysProgressesOnArbitraryBytes) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated. Plain % is
    // used because the standard fixes the engine's output but not that of its distributions.
    std::mt19937 rng(12345);
    // Bytes weighted towards the ones sequences are made of.
    const std::string alphabet = std::string("\x1b\x1b\x1b[[[OO;;~$^@0123456789ABCDPQRSZa~") +
                                 "\x7f\r\t\xc3\xa1\xe2\x82\xac\xff";
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        // 1 to 12 bytes, never none: empty input rightly consumes 0 even when final, which would
        // break the progress check below.
        const int length = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i) {
            // About one byte in four is drawn from all 256 values. The rest come from the
            // alphabet, since purely random bytes would seldom get beyond the first Esc.
            input.push_back(rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                           : alphabet[rng() % alphabet.size()]);
        }
        // Both modes get the same input, so a prefix that may wait in the first pass has to be
        // decided in the second.
        for (const bool final : {false, true}) {
            const DecodedKey key = decode_key(input, final);
            // A caller removes this many bytes from its queue, so a larger count would run past
            // the end.
            ASSERT_LE(key.consumed, input.size());
            if (final) {
                // A caller that repeats until its queue is empty would loop forever on 0 here.
                ASSERT_GE(key.consumed, 1u);
            }
            // Code and extended are checked only when something was consumed, as a waiting decoder
            // has no key to report.
            if (key.consumed > 0) {
                ASSERT_GE(key.code, -1);
                ASSERT_LE(key.code, 255);
                if (key.code == 0) {
                    // Code 0 promises an extended code, so 0 in both would name no key.
                    // Ctrl+Space, which arrives as a NUL byte, therefore reports 3.
                    ASSERT_NE(key.extended, 0);
                }
            } else {
                // Waiting is allowed only while more bytes may come.
                ASSERT_FALSE(final);
            }
        }
    }
}

TEST(DecodeKeyEncoding, ReadsTheLocaleCharset) {
    // ISO-8859-2 0xF5 is o with double acute, code page 852 0x8B.
    const TerminalEncoding latin2 = TerminalEncoding::for_charset("ISO-8859-2");
    // for_charset() falls back to UTF-8 for a charset it cannot convert, so this shows that the
    // conversion is missing on the system. Going on would fail for that reason alone, since 0xF5
    // is not valid UTF-8.
    if (latin2.is_utf8()) {
        GTEST_SKIP() << "iconv lacks ISO-8859-2";
    }
    // The third argument selects console::decode_key() itself, because the helper above is tied to
    // UTF-8. The byte goes through U+0151 to 0x8B, the same code that C5 91 gives on a UTF-8
    // terminal, so callers see one code whatever the charset.
    const DecodedKey key = decode_key("\xf5", false, latin2);
    EXPECT_EQ(key.consumed, 1u);
    EXPECT_EQ(key.code, 0x8B);
}

}  // namespace
}  // namespace console
