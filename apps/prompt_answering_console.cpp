// SPDX-License-Identifier: MIT
#include "apps/prompt_answering_console.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "console/line_editor.h"

namespace apps {

std::optional<std::string> prompt_echo(std::string_view name,
                                       const console::TerminalEncoding& encoding) {
    std::string shown;
    while (!name.empty()) {
        const auto first = static_cast<std::uint8_t>(name[0]);
        // Control characters edit or end the line; DEL is Backspace.
        if (first < 0x20 || first == 0x7F) {
            return std::nullopt;
        }
        std::size_t length = 1;
        char32_t ch = first;
        if (first >= 0x80) {
            length = encoding.decode_one(name, ch);
            if (length == 0) {  // a character cut short: the whole rest stands for it
                length = name.size();
                ch = U'?';
            }
        }
        const auto cp852 = console::unicode_to_cp852(ch);
        // Each pass adds a single byte, however many the character took in the name. A page value
        // below 0x20 could act as a control code when echoed, so it becomes '?' too.
        shown += static_cast<char>(cp852 && *cp852 >= 0x20 ? *cp852 : '?');
        // The limit counts characters, not bytes of the name: in UTF-8 a two-byte é adds 1.
        // Testing after the append lets a name of exactly kLongestLine characters through.
        if (shown.size() > console::LineEditor::kLongestLine) {
            return std::nullopt;
        }
        name.remove_prefix(length);
    }
    return shown;
}

PromptAnsweringConsole::PromptAnsweringConsole(console::Console& inner, std::string name,
                                               std::string shown)
    : inner_(inner), name_(std::move(name)), shown_(std::move(shown)) {}

std::string PromptAnsweringConsole::read_line() {
    if (answered_) {
        return inner_.read_line();
    }
    answered_ = true;
    inner_.write(shown_);
    inner_.write("\r\n");
    // The caller gets the original bytes, not the echo, in which '?' may stand for characters the
    // page lacks.
    return name_;
}

}  // namespace apps
