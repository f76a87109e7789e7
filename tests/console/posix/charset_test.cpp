// SPDX-License-Identifier: MIT
// The terminal's character set when it is not UTF-8: the locale's, converted
// through the C library's iconv (POSIX).
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdlib>
#include <filesystem>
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

// A locale of the language `source` in the charset `charmap`: an installed
// one, or one compiled for the test when the locale sources are there. It is
// compiled for this machine's byte order, as a cross build's emulator runs
// the build machine's localedef, and into a folder of its own, as other test
// programs may be compiling theirs at the same time.
bool enter_locale(const std::string& source, const std::string& charmap) {
    const std::string name = source + "." + charmap;
    if (std::setlocale(LC_CTYPE, name.c_str()) != nullptr) {
        return true;
    }
    std::string dir = ::testing::TempDir() + "popsim_locales.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        return false;
    }
    const char* byte_order =
        std::endian::native == std::endian::big ? "--big-endian" : "--little-endian";
    const std::string command = std::string("localedef ") + byte_order + " -i " + source + " -f " +
                                charmap + " '" + dir + "/" + name + "' >/dev/null 2>&1";
    bool entered = false;
    if (std::system(command.c_str()) == 0) {
        setenv("LOCPATH", dir.c_str(), 1);
        entered = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
        unsetenv("LOCPATH");
    }
    // What setlocale loaded stays loaded without its files.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return entered;
}

bool enter_latin2_locale() {
    for (const char* name : {"hu_HU.iso88592", "cs_CZ.ISO-8859-2"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr) {
            return true;
        }
    }
    return enter_locale("hu_HU", "ISO-8859-2");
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

// A terminal whose locale is in one of these charsets must be spoken to in
// it. The C library has such a locale wherever it has the locale sources, and
// then it should convert the charset too: falling back to UTF-8 means its
// charset modules are missing, which a real terminal would show only as
// garbled letters.
struct LocaleCharset {
    const char* source;
    const char* charmap;
};

void PrintTo(const LocaleCharset& locale, std::ostream* out) {
    *out << locale.source << '.' << locale.charmap;
}

class LocaleCharsetTest : public ::testing::TestWithParam<LocaleCharset> {};

TEST_P(LocaleCharsetTest, IsSpokenInsteadOfFallingBackToUtf8) {
    const LocaleCharset& locale = GetParam();
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    const bool entered = enter_locale(locale.source, locale.charmap);
    const TerminalEncoding encoding = TerminalEncoding::from_locale();
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!entered) {
        GTEST_SKIP() << "no " << locale.source << " locale sources here to make the locale from";
    }
    EXPECT_FALSE(encoding.is_utf8())
        << "the C library has a locale in " << locale.charmap
        << " but cannot convert that charset: are its charset modules where it looks for them?";
}

INSTANTIATE_TEST_SUITE_P(FromLocale, LocaleCharsetTest,
                         ::testing::Values(LocaleCharset{"hu_HU", "ISO-8859-2"},
                                           LocaleCharset{"hu_HU", "IBM852"},
                                           LocaleCharset{"ja_JP", "EUC-JP"}),
                         [](const ::testing::TestParamInfo<LocaleCharset>& info) {
                             std::string name = info.param.charmap;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
