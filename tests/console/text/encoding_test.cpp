// SPDX-License-Identifier: MIT
#include "console/text/encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/texts.h"

namespace {

using console::cp852_to_unicode;
using console::TerminalEncoding;
using console::unicode_to_cp852;

// Checks the conversions between code page 852 bytes, Unicode characters and the bytes a terminal
// exchanges. Chosen pairs fix the mapping in both directions, and a loop over all 256 bytes shows
// that it is one-to-one. The terminal tests then build on that mapping: encode() turns page bytes
// into UTF-8, and decode_one() splits the first character off its input and returns how many bytes
// it took, with 0 for input that holds no whole character yet.
struct TableRow {
    std::uint8_t byte;
    char32_t unicode;
};

class Cp852Table : public ::testing::TestWithParam<TableRow> {};

TEST_P(Cp852Table, MapsBothWays) {
    EXPECT_EQ(cp852_to_unicode(GetParam().byte), GetParam().unicode);
    EXPECT_EQ(unicode_to_cp852(GetParam().unicode), GetParam().byte);
}

// The Hungarian letters, small and capital, the bar glyph, and the edges.
INSTANTIATE_TEST_SUITE_P(
    Rows, Cp852Table,
    ::testing::Values(TableRow{0xA0, U'á'}, TableRow{0x82, U'é'}, TableRow{0xA1, U'í'},
                      TableRow{0xA2, U'ó'}, TableRow{0x94, U'ö'}, TableRow{0x8B, U'ő'},
                      TableRow{0xA3, U'ú'}, TableRow{0x81, U'ü'}, TableRow{0xFB, U'ű'},
                      TableRow{0xB5, U'Á'}, TableRow{0x90, U'É'}, TableRow{0xD6, U'Í'},
                      TableRow{0xE0, U'Ó'}, TableRow{0x99, U'Ö'}, TableRow{0x8A, U'Ő'},
                      TableRow{0xE9, U'Ú'}, TableRow{0x9A, U'Ü'}, TableRow{0xEB, U'Ű'},
                      TableRow{0xB1, U'\u2592'}, TableRow{0xB0, U'\u2591'},
                      TableRow{0xDB, U'\u2588'}, TableRow{0x80, U'Ç'}, TableRow{0xFE, U'\u25A0'},
                      TableRow{0xFF, U'\u00A0'}, TableRow{0x41, U'A'}, TableRow{0x20, U' '},
                      TableRow{0x7E, U'~'}));

// insert() reports false for a character already seen, which would make the way back ambiguous.
// The counter is an int because an 8-bit one would wrap at 255 and never reach 256.
TEST(Cp852, EveryByteRoundTripsAndNoTwoShareACharacter) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = cp852_to_unicode(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(seen.insert(ch).second) << "byte " << byte;
        EXPECT_EQ(unicode_to_cp852(ch), byte) << "byte " << byte;
    }
}

// The result is an empty optional, not a substitute such as '?', so the caller can tell a missing
// character from a real question mark.
TEST(Cp852, CharactersOutsideThePageHaveNoByte) {
    for (const char32_t ch : {U'à', U'€', U'\u0152', U'\u2594', U'\U0001F600'}) {
        EXPECT_EQ(unicode_to_cp852(ch), std::nullopt) << static_cast<unsigned>(ch);
    }
}

TEST(Utf8Terminal, EncodesTheProgramsTexts) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    EXPECT_TRUE(utf8.is_utf8());
    // The expected literal is split after \xA1 because the "f" that follows is a hex digit and
    // would be taken into the escape.
    EXPECT_EQ(utf8.encode(sim::texts::kTitle),
              "Demogr\xC3\xA1"
              "fia");
    EXPECT_EQ(utf8.encode(sim::texts::kTooLarge), "T\xC3\xBAl nagy");
    EXPECT_EQ(utf8.encode(sim::texts::kBarPiece), "\xE2\x96\x92\xE2\x96\x92");
    // One page byte can become several terminal bytes: 0x8B is U+0151, which is C5 91 in UTF-8.
    EXPECT_EQ(utf8.encode(std::uint8_t{0x8B}), "\xC5\x91");  // ő
}

