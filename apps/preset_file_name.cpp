#include "apps/preset_file_name.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace apps {

namespace {

// The most characters the file-name line input takes.
constexpr std::size_t kLineLimit = 254;

}  // namespace

std::optional<std::string> typed_echo(std::string_view name,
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
        shown += static_cast<char>(cp852 && *cp852 >= 0x20 ? *cp852 : '?');
        if (shown.size() > kLineLimit) {
            return std::nullopt;
        }
        name.remove_prefix(length);
    }
    return shown;
}

PresetFileName::PresetFileName(console::Console& inner, std::string name, std::string shown)
    : inner_(inner), name_(std::move(name)), shown_(std::move(shown)) {}

std::string PresetFileName::read_line() {
    if (answered_) {
        return inner_.read_line();
    }
    answered_ = true;
    inner_.write(shown_);
    inner_.write("\r\n");
    return name_;
}

}  // namespace apps
