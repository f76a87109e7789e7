// SPDX-License-Identifier: MIT
// The terminal's fixed control sequences, one copy for every unit that sends
// them: the renderer, the screen update, and the terminal's entry, exit and
// switches of mode. The sequences built from numbers (cursor moves, SGR,
// shifts of a row) are made where they are used, each starting with kCsi.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace console::vt {

inline constexpr std::string_view kCsi = "\x1b[";

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
inline constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";
inline constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";
// An LF only moves down (LNM reset): it does not also return to column 1.
inline constexpr std::string_view kNewLineModeOff = "\x1b[20l";
// The terminal's own rendition: its default colours, not bright.
inline constexpr std::string_view kResetRendition = "\x1b[0m";
inline constexpr std::string_view kEraseWindow = "\x1b[2J";
inline constexpr std::string_view kEraseToEndOfLine = "\x1b[K";

// A control with a count that it takes as 1 when the count is left out:
// CSI, the count unless it is 1, and the control's final byte.
inline std::string csi_count(int n, char final) {
    std::string out(kCsi);
    if (n != 1) {
        out += std::to_string(n);
    }
    out += final;
    return out;
}

namespace detail {

template <const std::string_view&... parts>
struct Joined {
    static constexpr auto bytes = [] {
        std::array<char, (parts.size() + ...)> out{};
        std::size_t at = 0;
        for (const std::string_view part : {parts...}) {
            for (const char c : part) {
                out[at++] = c;
            }
        }
        return out;
    }();
};

}  // namespace detail

// Sequences sent one after another, as one constant: for the bytes a signal
// handler writes, which must not be built when it runs.
template <const std::string_view&... parts>
inline constexpr std::string_view joined{detail::Joined<parts...>::bytes.data(),
                                         detail::Joined<parts...>::bytes.size()};

}  // namespace console::vt
