// SPDX-License-Identifier: MIT
// popsim --summarise: the summary, or the risk curve, of batch runs made
// elsewhere, from their CSV alone: shards run apart (on other cores or other
// machines, each from its own first replicate) give, put together in any
// order, what the single run of all their replicates would have given.
#pragma once

#include <string_view>

#include "apps/command_line.h"
#include "sim/edition.h"

namespace apps {

// Reads the CSV of command_line.inputs; the edition is not needed, since
// nothing is run. ("-" or none for standard input).
// Writes the batch summary on standard error, or with --threshold or
// --groups the risk curve as --risk writes it. Returns the exit status: 0;
// 1 when an input cannot be read or a write fails; 2 for what is no batch
// CSV, a replicate given twice, or groups past the rows' last one.
int run_summarise(std::string_view program, const sim::Edition& edition,
                  const CommandLine& command_line);

}  // namespace apps
