// The terminal's character set when it is not UTF-8: the locale's, converted
// through the C library's iconv (POSIX).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "console/text/encoding.h"
#include "sim/texts.h"

namespace {

using console::TerminalEncoding;

TEST(CharsetNames, AKnownCharsetIsSpokenAsItself) {
    EXPECT_FALSE(TerminalEncoding::for_charset("ISO-8859-2").is_utf8());
}

TEST(Latin2Terminal, HungarianLettersAreSingleBytesAndTheShadeFallsBackToAHash) {
    const TerminalEncoding latin2 = TerminalEncoding::for_charset("ISO-8859-2");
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
    EXPECT_EQ(euc.decode_one("\x8F\xAB\xB1z", ch), 3u);
    EXPECT_EQ(ch, U'é');
    EXPECT_EQ(euc.decode_one("z", ch), 1u);
    EXPECT_EQ(ch, U'z');
}

TEST(FromLocale, PlainCLocaleIsTakenAsUtf8) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_TRUE(TerminalEncoding::from_locale().is_utf8());
    std::setlocale(LC_CTYPE, saved.c_str());
}

// A Latin-2 locale: an installed one, or one compiled for the test when the
// locale sources are there.
bool enter_latin2_locale() {
    for (const char* name : {"hu_HU.ISO-8859-2", "hu_HU.iso88592", "cs_CZ.ISO-8859-2"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr) {
            return true;
        }
    }
    const std::string dir = ::testing::TempDir() + "popsim_locales";
    const std::string command = "mkdir -p '" + dir + "' && localedef -i hu_HU -f ISO-8859-2 '" +
                                dir + "/hu_HU.ISO-8859-2' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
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
