// SPDX-License-Identifier: MIT
// The code addresses of a runtime-error report: where the error arose and
// the routines that called it, taken from the call stack, the part of the
// report that depends on the system.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// The return addresses on the call stack from `arose` (a return address of
// the caller's own caller) upwards. Only the program's own routines are
// listed, each as its offset from where the program was loaded, cut to 32
// bits, so that the same failure reports the same addresses on every run;
// the system's start-up frames would not.
std::vector<std::uintptr_t> own_return_addresses(const void* arose);

}  // namespace sim
