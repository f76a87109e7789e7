#include "console/encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace console {

namespace {

// Code page 852, byte by byte. Bytes below 0x80 are ASCII; the control bytes
// map to themselves (the program never draws them as glyphs).
constexpr std::array<char16_t, 256> kCp852 = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 0x00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 0x08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 0x10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 0x80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 0x88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 0x90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // 0xA0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // 0xB0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // 0xD0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // 0xE0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // 0xE8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // 0xF8
};

constexpr char32_t kReplacement = 0xFFFD;

// The medium shade that draws the bars.
constexpr std::uint8_t kShadeByte = 0xB1;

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

// UTF-8 decoding of the first character of `input`.
std::size_t decode_utf8(std::string_view input, char32_t& ch) {
    const auto lead = static_cast<unsigned char>(input[0]);
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    unsigned char low = 0x80;   // bounds for the second byte, which rule out
    unsigned char high = 0xBF;  // overlong forms, surrogates and > U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        ch = kReplacement;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= input.size()) {
            return 0;  // a valid start whose rest has not arrived yet
        }
        const auto byte = static_cast<unsigned char>(input[i]);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (byte < lo || byte > hi) {
            ch = kReplacement;
            return 1;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    ch = value;
    return length;
}

}  // namespace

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

char32_t cp852_to_unicode(std::uint8_t byte) {
    return kCp852[byte];
}

std::optional<std::uint8_t> unicode_to_cp852(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    for (std::size_t byte = 0x80; byte < kCp852.size(); ++byte) {
        if (kCp852[byte] == ch) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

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
            encoded_[byte] = to_utf8(kCp852[b]);
        } else {
            encoded_[byte] = convert_one(cd.get(), to_utf8(kCp852[b]));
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
    ch = kReplacement;
    return 1;
}

}  // namespace console