// The page table gives these bytes characters of their own, but sent raw they would act on the
// terminal: 0x0A would move the cursor and 0x1B could start an escape sequence.
TEST(Utf8Terminal, ControlBytesShowAsQuestionMarks) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    for (const std::uint8_t byte : {0x00, 0x07, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}) {
        EXPECT_EQ(utf8.encode(byte), "?") << int{byte};
    }
}

// Starts at 0x20 and skips 0x7F because control bytes are encoded as "?" and so cannot decode back
// to themselves.
TEST(Utf8Terminal, WhatItEncodesDecodesBackToTheSameCharacter) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F) {
            continue;
        }
        const std::string& bytes = utf8.encode(static_cast<std::uint8_t>(byte));
        char32_t ch = 0;
        // The extra "x" shows that decoding stops at the end of the first character instead of
        // taking all the input.
        EXPECT_EQ(utf8.decode_one(bytes + "x", ch), bytes.size()) << "byte " << byte;
        EXPECT_EQ(ch, cp852_to_unicode(static_cast<std::uint8_t>(byte))) << "byte " << byte;
    }
}

struct DecodeCase {
    const char* name;
    std::string input;
    // Bytes taken by the first character. 0 asks for more input, while a malformed start takes 1
    // and yields U+FFFD.
    std::size_t length;
    char32_t ch;  // when length > 0
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, SplitsOffTheFirstCharacter) {
    const DecodeCase& c = GetParam();
    char32_t ch = U'\0';
    EXPECT_EQ(TerminalEncoding::utf8().decode_one(c.input, ch), c.length);
    // With length 0 there is no character, so ch is left unchecked.
    if (c.length > 0) {
        EXPECT_EQ(ch, c.ch);
    }
}

// A prefix that could still become valid gives 0, as E0 alone does. Once the next byte rules that
// out the result is 1: E0 80 would be overlong, ED A0 a surrogate and F4 90 above U+10FFFF. Only
// the first byte is given up even when the break comes late, so for E2 96 "a" the 96 is left for
// the next call, and the "a" is not lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"Ascii", "ab", 1, U'a'},
                      DecodeCase{"TwoBytes", "\xC3\xA1z", 2, U'á'},
                      DecodeCase{"ThreeBytes", "\xE2\x96\x92\xE2", 3, U'\u2592'},
                      DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
                      DecodeCase{"Empty", "", 0, 0}, DecodeCase{"IncompleteTwo", "\xC3", 0, 0},
                      DecodeCase{"IncompleteThree", "\xE2\x96", 0, 0},
                      DecodeCase{"IncompleteFour", "\xF0\x9F\x98", 0, 0},
                      DecodeCase{"IncompleteAfterE0", "\xE0", 0, 0},
                      DecodeCase{"LoneContinuation",
                                 "\x80"
                                 "a",
                                 1, U'\uFFFD'},
                      DecodeCase{"InvalidLead", "\xFF", 1, U'\uFFFD'},
                      DecodeCase{"OverlongTwo", "\xC0\xAF", 1, U'\uFFFD'},
                      DecodeCase{"OverlongThree", "\xE0\x80\xAF", 1, U'\uFFFD'},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", 1, U'\uFFFD'},
                      DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", 1, U'\uFFFD'},
                      DecodeCase{"BrokenSequence",
                                 "\xE2"
                                 "a",
                                 1, U'\uFFFD'},
                      DecodeCase{"BrokenLate",
                                 "\xE2\x96"
                                 "a",
                                 1, U'\uFFFD'}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Spelling and case do not matter, and ANSI_X3.4-1968 is the name the C locale commonly reports
// for ASCII. A charset that cannot be found falls back to UTF-8 instead of failing.
TEST(CharsetNames, UnicodeAsciiAndUnknownCharsetsAreTakenAsUtf8) {
    for (const char* name :
         {"UTF-8", "utf-8", "utf8", "ANSI_X3.4-1968", "ASCII", "", "NO-SUCH-CHARSET-AT-ALL"}) {
        EXPECT_TRUE(TerminalEncoding::for_charset(name).is_utf8()) << name;
    }
}

}  // namespace
