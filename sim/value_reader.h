// SPDX-License-Identifier: MIT
// Reading one parameter value: the blanks before it, the value itself and the
// rest of its line, and the syntax of whole numbers and reals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/parameter_source.h"

namespace sim {

// The longest value text; further characters on its line are ignored.
inline constexpr std::size_t kMaxValueLength = 255;

// Byte that ends the input wherever it stands.
inline constexpr int kEndOfInputByte = 26;

struct ValueText {
    // The value; empty when the input ended before one.
    std::string text;
    // Whether at least one blank, control code or line end was passed
    // before the value or the end.
    bool passed_blank = false;
    // The line the value stands on, or where the input ended.
    int line = 0;
};

// Skips codes up to 32, takes the following run of codes above 32 (at most
// kMaxValueLength), then skips the rest of the line through its LF, CR or
// CR LF.
ValueText read_value_text(ParameterSource& source);

// How a whole number is judged.
enum class WholeKind {
    // Unsigned 32 bits: no minus sign, at most 4294967295.
    kPopulation,
    // Signed 32 bits: decimal within -2147483648..2147483647; a hexadecimal,
    // binary or octal value of up to 32 bits is taken as that bit pattern.
    kGroups,
};

// The value a whole-number text denotes: an optional sign, then decimal
// digits, or hexadecimal after $, x, X, 0x or 0X, binary after %, octal
// after &. Raises runtime error 106 when malformed or beyond its kind.
std::int64_t whole_from_text(std::string_view text, WholeKind kind);

// The double a real text denotes: an optional sign, digits with an optional
// point and at least one digit on either side of it, an optional exponent.
// Raises 106 when malformed and 205 when the value is too large for a double;
// values too small for one become 0 or a subnormal.
double real_from_text(std::string_view text);

// Where the value just read stands, for the report of a value refused.
struct ValueAt {
    int line = 0;
    // The value as written; empty when the input ended before one.
    std::string text;
};

// One whole number from the source; 0 when the input has ended. `at`, when
// given, is told where the value stood, and so is a runtime error raised for
// it.
std::int64_t read_whole(ParameterSource& source, WholeKind kind, ValueAt* at = nullptr);

// One real from the source. At the end of the input it is 0 when a blank or
// line end was passed on the way there, and malformed (106) when nothing at
// all was left.
double read_real(ParameterSource& source);

}  // namespace sim
