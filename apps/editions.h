// SPDX-License-Identifier: MIT
// The two programs built from the simulator differ only in their edition.
#pragma once

#include "sim/edition.h"

namespace apps {

// popsim: the model runs, and the heading shows the notional figures.
const sim::Edition& popsim_edition();

// popsim-frame: the step does nothing, so the starting distribution stays
// while the generations are counted.
const sim::Edition& frame_edition();

}  // namespace apps
