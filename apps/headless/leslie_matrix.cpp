#include "apps/headless/leslie_matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace apps {

namespace {

// A draw below a rate of 1 or more always succeeds, below 0 or less never;
// a rate that compares false (NaN) never does either.
double clamped(double rate) {
    return rate > 0 ? (rate < 1 ? rate : 1) : 0;
}

// Below this |ln lambda| the ratio ln R0 / ln lambda is two roundings over
// each other, and its limit, the mean age of the parents, is shown instead.
constexpr double kNoGrowth = 1e-8;

// sum of phi[a] x^(a+1): the newborns per newborn when each generation
// counts 1/x as much as the one before.
double discounted_births(const std::vector<double>& phi, double x) {
    double sum = 0;
    for (std::size_t a = phi.size(); a-- > 0;) {
        sum = (sum + phi[a]) * x;
    }
    return sum;
}

// The x > 0 at which discounted_births() is 1. The function rises strictly
// from 0 to infinity when any phi is positive, so a bracket and bisection
// find it to the last bit, for primitive, periodic and reducible matrices
// alike: where a power iteration would oscillate or stall, this root still
// is the dominant eigenvalue's inverse.
double characteristic_root(const std::vector<double>& phi) {
    double low = 0;
    double high = 1;
    while (discounted_births(phi, high) < 1) {
        low = high;
        high *= 2;
    }
    for (;;) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high) {
            break;
        }
        if (discounted_births(phi, middle) < 1) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return std::fabs(discounted_births(phi, low) - 1) < std::fabs(discounted_births(phi, high) - 1)
               ? low
               : high;
}

}  // namespace

LeslieMatrix leslie_matrix(const double* death_rate, const double* birth_rate, std::size_t groups) {
    LeslieMatrix matrix;
    for (std::size_t a = 0; a < groups; ++a) {
        const double survival = 1 - clamped(death_rate[a]);
        matrix.survival.push_back(survival);
        matrix.fertility.push_back(survival * clamped(birth_rate[a]));
    }
    return matrix;
}

std::vector<double> project(const LeslieMatrix& matrix, const std::vector<double>& counts) {
    std::vector<double> next(counts.size(), 0.0);
    for (std::size_t a = 0; a < counts.size(); ++a) {
        next[0] += matrix.fertility[a] * counts[a];
        if (a + 1 < counts.size()) {
            next[a + 1] = matrix.survival[a] * counts[a];
        }
    }
    return next;
}

LeslieAnalysis analyse(const LeslieMatrix& matrix) {
    const std::size_t groups = matrix.groups();
    LeslieAnalysis result;

    // phi[a]: newborns per newborn at age a + 1 generations, the chance of
    // living into group a + 1 times its fertility.
    std::vector<double> phi(groups);
    double alive = 1;
    for (std::size_t a = 0; a < groups; ++a) {
        phi[a] = alive * matrix.fertility[a];
        alive *= matrix.survival[a];
        result.r0 += phi[a];
        if (phi[a] > 0) {
            result.period = std::gcd(result.period, static_cast<int>(a + 1));
        }
    }
    if (!(result.r0 > 0)) {
        // Every eigenvalue is 0: whoever lives now dies without descendants.
        result.lambda = 0;
        result.r = -std::numeric_limits<double>::infinity();
        result.generation_time_kind = GenerationTime::kUndefined;
        result.generation_time = std::numeric_limits<double>::quiet_NaN();
        return result;
    }

    const double x = characteristic_root(phi);
    result.lambda = 1 / x;
    result.r = std::log(result.lambda);
    if (std::fabs(result.r) < kNoGrowth) {
        result.generation_time_kind = GenerationTime::kMeanAgeOfParents;
        double weighted = 0;
        double power = 1;
        for (std::size_t a = 0; a < groups; ++a) {
            power *= x;
            weighted += static_cast<double>(a + 1) * phi[a] * power;
        }
        result.generation_time = weighted;
    } else {
        result.generation_time_kind = GenerationTime::kRatio;
        result.generation_time = std::log(result.r0) / result.r;
    }

    // The stable structure w[a] = l[a] lambda^-a, formed in logarithms so
    // that a small lambda cannot overflow the later groups.
    std::vector<double> log_share(groups);
    double log_alive = 0;
    for (std::size_t a = 0; a < groups; ++a) {
        log_share[a] = log_alive - static_cast<double>(a) * result.r;
        log_alive += std::log(matrix.survival[a]);
    }
    const double top = *std::max_element(log_share.begin(), log_share.end());
    double total = 0;
    for (double& share : log_share) {
        share = std::exp(share - top);
        total += share;
    }
    for (double& share : log_share) {
        share /= total;
    }
    result.stable_age = std::move(log_share);

    // The left eigenvector from the last group back: lambda v[a] =
    // fertility[a] v[0] + survival[a] v[a + 1], scaled so that v[0] = 1.
    std::vector<double> value(groups);
    double later = 0;
    for (std::size_t a = groups; a-- > 0;) {
        const double carried = matrix.survival[a] > 0 ? matrix.survival[a] * later : 0;
        value[a] = (matrix.fertility[a] + carried) / result.lambda;
        later = value[a];
    }
    const double first = value[0];
    for (double& v : value) {
        v /= first;
    }
    value[0] = 1;
    result.reproductive_value = std::move(value);
    return result;
}

Projection project_from_start(const LeslieMatrix& matrix, double start, std::int32_t at,
                              std::int32_t window) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> counts(matrix.groups(), 0.0);
    if (!counts.empty()) {
        counts[0] = start;
    }
    // The counts are kept summing to 1, and the growth of each generation in
    // the window is added up in logarithms, so that a long projection can
    // neither overflow nor vanish.
    double log_growth = 0;
    bool known = start > 0;
    for (std::int32_t t = 1; t <= at; ++t) {
        const double before = std::accumulate(counts.begin(), counts.end(), 0.0);
        counts = project(matrix, counts);
        const double after = std::accumulate(counts.begin(), counts.end(), 0.0);
        if (t > at - window) {
            if (before > 0) {
                log_growth += std::log(after / before);
            } else {
                known = false;
            }
        }
        if (after > 0) {
            for (double& n : counts) {
                n /= after;
            }
        }
    }
    Projection projection;
    projection.growth = known ? std::exp(log_growth / window) : nan;
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    for (const double n : counts) {
        projection.age_share.push_back(total > 0 ? n / total : nan);
    }
    return projection;
}

}  // namespace apps
