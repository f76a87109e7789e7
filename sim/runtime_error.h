// SPDX-License-Identifier: MIT
// A failed read of the parameters ends the program with a runtime-error
// report on standard output and the error's number as exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Error numbers.
inline constexpr int kDiskReadError = 100;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kInvalidNumericFormat = 106;
inline constexpr int kValueOutOfRange = 201;  // a value the model cannot hold
inline constexpr int kFloatingPointOverflow = 205;

struct RuntimeError {
    int code = 0;
    // A Hungarian explanation in code page 852, written before the report;
    // empty for the plain errors.
    std::string message;
    // Code addresses: where the error arose, then one per calling routine.
    std::vector<std::uintptr_t> addresses;

    // For a value refused: the line it stands on, its text (empty when the
    // input ended before it), and which parameter it was to be. The screen's
    // report does not show these; a run without a screen names them.
    enum class Parameter { kUnknown, kPopulation, kGroups, kDeathRate, kBirthRate };
    struct Value {
        int line = 0;
        std::string text;
        Parameter parameter = Parameter::kUnknown;
        int group = 0;  // of a rate
    };
    std::optional<Value> value;
};

// Stops the program: throws RuntimeError, which the program entry catches,
// restores the terminal and reports.
[[noreturn]] void raise_runtime_error(int code, std::string message = {});

// The report as it is written to standard output ("Runtime error 106 at $..."),
// without the message, which the program entry writes first in the
// terminal's encoding.
std::string format_report(const RuntimeError& error);

}  // namespace sim
