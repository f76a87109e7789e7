/*
 * Reads the keyboard's text from standard input in pieces of at most 4096 bytes, repeating a read
 * that a signal interrupted.
 */
#include "apps/quiet_console.h"

#include <unistd.h>

#include <cerrno>

namespace apps {

bool QuietConsole::read_cooked(std::string& out) {
    char buffer[4096];
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    out.assign(buffer, static_cast<std::size_t>(got));
    return true;
}

}  // namespace apps
