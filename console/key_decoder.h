// Terminal key sequences decoded into PC key codes, in one table-driven place.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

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
DecodedKey decode_key(std::string_view input, bool final);

}  // namespace console
