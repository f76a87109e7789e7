// Error numbers in use:
//   100  the parameter source could not be read (file or keyboard)
//   103  the parameter file could not be closed (or was used when not open)
//   106  a malformed number in the parameters
//   201  a value the model cannot hold (population or number of groups)
//   205  a rate too large for a double
#include "sim/runtime_error.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>

namespace sim {

namespace {

// Load base of the object holding `address`, or 0 when none is known.
std::uintptr_t load_base(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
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
    // frames[0] lies in this function. The rest are return addresses: the
    // first where the error arose, then one per calling routine. Only the
    // program's own routines are listed, as offsets from where the program
    // was loaded, so that the same failure reports the same addresses on
    // every run; the C library's start-up frames would not.
    const std::uintptr_t own_base = load_base(frames[0]);
    for (int i = 1; i < count; ++i) {
        if (load_base(frames[i]) != own_base) {
            continue;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        error.addresses.push_back((address - own_base) & 0xFFFFFFFFu);
    }
    throw error;
}

std::string format_report(const RuntimeError& error) {
    const std::uintptr_t at = error.addresses.empty() ? 0 : error.addresses.front();
    std::string report = "Runtime error " + std::to_string(error.code) + " at $" + hex8(at) + "\n";
    report += "  $" + hex8(at) + "\n";
    for (std::size_t i = 1; i < error.addresses.size(); ++i) {
        report += "  $" + hex8(error.addresses[i]) + "\n";
    }
    report += "\n";
    return report;
}

}  // namespace sim
