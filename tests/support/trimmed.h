// SPDX-License-Identifier: MIT
// A row of text without the blanks that end it, as screens are compared.
#pragma once

#include <string>

namespace testing_support {

inline std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace testing_support
