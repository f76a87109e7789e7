// The terminal's own line editing, done again for the keys typed ahead of a
// line read through it: those bytes were read in raw mode, so the terminal
// never edited them, yet the line must come out as if they had been typed at
// its prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The special characters of the terminal's line editing, as byte values; -1
// where a character is switched off.
struct LineControls {
    int erase = -1;         // erases the last character
    int kill = -1;          // erases the line
    int end_of_input = -1;  // ends the line as it stands; at its start, the input
};

struct TypedAheadLine {
    std::size_t used = 0;   // bytes of the input taken
    std::string line;       // the line as edited so far (ending in LF when complete by a line end)
    bool complete = false;  // a line end or the end-of-input character came
};

// Edits `typed` up to the end of its first line. `multibyte` erases all the
// bytes of a UTF-8 character at once.
TypedAheadLine edit_typed_ahead(std::string_view typed, const LineControls& controls,
                                bool multibyte);

}  // namespace console
