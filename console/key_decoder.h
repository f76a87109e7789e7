// Terminal key sequences decoded into PC key codes, in one table-driven place.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/encoding.h"

namespace console {

// How long the rest of an escape sequence may take to arrive after its ESC
// before the ESC counts as the Esc key alone (and an incomplete sequence is
// decided as it stands).
inline constexpr std::chrono::milliseconds kEscapeTimeout{50};

struct DecodedKey {
    // Bytes of the input consumed; 0 when the input is only the start of a
    // sequence and more bytes (or the lone-Esc timeout) must decide.
    std::size_t consumed = 0;
    // 1..255: a key with a character code; 0 with `extended` set: a key with no
    // character (arrow, function, navigation key, Alt+key); -1: a sequence that
    // is no key (consumed and ignored).
    int code = -1;
    std::uint8_t extended = 0;
};

// Decodes the first key of `input`. When `final` is true no further bytes
// will come soon (the lone-Esc timeout has passed), so an incomplete
// sequence is decided as it stands: a lone Esc is 27.
// A typed character (in the terminal's encoding) is one key whose code is
// its code page 852 byte, '?' when code page 852 lacks it.
DecodedKey decode_key(std::string_view input, bool final, const TerminalEncoding& encoding);

}  // namespace console
