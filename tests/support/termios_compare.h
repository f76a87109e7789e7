// SPDX-License-Identifier: MIT
// Terminal settings held against each other, for the tests that check the
// terminal is given back as it was found.
#pragma once

#include <termios.h>

#include <cstring>
#include <sstream>
#include <string>

namespace testing_support {

// True when two settings agree in every field a program sets.
inline bool same_termios(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

inline std::string describe(const termios& t) {
    std::ostringstream out;
    out << std::hex << "iflag=" << t.c_iflag << " oflag=" << t.c_oflag << " cflag=" << t.c_cflag
        << " lflag=" << t.c_lflag << " cc=";
    for (auto c : t.c_cc) {
        out << static_cast<int>(c) << ",";
    }
    return out.str();
}

}  // namespace testing_support
