// SPDX-License-Identifier: MIT
// Terminal key sequences decoded into PC key codes, in one table-driven place.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/keys.h"
#include "console/text/encoding.h"

namespace console {

// How long the rest of an escape sequence may take to arrive after its ESC
// before the ESC counts as the Esc key alone (and an incomplete sequence is
// decided as it stands).
inline constexpr std::chrono::milliseconds kEscapeTimeout{50};

// Decodes the first key of `input`. When `final` is true no further bytes
// will come soon (the lone-Esc timeout has passed), so an incomplete
// sequence is decided as it stands: a lone Esc is 27.
// A typed character (in the terminal's encoding) is one key whose code is
// its code page 852 byte, '?' when code page 852 lacks it.
DecodedKey decode_key(std::string_view input, bool final, const TerminalEncoding& encoding);

}  // namespace console
