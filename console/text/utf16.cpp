// SPDX-License-Identifier: MIT
#include "console/text/utf16.h"

#include "console/text/utf8.h"

namespace console {

std::string utf8_of_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t ch = unit;
        // The bounds test comes before the look at the next unit, so a high half that ends the
        // text falls to the branch below.
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            ch = from_surrogates(unit, text[i + 1]);
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            ch = kReplacementCharacter;
        }
        out += to_utf8(ch);
    }
    return out;
}

std::u16string utf16_of_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t ch = 0;
        std::size_t length = decode_utf8(text, ch);
        // Here text is never empty, so 0 can only mean a cut-off character; taking all that is
        // left as one U+FFFD also ends the loop.
        if (length == 0) {  // cut short at the end
            length = text.size();
            ch = kReplacementCharacter;
        }
        if (ch >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(ch));
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace console
