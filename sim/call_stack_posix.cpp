// SPDX-License-Identifier: MIT
// The call stack where the system offers no way to list it or to say where
// the program was loaded: the stack is walked with the unwinder that C++
// exceptions already need, so it is there wherever the program runs.
#include <unwind.h>

#include "sim/call_stack.h"

namespace sim {

namespace {

// Without a way to ask the system where the program lies, its code is taken
// to be what lies within this distance of this unit: a program's own code
// is a few megabytes at most, while the shared libraries and the system's
// start-up code, whose place changes from run to run, are mapped far away
// from it. (Where a library is linked into the program, it moves with it.)
constexpr std::uintptr_t kOwnCodeReach = std::uintptr_t{64} << 20;

constexpr int kMaxFrames = 64;

struct Walk {
    std::uintptr_t frames[kMaxFrames];
    int count = 0;
};

_Unwind_Reason_Code take_frame(_Unwind_Context* context, void* data) {
    auto* walk = static_cast<Walk*>(data);
    walk->frames[walk->count++] = static_cast<std::uintptr_t>(_Unwind_GetIP(context));
    return walk->count == kMaxFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}

}  // namespace

std::vector<std::uintptr_t> own_return_addresses(const void* arose) {
    Walk walk;
    _Unwind_Backtrace(take_frame, &walk);

    // The frames before `arose` (this function and its caller) are left out.
    int first = 0;
    for (int i = 0; i < walk.count; ++i) {
        if (walk.frames[i] == reinterpret_cast<std::uintptr_t>(arose)) {
            first = i;
            break;
        }
    }
    // The addresses are reported from a point that moves with the program:
    // that distance below one of its own routines, so that each of its own
    // comes out positive.
    const auto anchor = reinterpret_cast<std::uintptr_t>(&own_return_addresses);
    const std::uintptr_t base = anchor > kOwnCodeReach ? anchor - kOwnCodeReach : 0;
    std::vector<std::uintptr_t> addresses;
    for (int i = first; i < walk.count; ++i) {
        const std::uintptr_t address = walk.frames[i];
        if (address < base || address - base >= 2 * kOwnCodeReach) {
            continue;
        }
        addresses.push_back((address - base) & 0xFFFFFFFFu);
    }
    return addresses;
}

}  // namespace sim
