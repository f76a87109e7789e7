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
