// SPDX-License-Identifier: MIT
#include "apps/messages.h"

#include <cstdio>

#include "apps/process_io.h"

namespace apps {

std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size() + 2);
    result += '\'';
    for (const char c : text) {
        // The unsigned value keeps bytes of 0x80 and above from turning negative where char is
        // signed; they would otherwise pass the test for below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\'':
                result += "\\'";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    result += "\\x";
                    // High half first, then low: byte 0x1B takes kHex[1] and kHex[11], so the
                    // escape reads \x1B.
                    result += kHex[byte >> 4];
                    result += kHex[byte & 0xF];
                } else {
                    result += c;
                }
        }
    }
    result += '\'';
    return result;
}

std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
    // Exactly 1 takes the singular, so 0 goes with the plural.
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

bool report(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    line += message;
    line += '\n';
    const bool written = write_text(stderr, line);
    // The flush stands first in the condition so that it runs even after a failed write.
    return std::fflush(stderr) == 0 && written;
}

}  // namespace apps
