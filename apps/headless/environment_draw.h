// SPDX-License-Identifier: MIT
// One year's rates under environmental variation: every death and birth rate
// drawn anew around its mean, from the forces' stream.
#pragma once

#include <vector>

#include "apps/headless/force_stream.h"
#include "apps/headless/scenario.h"
#include "sim/extended/extended.h"

namespace apps {

// What a gamma draw of one shape needs that does not change from year to
// year (Marsaglia and Tsang's d and c, and whether a shape below 1 is
// boosted from shape + 1).
struct GammaShape {
    GammaShape() = default;
    explicit GammaShape(sim::Extended shape);

    sim::Extended shape;
    bool boosted = false;
    sim::Extended d;
    sim::Extended c;
};

// The year's draws of one scenario's variation around one set of means:
// what the distributions' parameters need of square roots, logarithms and
// divisions is worked out once, and each year draws only its deviates. The
// figures are those each year would work out for itself, so the rates are
// the same bits.
class YearRateDraw {
  public:
    // For groups 1..groups-1 of the arrays (indexed from 1; index `groups`
    // and beyond are never read), whose means have passed
    // check_environment().
    YearRateDraw(const Environment& environment, const double* mean_death, const double* mean_birth,
                 int groups);

    // Whether these are the means and groups it was made for.
    bool made_for(const double* mean_death, const double* mean_birth, int groups) const;

    // One year's rates into `death` and `birth` (indexed from 1; the last
    // group keeps what it holds).
    void draw(ForceStream& stream, double* death, double* birth) const;

  private:
    struct GroupPlan {
        bool death_varies = false;
        sim::Extended root_d;
        sim::Extended root_rest;
        GammaShape x_shape;
        GammaShape y_shape;
        bool birth_varies = false;
        GammaShape birth_shape;       // gamma births
        sim::Extended birth_scale;    // gamma births
        sim::Extended log_mean;       // lognormal births: mu
        sim::Extended log_deviation;  // lognormal births: s
    };

    std::vector<double> mean_death_;
    std::vector<double> mean_birth_;
    bool gamma_births_;
    sim::Extended rho_;
    sim::Extended rest_of_rho_;
    std::vector<GroupPlan> plans_;  // by group; 0 unused
};

// Draws the rates of groups 1..groups-1 (arrays indexed from 1, as in the
// population's table) around `mean_death` and `mean_birth` as `environment`
// says, into `death` and `birth`. The means have passed check_environment().
// The last group keeps its rates. The same stream state gives the same bits
// on every platform. Each call works out the distributions anew: a run of
// many years keeps a YearRateDraw instead.
void draw_year_rates(const Environment& environment, const double* mean_death,
                     const double* mean_birth, int groups, ForceStream& stream, double* death,
                     double* birth);

}  // namespace apps
