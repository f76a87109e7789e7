// SPDX-License-Identifier: MIT
// UTF-8, the terminal's character set in most places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The UTF-8 bytes of one character.
std::string to_utf8(char32_t ch);

// The first character of `input`: returns how many bytes it takes (0 when
// they are only the valid start of one whose rest has not come) and stores
// it in `ch`. An invalid byte, an overlong form or a surrogate counts as one
// byte U+FFFD.
std::size_t decode_utf8(std::string_view input, char32_t& ch);

}  // namespace console
