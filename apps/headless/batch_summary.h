// SPDX-License-Identifier: MIT
// The human summary of batch runs, written to standard error beside the CSV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/headless/replicate_run.h"
#include "apps/headless/risk_curve.h"

namespace apps {

// A line of the summaries too long for the width goes on indented by this.
inline constexpr std::size_t kSummaryIndent = 2;

// How and when one replicate ended, as one line.
std::string replicate_line(std::int32_t replicate, std::uint32_t seed,
                           const ReplicateOutcome& outcome);

// The replicate as the extinction curve sees it: fallen to 0 when it died
// out, censored when it grew too large for the sample.
RiskObservation extinction_observation(const ReplicateOutcome& outcome);

// "3 runs grew too large for the sample, in generations 12, 15 and 40", or
// the first, last and median generation for more than five runs. Empty for
// none.
std::string censoring_text(std::vector<double> generations);

// For more than one replicate: the share that died out by the last
// generation with its 95 % Wilson interval; where runs grew too large for
// the sample before then, they are censored there, the share is the
// Kaplan-Meier estimate and a line says when they were censored. Then the
// mean and median generation of extinction among those that died out, and
// the quartiles of the final notional population among the survivors.
// Empty for a single replicate.
std::string summary_text(const std::vector<ReplicateOutcome>& outcomes, std::int32_t generations);

}  // namespace apps
