// The human summary of batch runs, written to standard error beside the CSV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/headless/replicate_run.h"

namespace apps {

// How and when one replicate ended, as one line.
std::string replicate_line(std::int32_t replicate, std::uint32_t seed,
                           const ReplicateOutcome& outcome);

// For more than one replicate: the share that died out by the last
// generation with its 95 % Wilson interval, the mean and median generation
// of extinction among them, and the quartiles of the final notional
// population among the survivors. Empty for a single replicate.
std::string summary_text(const std::vector<ReplicateOutcome>& outcomes, std::int32_t generations);

}  // namespace apps
