// SPDX-License-Identifier: MIT
// One year's rates under environmental variation: every death and birth rate
// drawn anew around its mean, from the forces' stream.
#pragma once

#include "apps/headless/force_stream.h"
#include "apps/headless/scenario.h"

namespace apps {

// Draws the rates of groups 1..groups-1 (arrays indexed from 1, as in the
// population's table) around `mean_death` and `mean_birth` as `environment`
// says, into `death` and `birth`. The means have passed check_environment().
// The last group keeps its rates. The same stream state gives the same bits
// on every platform.
void draw_year_rates(const Environment& environment, const double* mean_death,
                     const double* mean_birth, int groups, ForceStream& stream, double* death,
                     double* birth);

}  // namespace apps
