// SPDX-License-Identifier: MIT
// The console's own line input: keys edit a line that is echoed on the
// screen model in the current attribute. Enter ends it, Backspace erases the
// last character, Esc the whole line; keys without a character, Alt+key among
// them, are ignored, as a PC ignores them there; at most 254 characters are
// taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/screen_model.h"
#include "console/text/encoding.h"

namespace console {

class LineEditor {
  public:
    static constexpr std::size_t kLongestLine = 254;

    LineEditor(ScreenModel& model, const TerminalEncoding& encoding);

    // Applies one key; `bytes` are what the terminal sent for it. True when
    // the key was Enter, which ends the line.
    bool take(const DecodedKey& key, std::string_view bytes);

    // The line in the terminal's encoding, so that a typed file name opens as
    // typed.
    std::string line() const;

  private:
    // A character as typed, and where its echo stands, to erase it again.
    struct Typed {
        std::string bytes;
        int column;
        int row;
        std::uint64_t scrolls;
    };
    void erase_last();

    ScreenModel& model_;
    const TerminalEncoding& encoding_;
    std::vector<Typed> typed_;
};

}  // namespace console
