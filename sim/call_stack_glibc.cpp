// SPDX-License-Identifier: MIT
// The call stack as glibc lists it, and where it loaded the program's code:
// backtrace(), dladdr() and dl_iterate_phdr() are extensions beyond POSIX,
// declared only with _GNU_SOURCE (which the C++ compilers set there), so this
// is the one unit that needs them. The build uses it where they exist.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>

#include "sim/call_stack.h"

namespace sim {

namespace {

// Where the program's own code lies in memory, found once: the load base
// that reported addresses are taken relative to, and the extent of its
// loaded segments, which tells the program's routines from the C library's.
struct OwnImage {
    std::uintptr_t base = 0;
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

int find_segments(dl_phdr_info* info, std::size_t, void* data) {
    auto* image = static_cast<OwnImage*>(data);
    std::uintptr_t low = UINTPTR_MAX;
    std::uintptr_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        low = std::min(low, start);
        high = std::max(high, start + segment.p_memsz);
    }
    const auto here = reinterpret_cast<std::uintptr_t>(&find_segments);
    if (here < low || here >= high) {
        return 0;
    }
    image->low = low;
    image->high = high;
    return 1;
}

const OwnImage& own_image() {
    static const OwnImage image = [] {
        OwnImage found;
        dl_iterate_phdr(find_segments, &found);
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&find_segments), &info) != 0) {
            found.base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        return found;
    }();
    return image;
}

}  // namespace

std::vector<std::uintptr_t> own_return_addresses(const void* arose) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);

    // Whatever the unwinder lists before `arose` (this function, its
    // caller, an interposed backtrace()) is left out.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == arose) {
            first = i;
            break;
        }
    }
    const OwnImage& own = own_image();
    std::vector<std::uintptr_t> addresses;
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (address < own.low || address >= own.high) {
            continue;
        }
        addresses.push_back((address - own.base) & 0xFFFFFFFFu);
    }
    return addresses;
}

}  // namespace sim
