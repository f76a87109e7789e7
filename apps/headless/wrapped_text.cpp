// SPDX-License-Identifier: MIT
#include "apps/headless/wrapped_text.h"

#include <algorithm>

namespace apps {

namespace {

// The words of `text` between its blanks; of a run of blanks, all but the
// first stay at the front of the word after them, so that joining the words
// by one blank gives the text again.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' && word.find_first_not_of(' ') != std::string::npos) {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::string wrapped(const std::vector<std::string>& phrases, std::size_t indent,
                    std::size_t first_indent) {
    const std::size_t room = kTextWidth - std::min(std::max(indent, first_indent), kTextWidth - 1);
    std::vector<std::string> pieces;
    for (const std::string& phrase : phrases) {
        if (phrase.size() > room) {
            for (std::string& word : words_of(phrase)) {
                pieces.push_back(std::move(word));
            }
        } else if (!phrase.empty()) {
            pieces.push_back(phrase);
        }
    }
    std::string text;
    std::string line(first_indent, ' ');
    bool fresh = true;  // nothing on the line yet but its indent
    for (std::string& piece : pieces) {
        if (!fresh && line.size() + 1 + piece.size() > kTextWidth) {
            text += line + '\n';
            line.assign(indent, ' ');
            fresh = true;
        }
        if (fresh && (!text.empty() || first_indent > 0)) {
            piece.erase(0, piece.find_first_not_of(' '));
        } else if (!fresh) {
            line += ' ';
        }
        line += piece;
        fresh = false;
    }
    return text + line + '\n';
}

std::string wrapped(std::string_view text, std::size_t indent, std::size_t first_indent) {
    return wrapped(words_of(text), indent, first_indent);
}

}  // namespace apps
