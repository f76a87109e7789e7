// SPDX-License-Identifier: MIT
// Every step that decides a drawn value is an operation of the extended type
// in software, and each rate is rounded to double once, at the end: a
// platform's libm, or its excess precision, never enters a draw.
#include "apps/headless/environment_draw.h"

#include <algorithm>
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

}  // namespace

GammaShape::GammaShape(Extended shape_) : shape(shape_) {
    const Extended one(1.0);
    boosted = shape < one;
    d = (boosted ? shape + one : shape) - kThird;
    c = one / sim::sqrt(Extended(9.0) * d);
}

namespace {

// A gamma deviate of this shape (> 0) by Marsaglia and Tsang's method, with
// `z` as the normal of its first try: a rejected try takes fresh normals. A
// shape below 1 draws one of shape + 1 and boosts it by U^(1/shape).
Gamma draw_gamma(const GammaShape& shape, Extended z, Deviates& deviates) {
    const Extended one(1.0);
    const Extended squeeze(0.0331);
    const Extended half(0.5);
    Gamma gamma;
    for (;;) {
        const Extended t = one + shape.c * z;
        if (Extended() < t) {
            const Extended v = t * t * t;
            const Extended u = deviates.uniform();
            const Extended z2 = z * z;
            if (u < one - squeeze * (z2 * z2) ||
                sim::log(u) < half * z2 + shape.d * (one - v + sim::log(v))) {
                gamma.value = shape.d * v;
                break;
            }
        }
        z = deviates.normal();
    }
    if (shape.boosted) {
        // 1 - U lies in (0, 1]: its logarithm is finite.
        gamma.log_boost = sim::log(one - deviates.uniform()) / shape.shape;
    }
    return gamma;
}

// The deviation of group g (from 1): one for all, one each, or none.
double deviation_of(const std::vector<double>& deviations, int g) {
    if (deviations.empty()) {
        return 0;
    }
    return deviations.size() == 1 ? deviations[0] : deviations[static_cast<std::size_t>(g - 1)];
}

}  // namespace

YearRateDraw::YearRateDraw(const Environment& environment, const double* mean_death,
                           const double* mean_birth, int groups)
    // Indexes 0..groups-1: the last group's rates are never read.
    : mean_death_(mean_death, mean_death + std::max(groups, 0)),
      mean_birth_(mean_birth, mean_birth + std::max(groups, 0)),
      gamma_births_(environment.birth_distribution == Environment::BirthDistribution::kGamma),
      rho_(environment.correlation) {
    const Extended one(1.0);
    rest_of_rho_ = sim::sqrt(one - rho_ * rho_);
    plans_.resize(static_cast<std::size_t>(groups));
    for (int g = 1; g < groups; ++g) {
        GroupPlan& plan = plans_[static_cast<std::size_t>(g)];
        const double death_sd = deviation_of(environment.death_sd, g);
        if (death_sd > 0 && mean_death[g] > 0 && mean_death[g] < 1) {
            // A beta deviate of mean d in (0, 1) and deviation sd > 0, as
            // X / (X + Y) with X and Y gamma deviates of shapes d k and
            // (1 - d) k. The same products as the check of the scenario
            // compares, so that their difference is above zero.
            const Extended d(mean_death[g]);
            const Extended sd(death_sd);
            const Extended rest = one - d;
            const Extended variance = sd * sd;
            const Extended kappa = (d * rest - variance) / variance;
            plan.death_varies = true;
            plan.root_d = sim::sqrt(d);
            plan.root_rest = sim::sqrt(rest);
            plan.x_shape = GammaShape(d * kappa);
            plan.y_shape = GammaShape(rest * kappa);
        }
        const double birth_sd = deviation_of(environment.birth_sd, g);
        if (birth_sd > 0 && mean_birth[g] > 0) {
            const Extended b(mean_birth[g]);
            const Extended variance = Extended(birth_sd) * Extended(birth_sd);
            const Extended b2 = b * b;
            plan.birth_varies = true;
            if (gamma_births_) {
                // Shape b^2/sd^2 and scale sd^2/b.
                plan.birth_shape = GammaShape(b2 / variance);
                plan.birth_scale = variance / b;
            } else {
                // exp(mu + s W) with s^2 = ln(1 + sd^2/b^2) and
                // mu = ln(b^2 / sqrt(b^2 + sd^2)) = ln b - s^2 / 2.
                const Extended s2 = sim::log(one + variance / b2);
                plan.log_mean = sim::log(b) - Extended(0.5) * s2;
                plan.log_deviation = sim::sqrt(s2);
            }
        }
    }
}

bool YearRateDraw::made_for(const double* mean_death, const double* mean_birth, int groups) const {
    const auto count = static_cast<std::size_t>(std::max(groups, 0));
    return mean_death_.size() == count &&
           std::equal(mean_death_.begin(), mean_death_.end(), mean_death) &&
           std::equal(mean_birth_.begin(), mean_birth_.end(), mean_birth);
}

void YearRateDraw::draw(ForceStream& stream, double* death, double* birth) const {
    Deviates deviates(stream);
    const Extended one(1.0);
    // The year's quality: V drives the deaths, W = rho V + sqrt(1 - rho^2) E
    // the births.
    const Extended year = deviates.normal();
    const Extended births_own = deviates.normal();
    const Extended year_births = rho_ * year + rest_of_rho_ * births_own;
    const auto groups = static_cast<int>(plans_.size());
    for (int g = 1; g < groups; ++g) {
        const GroupPlan& plan = plans_[static_cast<std::size_t>(g)];
        const auto i = static_cast<std::size_t>(g);
        death[g] = mean_death_[i];
        birth[g] = mean_birth_[i];
        if (plan.death_varies) {
            // The normals of X and Y are the year's V and the group's own U
            // rotated, so that to first order the rate moves as d + sd V and
            // U changes only X + Y.
            const Extended own = deviates.normal();
            const Gamma x =
                draw_gamma(plan.x_shape, plan.root_rest * year + plan.root_d * own, deviates);
            const Gamma y =
                draw_gamma(plan.y_shape, plan.root_rest * own - plan.root_d * year, deviates);
            // X / (X + Y) = 1 / (1 + Y/X); infinite and zero ratios give 0
            // and 1.
            Extended ratio = y.value / x.value;
            if (!x.log_boost.is_zero() || !y.log_boost.is_zero()) {
                ratio = ratio * sim::exp(y.log_boost - x.log_boost);
            }
            death[g] = sim::to_double(one / (one + ratio));
        }
        if (plan.birth_varies) {
            if (gamma_births_) {
                const Gamma gamma = draw_gamma(plan.birth_shape, year_births, deviates);
                Extended rate = plan.birth_scale * gamma.value;
                if (!gamma.log_boost.is_zero()) {
                    rate = rate * sim::exp(gamma.log_boost);
                }
                birth[g] = sim::to_double(rate);
            } else {
                birth[g] =
                    sim::to_double(sim::exp(plan.log_mean + plan.log_deviation * year_births));
            }
        }
    }
}

void draw_year_rates(const Environment& environment, const double* mean_death,
                     const double* mean_birth, int groups, ForceStream& stream, double* death,
                     double* birth) {
    YearRateDraw(environment, mean_death, mean_birth, groups).draw(stream, death, birth);
}

}  // namespace apps
