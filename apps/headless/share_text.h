// SPDX-License-Identifier: MIT
// Shares as a reader needs them: a fixed number of decimals, and more where
// those would round a share that is not 0 to 0, or one that is not 1 to 1.
#pragma once

#include <string>

namespace apps {

// `value` of at most `whole` (1 for a share, 100 for a percentage) with at
// least `decimals` decimals, and with two significant digits of its distance
// from 0 or from `whole` where that is below the last decimal.
std::string share_text(double value, int decimals, double whole);

// A share in per cent with at least one decimal: "0.038 %".
std::string percent_text(double share);

}  // namespace apps
