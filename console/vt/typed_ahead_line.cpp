// SPDX-License-Identifier: MIT
#include "console/vt/typed_ahead_line.h"

namespace console {

namespace {

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// What a word erase takes: letters, digits and '_'. Bytes above 0x7F are
// judged as the terminal judges them, by the Latin-1 letters, so the lead
// byte of an accented UTF-8 letter counts as a letter too.
bool is_word_byte(unsigned char byte) {
    if (byte < 0x80) {
        return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
               (byte >= 'a' && byte <= 'z') || byte == '_';
    }
    return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
}

// Erases the last character of `line`, all its bytes in UTF-8; returns the
// byte that started it (0 when the line is empty).
unsigned char erase_character(std::string& line, bool utf8) {
    std::size_t start = line.size();
    while (start > 0) {
        --start;
        if (!utf8 || !is_continuation(line[start])) {
            break;
        }
    }
    if (start == line.size()) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(line[start]);
    line.erase(start);
    return first;
}

// Erases the last word: first whatever is no word after it, then the word.
void erase_word(std::string& line, bool utf8) {
    bool seen_word = false;
    while (!line.empty()) {
        std::string shorter = line;
        const unsigned char first = erase_character(shorter, utf8);
        if (is_word_byte(first)) {
            seen_word = true;
        } else if (seen_word) {
            return;
        }
        line = std::move(shorter);
    }
}

}  // namespace

TypedAheadLine edit_typed_ahead(std::string_view typed, const LineControls& controls) {
    TypedAheadLine result;
    std::string& line = result.line;
    bool literal = false;
    while (result.used < typed.size() && !result.complete) {
        int byte = static_cast<unsigned char>(typed[result.used++]);
        if (literal) {
            literal = false;
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (byte == controls.stop_output || byte == controls.start_output) {
            continue;
        }
        if (byte == '\r') {
            byte = '\n';
        }
        if (byte == controls.erase) {
            erase_character(line, controls.utf8);
        } else if (byte == controls.kill) {
            line.clear();
        } else if (byte == controls.word_erase) {
            erase_word(line, controls.utf8);
        } else if (byte == controls.literal_next) {
            // Left at the very end, it has nothing to take: it is dropped.
            literal = true;
        } else if (byte == controls.reprint) {
            // The line is shown again as it stands; nothing in it changes.
        } else if (byte == controls.end_of_input) {
            result.complete = true;  // the line as it stands; at its start, the end
        } else {
            line.push_back(static_cast<char>(byte));
            result.complete =
                byte == '\n' || byte == controls.end_of_line || byte == controls.end_of_line_2;
        }
    }
    return result;
}

}  // namespace console
