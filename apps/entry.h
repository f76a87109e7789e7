// The program entry shared by both programs: the terminal, the run, and the
// report of a failed parameter read.
#pragma once

#include "sim/edition.h"

namespace apps {

// Runs the program with `edition` on the controlling terminal and returns the
// process exit status.
int run_entry(const sim::Edition& edition);

}  // namespace apps
