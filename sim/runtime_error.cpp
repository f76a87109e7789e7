// SPDX-License-Identifier: MIT
// Error numbers in use:
//   100  the parameter source could not be read (file or keyboard)
//   103  the parameter file could not be closed (or was used when not open)
//   106  a malformed number in the parameters
//   201  a value the model cannot hold (population or number of groups)
//   205  a rate too large for a double
#include "sim/runtime_error.h"

#include <cstdint>
#include <cstdio>

#include "sim/call_stack.h"

namespace sim {

namespace {

std::string hex8(std::uintptr_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address & 0xFFFFFFFFu));
    return text;
}

}  // namespace

void raise_runtime_error(int code, std::string message) {
    RuntimeError error;
    error.code = code;
    error.message = std::move(message);
    // The return addresses from our caller on: the first where the error
    // arose, then one per calling routine.
    error.addresses = own_return_addresses(__builtin_return_address(0));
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
