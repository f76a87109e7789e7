// SPDX-License-Identifier: MIT
#include "console/text/utf8.h"

namespace console {

// The value is not checked: a surrogate passed in comes out as three bytes that decode_utf8()
// refuses.
std::string to_utf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
    return out;
}

std::size_t decode_utf8(std::string_view input, char32_t& ch) {
    if (input.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(input[0]);
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    unsigned char low = 0x80;   // bounds for the second byte, which rule out
    unsigned char high = 0xBF;  // overlong forms, surrogates and > U+10FFFF
    // 80..BF only continue a character, C0 and C1 could only begin overlong ASCII, and F5 and up
    // lie past U+10FFFF, so all of them reach the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            // E0 with a second byte under A0 would spell a value below 0x800, which fits in two
            // bytes.
            low = 0xA0;
        } else if (lead == 0xED) {
            // ED A0 would begin U+D800, the first surrogate.
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            // F4 90 would begin 0x110000, one past the last character.
            high = 0x8F;
        }
    } else {
        ch = kReplacementCharacter;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Tested byte by byte, so a wrong byte is reported at once: E2 41 returns 1, while E2 96
        // alone returns 0 and leaves ch untouched.
        if (i >= input.size()) {
            return 0;  // a valid start whose rest has not arrived yet
        }
        const auto byte = static_cast<unsigned char>(input[i]);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (byte < lo || byte > hi) {
            // Only the lead byte is used up, since the byte that broke the sequence may start a
            // character: E2 41 gives U+FFFD, then 'A'.
            ch = kReplacementCharacter;
            return 1;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    ch = value;
    return length;
}

}  // namespace console
