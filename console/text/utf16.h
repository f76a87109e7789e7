// SPDX-License-Identifier: MIT
// UTF-16, the Windows console's and file system's own, to and from UTF-8,
// in which the program keeps names on every system.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A surrogate without its partner becomes U+FFFD.
std::string utf8_of_utf16(std::u16string_view text);
// An invalid UTF-8 sequence becomes U+FFFD.
std::u16string utf16_of_utf8(std::string_view text);

// Whether a UTF-16 unit is the first or the second half of a surrogate pair.
constexpr bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
// The character of a surrogate pair.
constexpr char32_t from_surrogates(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

}  // namespace console
