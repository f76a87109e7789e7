#include "console/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <memory>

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

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle open_iconv(const std::string& to, const std::string& from) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return IconvHandle(cd);
}

// One character (as UTF-8) in the terminal's charset; '?' when it has none.
std::string convert_one(void* cd, const std::string& utf8) {
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    std::string in = utf8;
    char out[16];
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    if (iconv(static_cast<iconv_t>(cd), &in_ptr, &in_left, &out_ptr, &out_left) ==
            static_cast<std::size_t>(-1) ||
        in_left != 0) {
        return "?";
    }
    // A stateful charset may need a closing shift sequence.
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, &out_ptr, &out_left);
    std::string result(out, static_cast<std::size_t>(out_ptr - out));
    return result.empty() ? "?" : result;
}

}  // namespace

TerminalEncoding TerminalEncoding::utf8() {
    return TerminalEncoding("");
}

TerminalEncoding TerminalEncoding::from_locale() {
    const char* codeset = nl_langinfo(CODESET);
    return for_charset(codeset != nullptr ? codeset : "");
}

TerminalEncoding TerminalEncoding::for_charset(std::string_view charset) {
    if (means_utf8(charset)) {
        return utf8();
    }
    std::string name(charset);
    // A charset iconv does not know cannot be spoken; UTF-8 is the best guess.
    if (open_iconv(name, "UTF-8") == nullptr || open_iconv("UTF-32LE", name) == nullptr) {
        return utf8();
    }
    return TerminalEncoding(std::move(name));
}

TerminalEncoding::TerminalEncoding(std::string charset) : charset_(std::move(charset)) {
    IconvHandle cd;
    if (!charset_.empty()) {
        cd = open_iconv(charset_, "UTF-8");
    }
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (!drawable(b)) {
            encoded_[byte].assign(1, '?');
        } else if (b < 0x80 || cd == nullptr) {
            encoded_[byte] = to_utf8(cp852_to_unicode(b));
        } else {
            encoded_[byte] = convert_one(cd.get(), to_utf8(cp852_to_unicode(b)));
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
    // No multi-byte charset needs more than a few bytes for one character.
    const IconvHandle cd = open_iconv("UTF-32LE", charset_);
    if (cd == nullptr) {
        ch = static_cast<unsigned char>(input[0]);
        return 1;
    }
    std::string in(input.substr(0, 8));
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    unsigned char out[4];
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;  // room for exactly one character
    errno = 0;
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

}  // namespace console
