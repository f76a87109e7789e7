// SPDX-License-Identifier: MIT
// The deterministic side of the model: the Leslie matrix of the rates, the
// expectation it projects, and its growth rate, stable age structure,
// net reproductive rate, generation time and reproductive values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace apps {

// Index a - 1 holds age group a.
struct LeslieMatrix {
    // The chance that an individual of the group lives into the next
    // generation (and the next group): 1 - d, with d clamped to [0, 1].
    std::vector<double> survival;
    // Newborns one generation on per individual of the group: a survivor
    // bears one with the birth rate, so (1 - d) b, with b clamped to [0, 1].
    std::vector<double> fertility;

    std::size_t groups() const { return survival.size(); }
};

// From the rates of groups 1..K at death_rate[0..K-1] and birth_rate[0..K-1].
// Rates outside [0, 1] act as their nearest bound, as the draws treat them.
LeslieMatrix leslie_matrix(const double* death_rate, const double* birth_rate, std::size_t groups);

// One generation of the expectation: the newborns of every group into group
// 1, the survivors of each group into the next.
std::vector<double> project(const LeslieMatrix& matrix, const std::vector<double>& counts);

// One non-zero entry of the matrix, at row and column 1..K (row 1 holds the
// fertilities, row j + 1 column j the survival of group j), and how lambda
// answers a change of it.
struct EntrySensitivity {
    int row = 0;
    int column = 0;
    double value = 0;
    // d lambda / d a: v_row w_column / <v, w>, from the reproductive values
    // v and the stable structure w. NaN when lambda = 0.
    double sensitivity = 0;
    // The proportional change: a / lambda times the sensitivity. Over all
    // entries they sum to 1.
    double elasticity = 0;
};

enum class GenerationTime {
    kRatio,             // ln R0 / ln lambda
    kMeanAgeOfParents,  // lambda = 1, where the ratio is 0 / 0: its limit
    kUndefined,         // R0 = 0: nobody is ever born
};

struct LeslieAnalysis {
    // The dominant eigenvalue: the growth per generation the expectation
    // settles to. 0 when nobody is ever born.
    double lambda = 0;
    double r = 0;   // ln lambda (-inf for lambda = 0)
    double r0 = 0;  // net reproductive rate: newborns per newborn over a lifetime
    GenerationTime generation_time_kind = GenerationTime::kUndefined;
    double generation_time = 0;  // NaN when undefined
    // The greatest common divisor of the ages at which newborns come. Above
    // 1 the matrix is periodic: the age structure oscillates and does not
    // settle, although lambda and the stable structure still exist.
    int period = 0;
    // Shares of the stable age structure (summing to 1), and reproductive
    // values relative to group 1 (v1 = 1). Empty when lambda = 0.
    std::vector<double> stable_age;
    std::vector<double> reproductive_value;
    // Every non-zero entry, row by row and column by column within a row.
    std::vector<EntrySensitivity> sensitivities;
    // The largest modulus among the other eigenvalues, and lambda over it:
    // how fast a departure from the stable structure fades, by that factor
    // per generation. For a periodic matrix both moduli are lambda and the
    // ratio is exactly 1; with no other eigenvalue but 0 it is infinite (the
    // structure is stable after at most K generations). NaN when lambda = 0.
    double second_modulus = 0;
    double damping_ratio = 0;
};

LeslieAnalysis analyse(const LeslieMatrix& matrix);

// The expectation of a run that starts with `start` individuals in group 1,
// taken at generation `at` (>= 1): its mean growth per generation over the
// `window` generations up to there (1 <= window <= at), and its age shares.
// Either is NaN where the expectation is 0 at its start.
struct Projection {
    double growth = 0;
    std::vector<double> age_share;
};
Projection project_from_start(const LeslieMatrix& matrix, double start, std::int32_t at,
                              std::int32_t window);

}  // namespace apps
