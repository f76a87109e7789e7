// SPDX-License-Identifier: MIT
// Every step that decides a drawn value is an operation of the extended type
// in software, and each rate is rounded to double once, at the end: a
// platform's libm, or its excess precision, never enters a draw.
#include "apps/headless/environment_draw.h"

#include <cstddef>
#include <vector>

#include "sim/extended/elementary.h"
#include "sim/extended/extended.h"

namespace apps {

namespace {

using sim::Extended;

// 1/3, correctly rounded.
constexpr Extended kThird = Extended::from_bits(0x3ffd, 0xaaaaaaaaaaaaaaabu);

// The deviates of one year, from the forces' stream: uniforms as the stream
// gives them, standard normals by the polar method, two at a time, the
// second kept for the next call within the year.
class Deviates {
  public:
    explicit Deviates(ForceStream& stream) : stream_(stream) {}

    Extended uniform() { return Extended(stream_.uniform()); }

    Extended normal() {
        if (has_spare_) {
            has_spare_ = false;
            return spare_;
        }
        const Extended one(1.0);
        const Extended two(2.0);
        for (;;) {
            // A point of the square [-1, 1)^2, kept when it lies inside the
            // unit circle and not at its centre.
            const Extended a = two * uniform() - one;
            const Extended b = two * uniform() - one;
            const Extended s = a * a + b * b;
            if (s < one && !s.is_zero()) {
                const Extended factor = sim::sqrt(Extended(-2.0) * sim::log(s) / s);
                spare_ = b * factor;
                has_spare_ = true;
                return a * factor;
            }
        }
    }

  private:
    ForceStream& stream_;
    Extended spare_;
    bool has_spare_ = false;
};

// A gamma deviate of scale 1 as value x e^log_boost: the boost of a shape
// below 1 can lie far below the smallest value, and a beta's two draws are
// compared through it.
struct Gamma {
    Extended value;
    Extended log_boost;
};

// A gamma deviate of this shape (> 0) by Marsaglia and Tsang's method, with
// `z` as the normal of its first try: a rejected try takes fresh normals. A
// shape below 1 draws one of shape + 1 and boosts it by U^(1/shape).
Gamma draw_gamma(Extended shape, Extended z, Deviates& deviates) {
    const Extended one(1.0);
    const bool boosted = shape < one;
    const Extended d = (boosted ? shape + one : shape) - kThird;
    const Extended c = one / sim::sqrt(Extended(9.0) * d);
    const Extended squeeze(0.0331);
    const Extended half(0.5);
    Gamma gamma;
    for (;;) {
        const Extended t = one + c * z;
        if (Extended() < t) {
            const Extended v = t * t * t;
            const Extended u = deviates.uniform();
            const Extended z2 = z * z;
            if (u < one - squeeze * (z2 * z2) ||
                sim::log(u) < half * z2 + d * (one - v + sim::log(v))) {
                gamma.value = d * v;
                break;
            }
        }
        z = deviates.normal();
    }
    if (boosted) {
        // 1 - U lies in (0, 1]: its logarithm is finite.
        gamma.log_boost = sim::log(one - deviates.uniform()) / shape;
    }
    return gamma;
}

// A beta deviate of mean d in (0, 1) and deviation sd > 0, as X / (X + Y)
// with X and Y gamma deviates of shapes d k and (1 - d) k. Their normals are
// the year's V and the group's own U rotated, so that to first order the
// rate moves as d + sd V and U changes only X + Y.
Extended draw_beta(Extended d, Extended sd, Extended year, Deviates& deviates) {
    const Extended one(1.0);
    const Extended rest = one - d;
    const Extended variance = sd * sd;
    // The same products as the check of the scenario compares, so that their
    // difference is above zero.
    const Extended kappa = (d * rest - variance) / variance;
    const Extended own = deviates.normal();
    const Extended root_d = sim::sqrt(d);
    const Extended root_rest = sim::sqrt(rest);
    const Gamma x = draw_gamma(d * kappa, root_rest * year + root_d * own, deviates);
    const Gamma y = draw_gamma(rest * kappa, root_rest * own - root_d * year, deviates);
    // X / (X + Y) = 1 / (1 + Y/X); infinite and zero ratios give 0 and 1.
    Extended ratio = y.value / x.value;
    if (!x.log_boost.is_zero() || !y.log_boost.is_zero()) {
        ratio = ratio * sim::exp(y.log_boost - x.log_boost);
    }
    return one / (one + ratio);
}

// The deviation of group g (from 1): one for all, one each, or none.
double deviation_of(const std::vector<double>& deviations, int g) {
    if (deviations.empty()) {
        return 0;
    }
    return deviations.size() == 1 ? deviations[0] : deviations[static_cast<std::size_t>(g - 1)];
}

}  // namespace

void draw_year_rates(const Environment& environment, const double* mean_death,
                     const double* mean_birth, int groups, ForceStream& stream, double* death,
                     double* birth) {
    Deviates deviates(stream);
    const Extended one(1.0);
    // The year's quality: V drives the deaths, W = rho V + sqrt(1 - rho^2) E
    // the births.
    const Extended year = deviates.normal();
    const Extended births_own = deviates.normal();
    const Extended rho(environment.correlation);
    const Extended year_births = rho * year + sim::sqrt(one - rho * rho) * births_own;
    const bool gamma_births =
        environment.birth_distribution == Environment::BirthDistribution::kGamma;
    for (int g = 1; g < groups; ++g) {
        death[g] = mean_death[g];
        birth[g] = mean_birth[g];
        const double death_sd = deviation_of(environment.death_sd, g);
        if (death_sd > 0 && mean_death[g] > 0 && mean_death[g] < 1) {
            death[g] = sim::to_double(
                draw_beta(Extended(mean_death[g]), Extended(death_sd), year, deviates));
        }
        const double birth_sd = deviation_of(environment.birth_sd, g);
        if (birth_sd > 0 && mean_birth[g] > 0) {
            const Extended b(mean_birth[g]);
            const Extended variance = Extended(birth_sd) * Extended(birth_sd);
            const Extended b2 = b * b;
            if (gamma_births) {
                // Shape b^2/sd^2 and scale sd^2/b.
                const Gamma gamma = draw_gamma(b2 / variance, year_births, deviates);
                Extended rate = variance / b * gamma.value;
                if (!gamma.log_boost.is_zero()) {
                    rate = rate * sim::exp(gamma.log_boost);
                }
                birth[g] = sim::to_double(rate);
            } else {
                // exp(mu + s W) with s^2 = ln(1 + sd^2/b^2) and
                // mu = ln(b^2 / sqrt(b^2 + sd^2)) = ln b - s^2 / 2.
                const Extended s2 = sim::log(one + variance / b2);
                const Extended mu = sim::log(b) - Extended(0.5) * s2;
                birth[g] = sim::to_double(sim::exp(mu + sim::sqrt(s2) * year_births));
            }
        }
    }
}

}  // namespace apps
