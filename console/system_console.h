// SPDX-License-Identifier: MIT
// The console of the system the program runs on: the controlling terminal
// on POSIX (console/posix/terminal_console.h), the Windows console on Windows
// (console/windows/windows_console.h).
#pragma once

#include <memory>
#include <string>

#include "console/console.h"

namespace console {

// Takes the system's console over for the run; it is given back when the
// result is destroyed. Returns null with `error` set when there is none to
// draw on.
std::unique_ptr<Console> open_system_console(std::string& error);

}  // namespace console
