// SPDX-License-Identifier: MIT
// The terminal's own line editing, done again for the keys typed ahead of a
// line read through it: those bytes were read in raw mode, so the terminal
// never edited them, yet the line must come out exactly as if they had been
// typed at its prompt. Every special character comes from the terminal's own
// settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The special characters of the terminal's line editing, as byte values; -1
// where a character is switched off (or, for those of the extended editing,
// where that is off).
struct LineControls {
    int erase = -1;          // erases the last character
    int kill = -1;           // erases the line
    int word_erase = -1;     // erases the last word and the blanks after it
    int reprint = -1;        // shows the line again; changes nothing in it
    int literal_next = -1;   // takes the next byte as it is, special or not
    int end_of_input = -1;   // ends the line as it stands, itself left out
    int end_of_line = -1;    // two more line ends besides LF, each kept in
    int end_of_line_2 = -1;  // the line like LF
    int stop_output = -1;    // flow control, never part of a line
    int start_output = -1;
    // Erasing takes all the bytes of a UTF-8 character at once.
    bool utf8 = false;
};

struct TypedAheadLine {
    std::size_t used = 0;   // bytes of the input taken
    std::string line;       // the line as edited, with the line end that ended it
    bool complete = false;  // a line end or the end-of-input character came
};

// Edits `typed` up to the end of its first line. CR ends a line as LF does,
// as the terminal's line mode maps it.
TypedAheadLine edit_typed_ahead(std::string_view typed, const LineControls& controls);

}  // namespace console
