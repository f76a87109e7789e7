/*
 * Replays a terminal's line editing over bytes already read, one at a time, until a line is
 * complete or the bytes run out. What it took is counted apart from the edited line, so the bytes
 * behind that line stay with the caller.
 */
#include "console/typed_ahead_line.h"

namespace console {

TypedAheadLine edit_typed_ahead(std::string_view typed, const LineControls& controls,
                                bool multibyte) {
    TypedAheadLine result;
    std::string& line = result.line;
    while (result.used < typed.size() && !result.complete) {
        int byte = static_cast<unsigned char>(typed[result.used++]);
        if (byte == '\r') {
            byte = '\n';
        }
        // A control switched off is -1 and matches nothing, as byte is 0 to 255.
        if (byte == controls.erase || byte == 0x7F || byte == '\b') {
            // One character, all its bytes in a multi-byte encoding.
            while (multibyte && !line.empty() &&
                   (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) {
                // Drops continuation bytes only; the lead byte goes below, so C3 A9 takes one step
                // here and one there.
                line.pop_back();
            }
            if (!line.empty()) {
                line.pop_back();
            }
        } else if (byte == controls.kill) {
            line.clear();
        } else if (byte == controls.end_of_input) {
            result.complete = true;  // the line as it stands; at its start, the end
        } else {
            line.push_back(static_cast<char>(byte));
            result.complete = byte == '\n';
        }
    }
    return result;
}

}  // namespace console
