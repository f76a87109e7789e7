/*
 * Checks the conversions between code page 852 bytes, Unicode characters and the bytes a terminal
 * sends and takes. The page's own table is pinned first, and later tests use it as the reference
 * for what encode() and decode_one() must give. Encodings are made directly as UTF-8, from a
 * charset name or from the current locale, and a charset that cannot be converted shows itself by
 * is_utf8() being true. The locale tests change LC_CTYPE for the whole process, so they save it
 * first and put it back before they end.
 */
#include "console/encoding.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>

#include <set>
#include <string>

#include "sim/texts.h"

namespace {

using console::cp852_to_unicode;
using console::TerminalEncoding;
using console::unicode_to_cp852;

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

TEST(Cp852, EveryByteRoundTripsAndNoTwoShareACharacter) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = cp852_to_unicode(static_cast<std::uint8_t>(byte));
        // insert() reports false for a character that an earlier byte already gave. Two such bytes
        // could not both come back from the reverse lookup.
        EXPECT_TRUE(seen.insert(ch).second) << "byte " << byte;
        // An empty result equals no number, so a character without a way back fails here too.
        EXPECT_EQ(unicode_to_cp852(ch), byte) << "byte " << byte;
    }
}

TEST(Cp852, CharactersOutsideThePageHaveNoByte) {
    for (const char32_t ch : {U'à', U'€', U'\u0152', U'\u2594', U'\U0001F600'}) {
        EXPECT_EQ(unicode_to_cp852(ch), std::nullopt) << static_cast<unsigned>(ch);
    }
}

TEST(Utf8Terminal, EncodesTheProgramsTexts) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    EXPECT_TRUE(utf8.is_utf8());
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the f
    // of "fia" would become part of \xA1.
    EXPECT_EQ(utf8.encode(sim::texts::kTitle),
              "Demogr\xC3\xA1"
              "fia");
    EXPECT_EQ(utf8.encode(sim::texts::kTooLarge), "T\xC3\xBAl nagy");
    EXPECT_EQ(utf8.encode(sim::texts::kBarPiece), "\xE2\x96\x92\xE2\x96\x92");
    // The uint8_t argument is a code page 852 byte, not a character of the terminal: 0x8B is
    // U+0151, which UTF-8 writes as C5 91.
    EXPECT_EQ(utf8.encode(std::uint8_t{0x8B}), "\xC5\x91");  // ő
}

TEST(Utf8Terminal, ControlBytesShowAsQuestionMarks) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    // Sent raw, such bytes would act on the terminal instead of showing: 0x0D moves the cursor and
    // 0x1B starts an escape sequence.
    for (const std::uint8_t byte : {0x00, 0x07, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}) {
        EXPECT_EQ(utf8.encode(byte), "?") << int{byte};
    }
}

TEST(Utf8Terminal, WhatItEncodesDecodesBackToTheSameCharacter) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    // Bytes below 0x20 and 0x7F are left out because control bytes encode as "?", which cannot
    // decode back to them.
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F) {
            continue;
        }
        const std::string bytes = utf8.encode(static_cast<std::uint8_t>(byte));
        char32_t ch = 0;
        // The added x shows that decoding stops after one character: byte 0xB1 becomes E2 96 92,
        // so the result must be 3 with the x left over.
        EXPECT_EQ(utf8.decode_one(bytes + "x", ch), bytes.size()) << "byte " << byte;
        EXPECT_EQ(ch, cp852_to_unicode(static_cast<std::uint8_t>(byte))) << "byte " << byte;
    }
}

// A length of 0 means that there is no whole character yet and more bytes may complete it. Bytes
// that can never become one give length 1 and U+FFFD, so a caller always moves on.
struct DecodeCase {
    const char* name;
    std::string input;
    std::size_t length;
    char32_t ch;  // when length > 0
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, SplitsOffTheFirstCharacter) {
    const DecodeCase& c = GetParam();
    char32_t ch = U'\0';
    EXPECT_EQ(TerminalEncoding::utf8().decode_one(c.input, ch), c.length);
    if (c.length > 0) {
        EXPECT_EQ(ch, c.ch);
    }
}

// Input is refused as soon as no continuation could make it valid. E0 alone may still be
// completed, but E0 80 may not, since the byte after E0 must be at least A0. ED A0 80 would be the
// surrogate U+D800 and F4 90 80 80 would be U+110000, past the last character. Only the first byte
// is given up, so in E2 96 followed by "a" the letter is still there to decode.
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

TEST(CharsetNames, UnicodeAsciiAndUnknownCharsetsAreTakenAsUtf8) {
    // ASCII is a subset of UTF-8, so taking it as UTF-8 changes none of its characters.
    // ANSI_X3.4-1968 is the name glibc gives ASCII.
    for (const char* name :
         {"UTF-8", "utf-8", "utf8", "ANSI_X3.4-1968", "ASCII", "", "NO-SUCH-CHARSET-AT-ALL"}) {
        EXPECT_TRUE(TerminalEncoding::for_charset(name).is_utf8()) << name;
    }
    EXPECT_FALSE(TerminalEncoding::for_charset("ISO-8859-2").is_utf8());
}

