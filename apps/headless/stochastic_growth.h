// SPDX-License-Identifier: MIT
// The growth rate of the long run when the matrix is drawn anew every year:
// log lambda_s, the mean of the logarithm of the yearly growth of a
// population projected through the matrices drawn, beside Tuljapurkar's
// small-noise approximation of it from their mean and covariance, each with
// an interval from batches of the years.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "apps/headless/force_stream.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/replicate_statistics.h"
#include "apps/headless/scenario.h"

namespace apps {

// Fills `matrix` (already of the right number of groups) with one year's
// matrix drawn from `stream`.
using YearMatrixDraw = std::function<void(ForceStream& stream, LeslieMatrix& matrix)>;

// The batches the counted years are split into: the spread of their values
// gives the intervals, by Student's t with one degree of freedom fewer.
inline constexpr int kGrowthBatches = 20;

struct GrowthYears {
    // Years projected before any is counted, so that the structure has
    // forgotten where it started: the slowest settling the analysis meets
    // (a damping ratio near 1) still fades by e^-10 within 1000 years once
    // the ratio is 1.01.
    std::int64_t burn_in = 1000;
    // Years in each batch: 20 batches of 5000 count 100,000 years, which
    // puts the interval's half-width near 2 sigma / 300 for a yearly log
    // growth of deviation sigma. Fewer would leave it as wide as the
    // lowering of the growth it measures for deviations of a few hundredths
    // (10,000 years give 0.0018 for the example in the docs, whose variation
    // lowers the growth by 0.004). The years are summed up as they come, so
    // they cost time only.
    std::int64_t batch_years = 5000;
};

// An estimate with its 95 % interval.
struct GrowthEstimate {
    double value = 0;
    Interval interval;
};

struct StochasticGrowth {
    std::int64_t burn_in = 0;
    std::int64_t years = 0;  // counted after the burn-in
    std::int64_t batch_years = 0;
    // The matrix the draws vary around, and its dominant eigenvalue.
    double mean_lambda = 0;
    double mean_log_lambda = 0;
    // The mean of ln(|A_t x_t|_1) over the years counted, x_t the structure
    // renormalised to sum 1 every year; -inf where the population dies out.
    GrowthEstimate simulated;
    // ln lambda1 - tau^2 / (2 lambda1^2), where lambda1 is the dominant
    // eigenvalue of the mean of the matrices drawn, S its sensitivities and
    // tau^2 = sum S_ij S_kl Cov(a_ij, a_kl) over the matrices' sample
    // covariance. The mean of the matrices drawn rather than the matrix the
    // draws vary around: a fertility (1 - d) b of correlated rates, or of a
    // birth rate held at 1, has a mean that departs from the fertility of the
    // mean rates by a term of the same order as tau^2.
    GrowthEstimate approximation;
    double drawn_lambda = 0;  // lambda1 over every year counted
    double tau2 = 0;
};

// Projects a structure through the matrices `draw` gives, year after year
// from `stream`, and estimates log lambda_s both ways. `mean` is the matrix
// the draws vary around: the deviations are taken from it, so that draws
// that never vary give its own lambda exactly.
StochasticGrowth stochastic_growth(const LeslieMatrix& mean, const YearMatrixDraw& draw,
                                   ForceStream& stream, const GrowthYears& years = {});

// log lambda_s of the rates of groups 1..groups (arrays indexed from 1)
// varied every year as `environment` says, the years drawn from the forces'
// stream of the replicate seeded with `seed`, so that the figures are the
// same on every run with that seed.
StochasticGrowth environment_growth(const Environment& environment, const double* death_rate,
                                    const double* birth_rate, int groups, std::uint32_t seed);

// The analysis's lines for it, each at most 80 columns.
std::string stochastic_growth_text(const StochasticGrowth& growth);

}  // namespace apps
