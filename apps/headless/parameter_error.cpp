// SPDX-License-Identifier: MIT
#include "apps/headless/parameter_error.h"

#include "apps/messages.h"

namespace apps {

namespace {

using Parameter = sim::RuntimeError::Parameter;

// Builds the one-line report for a refused parameter source by joining pieces: the source's name,
// the line number, a phrase for the trouble and the error number at the end.
// parameter_error_message drives it all and first splits on whether the error carries a value.
// Without one, the code alone picks the wording. With one, the helpers name the parameter, spot a
// byte-order mark and give the allowed range. The file keeps no state, and each call returns a
// fresh string.
std::string what_it_was(const sim::RuntimeError::Value& value) {
    switch (value.parameter) {
        case Parameter::kPopulation:
            return "the initial population";
        case Parameter::kGroups:
            return "the number of age groups";
        case Parameter::kDeathRate:
            return "the death rate of group " + std::to_string(value.group);
        case Parameter::kBirthRate:
            return "the birth rate of group " + std::to_string(value.group);
        case Parameter::kUnknown:
            break;
    }
    return "a value";
}

// Asked only for kValueOutOfRange; whatever is not the population gets 1..50.
std::string_view allowed_range(Parameter parameter) {
    return parameter == Parameter::kPopulation ? "0..50000" : "1..50";
}

// A text editor's mark of Unicode at the start of the file, which no number
// begins with: the file is not plain text.
std::string_view byte_order_mark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        return "UTF-8";
    }
    // UTF-16 has two marks, FF FE for little-endian and FE FF for big-endian text.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return "UTF-16";
    }
    return {};
}

// The source's name in the "FILE:LINE:" position: escaped, but not quoted.
std::string source_name(std::string_view source) {
    if (source == "-") {
        return "standard input";
    }
    // Relies on quoted() putting exactly one character at each end, which substr drops while
    // keeping the escapes in between.
    const std::string q = quoted(source);
    return q.substr(1, q.size() - 2);
}

}  // namespace

std::string parameter_error_message(std::string_view source, const sim::RuntimeError& error) {
    std::string message = source_name(source);
    const std::string number = " (runtime error " + std::to_string(error.code) + ")";
    if (!error.value) {
        switch (error.code) {
            case sim::kDiskReadError:
                return message + ": the parameters could not be read" + number;
            case sim::kFileNotOpen:
                return message + ": the parameter file could not be closed" + number;
            default:
                return message + ": the parameters were refused" + number;
        }
    }
    const sim::RuntimeError::Value& value = *error.value;
    message += ":" + std::to_string(value.line) + ": ";
    const std::string what = what_it_was(value);
    if (value.line == 1 && !byte_order_mark(value.text).empty()) {
        return message + "the file begins with a " + std::string(byte_order_mark(value.text)) +
               " byte-order mark: save it as plain text" + number;
    }
    switch (error.code) {
        case sim::kInvalidNumericFormat:
            // An empty text stands for input that ran out, so there is nothing to quote and the
            // message names what was expected instead.
            if (value.text.empty()) {
                return message + "the input ends where " + what + " should be" + number;
            }
            return message + quoted(value.text) + " is not a valid number for " + what + number;
        case sim::kFloatingPointOverflow:
            return message + quoted(value.text) + " is too large for " + what + number;
        case sim::kValueOutOfRange:
            return message + what + " " + quoted(value.text) + " lies outside " +
                   std::string(allowed_range(value.parameter)) + number;
        default:
            return message + quoted(value.text) + " was refused for " + what + number;
    }
}

}  // namespace apps
