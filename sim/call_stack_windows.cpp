// SPDX-License-Identifier: MIT
#include <windows.h>

#include "sim/call_stack.h"

namespace sim {

namespace {

// The program's own image in memory: where it was loaded, which reported
// addresses are taken relative to, and how far it reaches, which tells its
// routines (the C and C++ libraries among them, linked in) from the system's.
struct OwnImage {
    std::uintptr_t base = 0;
    std::uintptr_t end = 0;
};

const OwnImage& own_image() {
    static const OwnImage image = [] {
        OwnImage found;
        const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
        if (base == nullptr) {
            return found;
        }
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        found.base = reinterpret_cast<std::uintptr_t>(base);
        found.end = found.base + nt->OptionalHeader.SizeOfImage;
        return found;
    }();
    return image;
}

}  // namespace

std::vector<std::uintptr_t> own_return_addresses(const void* arose) {
    constexpr ULONG kMaxFrames = 62;  // the most the call takes on older systems
    void* frames[kMaxFrames];
    const USHORT count = RtlCaptureStackBackTrace(0, kMaxFrames, frames, nullptr);

    // The frames before `arose` (this function and its caller) are left out.
    USHORT first = 0;
    for (USHORT i = 0; i < count; ++i) {
        if (frames[i] == arose) {
            first = i;
            break;
        }
    }
    const OwnImage& own = own_image();
    std::vector<std::uintptr_t> addresses;
    for (USHORT i = first; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (address < own.base || address >= own.end) {
            continue;
        }
        addresses.push_back((address - own.base) & 0xFFFFFFFFu);
    }
    return addresses;
}

}  // namespace sim
