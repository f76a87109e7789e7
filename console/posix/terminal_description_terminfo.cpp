// SPDX-License-Identifier: MIT
// The capabilities read from the terminal's terminfo entry. The program sends
// its own fixed sequences (the renderer weighs their lengths, and the bytes
// stay the same on every terminal that has them); the entry tells only
// whether the terminal takes each one.
#include "console/posix/terminal_description.h"

#include <string>
#include <string_view>

#include "console/vt/sequences.h"

// Last: the header defines macros for every capability's name.
#include <term.h>

namespace console {

namespace {

// A delay the entry asks for after a control, "$<5>": a terminal on a
// serial line of old needed it, a terminal of today does not.
std::string without_padding(const char* bytes) {
    std::string out;
    for (const char* at = bytes; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            while (*at != '\0' && *at != '>') {
                ++at;
            }
            if (*at == '\0') {
                break;
            }
            continue;
        }
        out += *at;
    }
    return out;
}

// The entry's string for `capability`; empty where it has none.
std::string string_of(const char* capability) {
    const char* bytes = tigetstr(capability);
    if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return without_padding(bytes);
}

// The entry's string for `capability` with its parameters filled in; empty
// where it has none.
std::string expanded(const char* capability, int first, int second = 0) {
    const std::string bytes = string_of(capability);
    if (bytes.empty()) {
        return {};
    }
    const char* filled = tiparm(bytes.c_str(), first, second);
    return filled == nullptr ? std::string() : without_padding(filled);
}

bool holds(const std::string& bytes, std::string_view part) {
    return !bytes.empty() && bytes.find(part) != std::string::npos;
}

// The controls that take a count or a place are asked for with one that
// shows where the entry puts it; terminfo counts places from 0.
constexpr int kCount = 3;

TerminalCapabilities read_entry() {
    // Every place the renderer moves to by CUP comes from this form.
    if (expanded("cup", 9, 19) != std::string(vt::kCsi) + "10;20H") {
        return kEveryCapability;
    }
    TerminalCapabilities out;
    out.insert_columns = expanded("ich", kCount) == vt::csi_count(kCount, '@');
    out.insert_one_column = out.insert_columns || string_of("ich1") == vt::csi_count(1, '@');
    out.delete_columns = expanded("dch", kCount) == vt::csi_count(kCount, 'P');
    out.delete_one_column = out.delete_columns || string_of("dch1") == vt::csi_count(1, 'P');
    out.move_to_column = expanded("hpa", kCount - 1) == vt::csi_count(kCount, 'G');
    out.move_to_row = expanded("vpa", kCount - 1) == vt::csi_count(kCount, 'd');
    out.erase_line = string_of("el") == vt::kEraseToEndOfLine;
    // The entry may do more on the way in and out (xterm's saves and
    // restores the window's title): the switch the program sends is enough.
    out.alternate_screen = holds(string_of("smcup"), vt::kAlternateScreenOn) &&
                           holds(string_of("rmcup"), vt::kAlternateScreenOff);
    out.cursor_visibility =
        holds(string_of("civis"), vt::kHideCursor) && holds(string_of("cnorm"), vt::kShowCursor);
    return out;
}

}  // namespace

TerminalCapabilities described_capabilities(const char* name, int fd) {
    int status = 0;
    // With a status to fill in, a failure prints nothing and ends nothing.
    if (setupterm(name, fd, &status) != 0) {  // not OK
        return kEveryCapability;
    }
    const TerminalCapabilities out = read_entry();
    del_curterm(cur_term);
    return out;
}

}  // namespace console
