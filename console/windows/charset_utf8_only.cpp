// SPDX-License-Identifier: MIT
// Where the console speaks UTF-16 (Windows), the program's own names and
// texts are UTF-8 and no other charset is ever asked for.
#include "console/text/charset.h"

namespace console::charset {

std::string of_locale() {
    return "UTF-8";
}

bool known(const std::string&) {
    return false;
}

std::string from_utf8(const std::string&, const std::string&) {
    return {};
}

std::size_t decode_one(const std::string&, std::string_view input, char32_t& ch) {
    ch = static_cast<unsigned char>(input[0]);
    return 1;
}

}  // namespace console::charset
