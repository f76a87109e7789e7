// SPDX-License-Identifier: MIT
#include "console/text/encoding.h"

#include <utility>

#include "console/text/charset.h"

namespace console {

namespace {

// What a cell holding this byte shows: control bytes would act on the
// terminal instead of being drawn, so they show as '?'.
bool drawable(std::uint8_t byte) {
    return byte >= 0x20 && byte != 0x7F;
}

bool same_charset(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) {
            return false;
        }
    }
    return true;
}

// Names under which the charset is UTF-8, or plain ASCII (a C/POSIX locale,
// which cannot show the texts at all, so the terminal is taken as UTF-8).
bool means_utf8(std::string_view charset) {
    for (const std::string_view name :
         {"UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII", "646", ""}) {
        if (same_charset(charset, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TerminalEncoding TerminalEncoding::utf8() {
    return TerminalEncoding("");
}

TerminalEncoding TerminalEncoding::from_locale() {
    return for_charset(charset::of_locale());
}

TerminalEncoding TerminalEncoding::for_charset(std::string_view charset) {
    if (means_utf8(charset)) {
        return utf8();
    }
    std::string name(charset);
    // A charset that cannot be converted cannot be spoken; UTF-8 is the best guess.
    if (!charset::known(name)) {
        return utf8();
    }
    return TerminalEncoding(std::move(name));
}

TerminalEncoding::TerminalEncoding(std::string charset) : charset_(std::move(charset)) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (!drawable(b)) {
            encoded_[byte].assign(1, '?');
        } else if (b < 0x80 || charset_.empty()) {
            encoded_[byte] = to_utf8(cp852_to_unicode(b));
        } else {
            encoded_[byte] = charset::from_utf8(charset_, to_utf8(cp852_to_unicode(b)));
            if (encoded_[byte].empty()) {
                encoded_[byte].assign(1, '?');
            }
        }
    }
    // The bars must stay bars where the character set has no shade glyph.
    if (encoded_[kShadeByte] == "?") {
        encoded_[kShadeByte] = "#";
    }
}

std::string TerminalEncoding::encode(std::string_view cp852) const {
    std::string out;
    out.reserve(cp852.size());
    for (const char c : cp852) {
        out += encode(static_cast<std::uint8_t>(c));
    }
    return out;
}

std::size_t TerminalEncoding::decode_one(std::string_view input, char32_t& ch) const {
    if (input.empty()) {
        return 0;
    }
    if (is_utf8()) {
        return decode_utf8(input, ch);
    }
    return charset::decode_one(charset_, input, ch);
}

}  // namespace console
