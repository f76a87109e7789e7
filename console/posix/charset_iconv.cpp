// SPDX-License-Identifier: MIT
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <memory>

#include "console/text/charset.h"
#include "console/text/utf8.h"

namespace console::charset {

namespace {

// Answers questions about a charset through iconv: its name in the locale, whether it converts
// both ways, and single conversions out of UTF-8 or into a code point. Each conversion opens its
// own descriptor, which the handle closes on return, so no shift state passes from one call to the
// next.
struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle open_iconv(const std::string& to, const std::string& from) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // iconv_open() fails with -1, not null. Mapping it to null lets callers test the handle and
    // keeps the closer from getting -1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return IconvHandle(cd);
}

}  // namespace

std::string of_locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "";
}

bool known(const std::string& name) {
    // The two directions are separate conversions, and a charset counts as known only when both
    // open.
    return open_iconv(name, "UTF-8") != nullptr && open_iconv("UTF-32LE", name) != nullptr;
}

std::string from_utf8(const std::string& name, const std::string& utf8) {
    const IconvHandle cd = open_iconv(name, "UTF-8");
    if (cd == nullptr) {
        return {};
    }
    std::string in = utf8;
    char out[16];
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    // A positive result counts inexact conversions and is accepted. Output beyond the 16 bytes
    // fails, giving an empty string.
    if (iconv(static_cast<iconv_t>(cd.get()), &in_ptr, &in_left, &out_ptr, &out_left) ==
            static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return {};
    }
    // A stateful charset may need a closing shift sequence.
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, &out_ptr, &out_left);
    return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

// Returns the bytes used, or 0 when more are needed. `input` must not be empty, as its first byte
// is read when the charset cannot be opened.
std::size_t decode_one(const std::string& name, std::string_view input, char32_t& ch) {
    const IconvHandle cd = open_iconv("UTF-32LE", name);
    if (cd == nullptr) {
        ch = static_cast<unsigned char>(input[0]);
        return 1;
    }
    // No multi-byte charset needs more than a few bytes for one character.
    std::string in(input.substr(0, 8));
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    unsigned char out[4];
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;  // room for exactly one character
    errno = 0;
    // The result is ignored because stopping on a full buffer is the normal case. For "ab" in
    // ASCII, `out` becomes 61 00 00 00 and one byte stays unread, so 1 is returned.
    iconv(static_cast<iconv_t>(cd.get()), &in_ptr, &in_left, &out_ptr, &out_left);
    const int error = errno;
    if (out_left == 0) {
        ch = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
             static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
        return in.size() - in_left;
    }
    if (error == EINVAL) {
        return 0;  // the start of a character whose rest has not arrived yet
    }
    ch = kReplacementCharacter;
    return 1;
}

}  // namespace console::charset
