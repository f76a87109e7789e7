// SPDX-License-Identifier: MIT
// popsim --risk: the risk curve of simulated replicates as TSV on standard
// output, and the time to fall to the threshold on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "apps/command_line.h"
#include "apps/headless/risk_curve.h"
#include "sim/edition.h"

namespace apps {

// The criterion of a command line for parameters with `groups` age groups,
// or an error message when its groups pass the last one.
struct CriterionOrError {
    RiskCriterion criterion;
    std::string error;
};
CriterionOrError risk_criterion(const CommandLine& command_line, int groups);

// "generation\tat_risk\treached\tcensored\tshare\tlow\thigh" and LF, then
// one line per row: the counts as whole numbers, the share and its bounds
// in the shortest text that reads back as the same double.
std::string risk_tsv(const RiskCurve& curve);

// What fell, how it was counted, the share by the last generation and the
// time to fall: restricted mean, median and quartiles, and the runs that
// never fell, with the censored among them.
std::string risk_summary(const RiskCurve& curve);

// Returns the exit status: 0; the error's number when the parameters
// cannot be read; 1 when the file cannot be opened or a write fails; 2 when
// the groups pass the parameters' last one.
int run_risk(std::string_view program, const sim::Edition& edition,
             const CommandLine& command_line);

}  // namespace apps
