// SPDX-License-Identifier: MIT
// A key as every back end hands it on, the clock its waits are measured by,
// and how many keys may wait ahead of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// One key taken from the keyboard's input.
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

// A key as a back end hands it on: its codes, and what the keyboard sent for
// it in the encoding the back end keeps typed lines in (the terminal's own
// bytes; on Windows the character as UTF-8, empty for a key without one).
struct TypedKey {
    DecodedKey decoded;
    std::string bytes;
};

using InputClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before it.
inline int milliseconds_until(InputClock::time_point deadline) {
    const auto left = deadline - InputClock::now();
    if (left <= InputClock::duration::zero()) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// How many keys may wait ahead of the program, as many as a PC's keyboard
// buffer holds. The run takes at most two keys a generation, so without a
// bound an Esc typed after a paste of 2,000 characters would take effect
// 50 s later; with it, within about half a second.
inline constexpr std::size_t kTypeAheadKeys = 15;

}  // namespace console
