// SPDX-License-Identifier: MIT
// Code page 852, the program's own character set: every text the simulator
// writes and every key code it reads is one byte of it.
#pragma once

#include <cstdint>
#include <optional>

namespace console {

// The medium shade that draws the bars.
inline constexpr std::uint8_t kShadeByte = 0xB1;

char32_t cp852_to_unicode(std::uint8_t byte);
// The byte for a character; none when code page 852 lacks it.
std::optional<std::uint8_t> unicode_to_cp852(char32_t ch);

}  // namespace console
