// SPDX-License-Identifier: MIT
// The elementary functions on the extended type, in its own arithmetic only,
// so that a result never depends on the platform's mathematical library or
// on the width of its floating-point registers.
#pragma once

#include "sim/extended/extended.h"

namespace sim {

// The square root; NaN below 0, and sqrt(-0) is -0.
Extended sqrt(Extended x);

// e^x; +infinity where it overflows, 0 where it underflows.
Extended exp(Extended x);

// The natural logarithm; -infinity at 0, NaN below 0.
Extended log(Extended x);

}  // namespace sim
