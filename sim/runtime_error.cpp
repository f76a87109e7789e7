// Error numbers in use:
//   100  the parameter source could not be read (file or keyboard)
//   103  the parameter file could not be closed (or was used when not open)
//   106  a malformed number in the parameters
//   201  a value the model cannot hold (population or number of groups)
//   205  a rate too large for a double
#include "sim/runtime_error.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

std::string hex8(std::uintptr_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address & 0xFFFFFFFFu));
    return text;
}

}  // namespace

void raise_runtime_error(int code, std::string message) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);

    RuntimeError error;
    error.code = code;
    error.message = std::move(message);
    // The return addresses from here on: the first where the error arose,
    // then one per calling routine. Whatever the unwinder lists before the
    // return into our caller (this function, an interposed backtrace()) is
    // left out. Only the program's own routines are listed, as offsets from
    // where the program was loaded, so that the same failure reports the
    // same addresses on every run; the C library's start-up frames would not.
    const void* const arose = __builtin_return_address(0);
    int first = 1;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == arose) {
            first = i;
            break;
        }
    }
    const OwnImage& own = own_image();
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (address < own.low || address >= own.high) {
            continue;
        }
        error.addresses.push_back((address - own.base) & 0xFFFFFFFFu);
    }
    throw error;
}

// The report keeps the program's own line break, CR LF, also when standard
// output is a file.
constexpr const char* kReportLineBreak = "\r\n";

std::string format_report(const RuntimeError& error) {
    const std::uintptr_t at = error.addresses.empty() ? 0 : error.addresses.front();
    std::string report =
        "Runtime error " + std::to_string(error.code) + " at $" + hex8(at) + kReportLineBreak;
    report += "  $" + hex8(at) + kReportLineBreak;
    for (std::size_t i = 1; i < error.addresses.size(); ++i) {
        report += "  $" + hex8(error.addresses[i]) + kReportLineBreak;
    }
    report += kReportLineBreak;
    return report;
}

}  // namespace sim
