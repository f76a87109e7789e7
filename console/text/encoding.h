// SPDX-License-Identifier: MIT
// The character set the terminal speaks, between it and code page 852. The
// charsets other than UTF-8 are converted by the system (console/text/charset.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/text/code_page_852.h"
#include "console/text/utf8.h"

namespace console {

// The character set the terminal speaks: UTF-8, or the locale's character set
// (iconv's, on POSIX). A plain C/POSIX locale is taken as UTF-8, since it
// cannot show the program's texts at all. On Windows it is always UTF-8: the
// console itself is written in UTF-16, and names are kept in UTF-8.
class TerminalEncoding {
  public:
    static TerminalEncoding utf8();
    // From the LC_CTYPE locale already set with setlocale(LC_CTYPE, "").
    static TerminalEncoding from_locale();
    // For a charset named as nl_langinfo(CODESET) names it; an unknown one,
    // or plain ASCII, gives UTF-8.
    static TerminalEncoding for_charset(std::string_view charset);

    bool is_utf8() const { return charset_.empty(); }
    // The system's name of the terminal's charset; empty for UTF-8.
    const std::string& charset() const { return charset_; }

    // The terminal bytes that show a code page 852 byte ('?' when the
    // terminal's character set has no such character).
    const std::string& encode(std::uint8_t cp852) const { return encoded_[cp852]; }
    std::string encode(std::string_view cp852) const;

    // Splits typed bytes into characters. Returns how many bytes of `input`
    // form the first character (0 when they are only its incomplete start),
    // and stores the character in `ch`; an invalid byte counts as one
    // character U+FFFD.
    std::size_t decode_one(std::string_view input, char32_t& ch) const;

  private:
    explicit TerminalEncoding(std::string charset);
    std::string charset_;  // empty for UTF-8
    std::string encoded_[256];
};

}  // namespace console
