// SPDX-License-Identifier: MIT
// Conversions between Unicode and a character set named as the C library
// names it: the part of the terminal's encoding that depends on the system.
// POSIX has them through iconv. On Windows the console speaks UTF-16 and the
// program keeps its names in UTF-8, so no other charset is ever needed there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console::charset {

// The character set of the LC_CTYPE locale already set with
// setlocale(LC_CTYPE, ""); empty when it cannot be told.
std::string of_locale();

// Whether text can be converted to and from `name`.
bool known(const std::string& name);

// One character, given as UTF-8, in the charset `name`; empty when the
// charset has no such character.
std::string from_utf8(const std::string& name, const std::string& utf8);

// How many bytes of `input` (in the charset `name`) form its first
// character, stored in `ch`: 0 when they are only the start of a character
// whose rest has not come yet, 1 with U+FFFD for a byte that is no character.
std::size_t decode_one(const std::string& name, std::string_view input, char32_t& ch);

}  // namespace console::charset
