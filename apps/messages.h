// SPDX-License-Identifier: MIT
// The programs' messages on standard error, in one style: each line begins
// with the program's name and a colon and ends in LF, names what it is about
// in single quotes, and says why where the system said so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace apps {

// `text` in single quotes, with every byte that would break the line or hide
// in it written as an escape: \n, \r, \t, \' and \xHH for the other control
// bytes. Other bytes stay as they are, so a name in the terminal's own
// encoding reads as typed, and a Windows path keeps its backslashes.
std::string quoted(std::string_view text);

// "1 generation", "2 generations": the count and the noun that goes with it.
std::string counted(std::int64_t count, std::string_view one, std::string_view many);

// "PROGRAM: MESSAGE\n", written to standard error in one piece. False when
// it could not be written.
bool report(std::string_view program, std::string_view message);

}  // namespace apps
