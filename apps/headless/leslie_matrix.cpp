// SPDX-License-Identifier: MIT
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

// Complex numbers with the four operations spelled out, so that the roots
// come out the same to the last bit wherever the program is built.
struct Complex {
    double re = 0;
    double im = 0;
};

Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
Complex operator/(Complex a, Complex b) {
    // Scaled by the larger part of b, so that neither square overflows.
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double ratio = b.im / b.re;
        const double denominator = b.re + b.im * ratio;
        return {(a.re + a.im * ratio) / denominator, (a.im - a.re * ratio) / denominator};
    }
    const double ratio = b.re / b.im;
    const double denominator = b.re * ratio + b.im;
    return {(a.re * ratio + a.im) / denominator, (a.im * ratio - a.re) / denominator};
}
double modulus(Complex a) {
    return std::sqrt(a.re * a.re + a.im * a.im);
}

// Every root of sum coefficient[k] z^(m - k), k = 0..m (coefficient[0] and
// coefficient[m] non-zero), by simultaneous Newton steps each kept away from
// the other roots (the Aberth-Ehrlich iteration). The starting points lie on
// a circle, each turned from the last by the angle of 0.6 + 0.8i, which is no
// rational fraction of a turn, so no two coincide.
std::vector<Complex> polynomial_roots(const std::vector<double>& coefficient, double radius) {
    const std::size_t degree = coefficient.size() - 1;
    std::vector<Complex> root(degree);
    Complex point{radius, 0};
    for (Complex& z : root) {
        point = point * Complex{0.6, 0.8};
        z = point;
    }
    constexpr int kMostSteps = 500;
    for (int step = 0; step < kMostSteps; ++step) {
        double largest_move = 0;
        for (std::size_t k = 0; k < degree; ++k) {
            Complex value{coefficient[0], 0};
            Complex slope{0, 0};
            for (std::size_t j = 1; j <= degree; ++j) {
                slope = slope * root[k] + value;
                value = value * root[k] + Complex{coefficient[j], 0};
            }
            if (value.re == 0 && value.im == 0) {
                continue;
            }
            const Complex newton = value / slope;
            Complex repulsion{0, 0};
            for (std::size_t j = 0; j < degree; ++j) {
                if (j != k) {
                    repulsion = repulsion + Complex{1, 0} / (root[k] - root[j]);
                }
            }
            const Complex move = newton / (Complex{1, 0} - newton * repulsion);
            root[k] = root[k] - move;
            largest_move = std::fmax(largest_move, modulus(move) / std::fmax(1, modulus(root[k])));
        }
        if (!(largest_move > 1e-16)) {
            break;
        }
    }
    return root;
}

// The largest modulus among the eigenvalues other than lambda, relative to
// lambda. With z = lambda' / lambda the characteristic equation is
// z^n = sum c[a] z^(n-1-a), where c[a] = phi[a] / lambda^(a+1) sums to 1 and
// n is the last age with newborns (later ages only add eigenvalues 0). Its
// root z = 1 divides out exactly: the quotient's coefficients are the tail
// sums of c, which fall from 1 to c[n-1] > 0, so every other root lies in the
// unit disc. 0 when there is none.
double second_relative_modulus(const std::vector<double>& phi, double x) {
    std::size_t n = phi.size();
    while (n > 0 && !(phi[n - 1] > 0)) {
        --n;
    }
    if (n <= 1) {
        return 0;
    }
    std::vector<double> c(n);
    double power = 1;
    for (std::size_t a = 0; a < n; ++a) {
        power *= x;
        c[a] = std::isfinite(power)
                   ? phi[a] * power
                   : (phi[a] > 0
                          ? std::exp(std::log(phi[a]) + static_cast<double>(a + 1) * std::log(x))
                          : 0);
    }
    std::vector<double> tail(n);
    double sum = 0;
    for (std::size_t k = n; k-- > 0;) {
        sum += c[k];
        tail[k] = sum;
    }
    tail[0] = 1;
    double largest = 0;
    for (const Complex& z : polynomial_roots(tail, 0.9)) {
        largest = std::fmax(largest, modulus(z));
    }
    return std::fmin(largest, 1.0);
}

void add_sensitivities(const LeslieMatrix& matrix, LeslieAnalysis& result) {
    const std::size_t groups = matrix.groups();
    const bool known = result.lambda > 0;
    double product = 0;
    if (known) {
        for (std::size_t a = 0; a < groups; ++a) {
            product += result.reproductive_value[a] * result.stable_age[a];
        }
    }
    const auto add = [&](std::size_t row, std::size_t column, double value) {
        EntrySensitivity entry;
        entry.row = static_cast<int>(row + 1);
        entry.column = static_cast<int>(column + 1);
        entry.value = value;
        if (known) {
            entry.sensitivity =
                result.reproductive_value[row] * result.stable_age[column] / product;
            entry.elasticity = value / result.lambda * entry.sensitivity;
        } else {
            entry.sensitivity = std::numeric_limits<double>::quiet_NaN();
            entry.elasticity = entry.sensitivity;
        }
        result.sensitivities.push_back(entry);
    };
    for (std::size_t column = 0; column < groups; ++column) {
        if (matrix.fertility[column] > 0) {
            add(0, column, matrix.fertility[column]);
        }
    }
    // The last group's survivors leave the table: no entry holds them.
    for (std::size_t column = 0; column + 1 < groups; ++column) {
        if (matrix.survival[column] > 0) {
            add(column + 1, column, matrix.survival[column]);
        }
    }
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
        result.second_modulus = std::numeric_limits<double>::quiet_NaN();
        result.damping_ratio = result.second_modulus;
        add_sensitivities(matrix, result);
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
    add_sensitivities(matrix, result);

    if (result.period > 1) {
        // lambda times every period-th root of unity is an eigenvalue.
        result.second_modulus = result.lambda;
        result.damping_ratio = 1;
    } else {
        const double relative = second_relative_modulus(phi, x);
        result.second_modulus = relative * result.lambda;
        result.damping_ratio =
            relative > 0 ? 1 / relative : std::numeric_limits<double>::infinity();
    }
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
    // Once the counts come back bit for bit to those of L generations
    // before, every later generation repeats that cycle: whole cycles up to
    // the window are skipped, which changes no bit of the result and lets a
    // projection over billions of generations end. Settled structures
    // (L = 1), periodic matrices and an expectation of 0 all get there.
    constexpr std::int32_t kLongestCycle = 64;
    std::vector<std::vector<double>> recent(kLongestCycle);
    recent[0] = counts;
    bool skipped = false;
    // 64 bits: t passes the last 32-bit generation on leaving the loop.
    for (std::int64_t t = 1; t <= at; ++t) {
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
        if (!skipped && t < at - window) {
            for (std::int64_t cycle = 1; cycle <= std::min<std::int64_t>(t, kLongestCycle - 1);
                 ++cycle) {
                if (recent[static_cast<std::size_t>((t - cycle) % kLongestCycle)] == counts) {
                    t += (at - window - t) / cycle * cycle;
                    skipped = true;
                    break;
                }
            }
            recent[static_cast<std::size_t>(t % kLongestCycle)] = counts;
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