TEST(Latin2Terminal, HungarianLettersAreSingleBytesAndTheShadeFallsBackToAHash) {
    const TerminalEncoding latin2 = TerminalEncoding::for_charset("ISO-8859-2");
    // With the UTF-8 fallback each check below would fail for this one reason, so the test stops
    // here.
    ASSERT_FALSE(latin2.is_utf8());
    EXPECT_EQ(latin2.encode(sim::texts::kTitle),
              "Demogr\xE1"
              "fia");
    EXPECT_EQ(latin2.encode(std::uint8_t{0x8B}), "\xF5");  // ő
    EXPECT_EQ(latin2.encode(std::uint8_t{0xEB}), "\xDB");  // Ű
    EXPECT_EQ(latin2.encode(std::uint8_t{0xB1}), "#");     // no shade glyph
    EXPECT_EQ(latin2.encode(std::uint8_t{0xB2}), "?");     // nor the dark one
    EXPECT_EQ(latin2.encode(std::uint8_t{0x1B}), "?");
    EXPECT_EQ(latin2.encode(std::uint8_t{'A'}), "A");
}

TEST(Cp852Terminal, EveryDrawableByteGoesOutUnchanged) {
    const TerminalEncoding cp852 = TerminalEncoding::for_charset("IBM852");
    // A charset without a converter falls back to UTF-8, so this tells whether the C library at
    // hand knows the page.
    if (cp852.is_utf8()) {
        GTEST_SKIP() << "no converter for code page 852 here";
    }
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte != 0x7F) {
            EXPECT_EQ(cp852.encode(static_cast<std::uint8_t>(byte)),
                      std::string(1, static_cast<char>(byte)))
                << "byte " << byte;
        }
    }
}

TEST(Latin2Terminal, TypedBytesDecodeOneByOne) {
    const TerminalEncoding latin2 = TerminalEncoding::for_charset("ISO-8859-2");
    char32_t ch = 0;
    EXPECT_EQ(latin2.decode_one("\xF5x", ch), 1u);
    EXPECT_EQ(ch, U'ő');
    // In UTF-8 the byte E1 opens a three-byte character and would have to wait. Here it is a whole
    // á, so the length is 1 at once.
    EXPECT_EQ(latin2.decode_one("\xE1", ch), 1u);
    EXPECT_EQ(ch, U'á');
    EXPECT_EQ(latin2.decode_one("a", ch), 1u);
    EXPECT_EQ(ch, U'a');
    EXPECT_EQ(latin2.decode_one("", ch), 0u);
}

TEST(MultiByteTerminal, IncompleteCharacterWaitsForItsRest) {
    const TerminalEncoding euc = TerminalEncoding::for_charset("EUC-JP");
    if (euc.is_utf8()) {
        GTEST_SKIP() << "no EUC-JP converter here";
    }
    // é is three bytes in this charset.
    EXPECT_EQ(euc.encode(std::uint8_t{0x82}), "\x8F\xAB\xB1");
    char32_t ch = 0;
    EXPECT_EQ(euc.decode_one("\x8F\xAB", ch), 0u);
    // The character is passed again from its first byte: after a result of 0 the caller keeps the
    // bytes and adds to them, as nothing was consumed.
    EXPECT_EQ(euc.decode_one("\x8F\xAB\xB1z", ch), 3u);
    EXPECT_EQ(ch, U'é');
    EXPECT_EQ(euc.decode_one("z", ch), 1u);
    EXPECT_EQ(ch, U'z');
}

TEST(FromLocale, PlainCLocaleIsTakenAsUtf8) {
    // Copied into a string because later setlocale() calls may overwrite the text that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_TRUE(TerminalEncoding::from_locale().is_utf8());
    std::setlocale(LC_CTYPE, saved.c_str());
}

// A Latin-2 locale: an installed one, or one compiled for the test when the
// locale sources are there.
bool enter_latin2_locale() {
    // On success the process is left in the new locale, so the caller has to restore the old one.
    for (const char* name : {"hu_HU.ISO-8859-2", "hu_HU.iso88592", "cs_CZ.ISO-8859-2"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr) {
            return true;
        }
    }
    const std::string dir = ::testing::TempDir() + "popsim_locales";
    const std::string command = "mkdir -p '" + dir + "' && localedef -i hu_HU -f ISO-8859-2 '" +
                                dir + "/hu_HU.ISO-8859-2' >/dev/null 2>&1";
    // A failed command, such as a missing localedef, counts as having no locale, and the test is
    // skipped instead of failing.
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    // glibc looks in LOCPATH while setlocale() runs, so the variable is needed for the next call
    // only. The loaded locale stays in force after it is unset.
    setenv("LOCPATH", dir.c_str(), 1);
    const bool entered = std::setlocale(LC_CTYPE, "hu_HU.ISO-8859-2") != nullptr;
    unsetenv("LOCPATH");
    return entered;
}

TEST(FromLocale, Latin2LocaleGoesThroughItsCharset) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!enter_latin2_locale()) {
        std::setlocale(LC_CTYPE, saved.c_str());
        GTEST_SKIP() << "no Latin-2 locale here; the charset is tested by name above";
    }
    const TerminalEncoding encoding = TerminalEncoding::from_locale();
    // The old locale returns before the checks, so they also show that the encoding keeps the
    // charset it was made with.
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_FALSE(encoding.is_utf8());
    EXPECT_EQ(encoding.encode(sim::texts::kTitle),
              "Demogr\xE1"
              "fia");
    char32_t ch = 0;
    EXPECT_EQ(encoding.decode_one("\xFB", ch), 1u);
    EXPECT_EQ(ch, U'ű');
}

}  // namespace
