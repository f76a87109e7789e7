// SPDX-License-Identifier: MIT
#include "apps/headless/environment_draw.h"

namespace apps {

// A first version that keeps the means, until the distributions are drawn.
void draw_year_rates(const Environment& /*environment*/, const double* mean_death,
                     const double* mean_birth, int groups, ForceStream& /*stream*/, double* death,
                     double* birth) {
    for (int g = 1; g < groups; ++g) {
        death[g] = mean_death[g];
        birth[g] = mean_birth[g];
    }
}

}  // namespace apps
