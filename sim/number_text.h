// SPDX-License-Identifier: MIT
// Numbers as the screens write them: right-aligned in a field, padded with
// blanks on the left and never cut.
#pragma once

#include <cstdint>
#include <string>

#include "sim/model_arithmetic.h"

namespace sim {

// A whole number right-aligned in `width` characters (0: no padding).
std::string whole_text(std::int64_t value, int width = 0);

// A real with `decimals` decimals, right-aligned in `width` characters. The
// fractional part is increased by 2^-52 and then rounded half up at the last
// decimal, so a tie as written in decimal rounds away from zero; with 0
// decimals no point is written; a minus sign stands just before the first digit.
std::string fixed_text(Extended value, int width, int decimals);

}  // namespace sim
