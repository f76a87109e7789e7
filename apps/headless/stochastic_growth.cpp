// SPDX-License-Identifier: MIT
#include "apps/headless/stochastic_growth.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

#include "apps/headless/environment_draw.h"
#include "sim/extended/elementary.h"
#include "sim/extended/extended.h"
#include "sim/population.h"

namespace apps {

namespace {

// Student's t quantile of 0.975 with kGrowthBatches - 1 = 19 degrees of
// freedom.
constexpr double kStudent975 = 2.0930240544082634;
static_assert(kGrowthBatches == 20, "the t quantile is that of 19 degrees of freedom");

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The entries that vary: the fertility of every group, then the survival of
// every group but the last, whose survivors leave the table.
std::size_t entry_count(std::size_t groups) {
    return groups == 0 ? 0 : 2 * groups - 1;
}

// ln(mantissa 2^exponent) for a mantissa > 0, in the extended type's own
// arithmetic, so that the platform's mathematical library decides no digit.
// The mantissa is brought into [1/sqrt 2, sqrt 2) first: a growth near 1 is
// then its own logarithm's argument, not a sum of two that cancel.
double log_of(double mantissa, std::int64_t exponent) {
    constexpr double kRootHalf = 0.70710678118654752440;
    if (mantissa < kRootHalf) {
        mantissa *= 2;
        --exponent;
    } else if (mantissa >= 2 * kRootHalf) {
        mantissa /= 2;
        ++exponent;
    }
    const sim::Extended value = sim::log(sim::Extended(mantissa)) +
                                sim::Extended::whole(exponent) * sim::log(sim::Extended(2.0));
    return sim::to_double(value);
}

double log_of(double x) {
    if (!(x > 0)) {
        return x == 0 ? -kInfinity : std::numeric_limits<double>::quiet_NaN();
    }
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    return log_of(mantissa, exponent);
}

// What the covariance of the entries is made from over some years: the sums
// of their deviations from the mean matrix and of the products of those,
// kept instead of the years themselves, so that the years cost no memory.
// The deviations of draws that never vary are exactly 0, and so is their
// covariance.
struct Moments {
    explicit Moments(std::size_t entries) : sum(entries, 0.0), products(entries * entries, 0.0) {}

    void add(const std::vector<double>& deviation) {
        const std::size_t n = sum.size();
        for (std::size_t i = 0; i < n; ++i) {
            sum[i] += deviation[i];
            if (deviation[i] == 0) {
                continue;
            }
            for (std::size_t j = i; j < n; ++j) {
                products[i * n + j] += deviation[i] * deviation[j];
            }
        }
        ++years;
    }

    void add(const Moments& other) {
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += other.sum[i];
        }
        for (std::size_t i = 0; i < products.size(); ++i) {
            products[i] += other.products[i];
        }
        years += other.years;
    }

    std::int64_t years = 0;
    std::vector<double> sum;
    // Row by row; only j >= i in row i.
    std::vector<double> products;
};

struct Approximation {
    double value = 0;
    double lambda = 0;
    double tau2 = 0;
};

// The approximation from the years summed up in `moments`.
Approximation approximate(const LeslieMatrix& mean, const Moments& moments) {
    const std::size_t groups = mean.groups();
    const std::size_t entries = entry_count(groups);
    const auto years = static_cast<double>(moments.years);
    std::vector<double> average(entries);
    for (std::size_t e = 0; e < entries; ++e) {
        average[e] = moments.sum[e] / years;
    }
    LeslieMatrix drawn_mean = mean;
    for (std::size_t g = 0; g < groups; ++g) {
        drawn_mean.fertility[g] += average[g];
        if (g + 1 < groups) {
            drawn_mean.survival[g] += average[groups + g];
        }
    }
    const LeslieAnalysis analysis = analyse(drawn_mean);
    Approximation result;
    result.lambda = analysis.lambda;
    if (!(analysis.lambda > 0)) {
        result.value = -kInfinity;
        result.tau2 = std::numeric_limits<double>::quiet_NaN();
        return result;
    }
    // The sensitivity of every entry that varies; an entry of mean 0 among
    // matrices that are never negative is 0 in every one and adds nothing.
    std::vector<double> sensitivity(entries, 0.0);
    for (const EntrySensitivity& entry : analysis.sensitivities) {
        const auto column = static_cast<std::size_t>(entry.column - 1);
        sensitivity[entry.row == 1 ? column : groups + column] = entry.sensitivity;
    }
    // tau^2 = S' C S over the sample covariance C, each pair i < j twice.
    double tau2 = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        for (std::size_t j = i; j < entries; ++j) {
            const double covariance =
                (moments.products[i * entries + j] - years * average[i] * average[j]) / (years - 1);
            tau2 += (i == j ? 1 : 2) * sensitivity[i] * sensitivity[j] * covariance;
        }
    }
    result.tau2 = moments.years > 1 ? std::fmax(tau2, 0.0) : 0;
    result.value = log_of(analysis.lambda) - result.tau2 / (2 * analysis.lambda * analysis.lambda);
    return result;
}

// `value` with the interval that the spread of the batches' own values gives.
GrowthEstimate with_interval(double value, const std::vector<double>& batches) {
    GrowthEstimate estimate;
    estimate.value = value;
    if (std::isinf(value)) {
        estimate.interval = {value, value};
        return estimate;
    }
    // Taken from the first batch's value, so that batches that all agree
    // give an interval of no width, not one of a rounding's.
    const double n = static_cast<double>(batches.size());
    double offset = 0;
    for (const double b : batches) {
        offset += b - batches.front();
    }
    offset /= n;
    double squares = 0;
    for (const double b : batches) {
        const double d = b - batches.front() - offset;
        squares += d * d;
    }
    const double half = kStudent975 * std::sqrt(squares / (n - 1) / n);
    estimate.interval = {value - half, value + half};
    return estimate;
}

std::string figure(double value) {
    if (std::isnan(value)) {
        return "-";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

std::string row(const std::string& label, const std::string& value, const std::string& note) {
    constexpr std::size_t kLabelWidth = 40;
    constexpr std::size_t kValueWidth = 13;
    std::string line = label;
    line.append(kLabelWidth > line.size() ? kLabelWidth - line.size() : 0, ' ');
    line.append(kValueWidth > value.size() ? kValueWidth - value.size() : 0, ' ');
    line += value;
    line += "   ";
    line += note;
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

std::string interval_text(const Interval& interval) {
    return figure(interval.low) + " to " + figure(interval.high);
}

}  // namespace

StochasticGrowth stochastic_growth(const LeslieMatrix& mean, const YearMatrixDraw& draw,
                                   ForceStream& stream, const GrowthYears& years) {
    const std::size_t groups = mean.groups();
    const std::size_t entries = entry_count(groups);
    StochasticGrowth result;
    result.burn_in = years.burn_in;
    result.batch_years = years.batch_years;
    result.years = years.batch_years * kGrowthBatches;
    const LeslieAnalysis mean_analysis = analyse(mean);
    result.mean_lambda = mean_analysis.lambda;
    result.mean_log_lambda = log_of(mean_analysis.lambda);

    std::vector<Moments> batch_moments;
    Moments moments(entries);
    std::vector<double> deviation(entries);
    std::vector<double> batch_logs;
    LeslieMatrix year = mean;
    std::vector<double> structure(groups, groups > 0 ? 1.0 / static_cast<double>(groups) : 0.0);
    bool died_out = groups == 0;
    // The batch's growth as mantissa * 2^exponent: the products are exact
    // roundings and the exponents whole numbers, so a batch needs one
    // logarithm and can neither overflow nor vanish.
    double mantissa = 1;
    std::int64_t exponent = 0;
    for (std::int64_t t = 0; t < years.burn_in + result.years; ++t) {
        draw(stream, year);
        if (!died_out) {
            std::vector<double> next = project(year, structure);
            const double growth = std::accumulate(next.begin(), next.end(), 0.0);
            if (growth > 0) {
                for (double& n : next) {
                    n /= growth;
                }
                structure = std::move(next);
                if (t >= years.burn_in) {
                    int e = 0;
                    mantissa = std::frexp(mantissa * growth, &e);
                    exponent += e;
                }
            } else {
                died_out = true;
            }
        }
        if (t < years.burn_in) {
            continue;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            deviation[g] = year.fertility[g] - mean.fertility[g];
            if (g + 1 < groups) {
                deviation[groups + g] = year.survival[g] - mean.survival[g];
            }
        }
        moments.add(deviation);
        if (moments.years == years.batch_years) {
            batch_logs.push_back(died_out ? -kInfinity
                                          : log_of(mantissa, exponent) /
                                                static_cast<double>(years.batch_years));
            mantissa = 1;
            exponent = 0;
            batch_moments.push_back(std::move(moments));
            moments = Moments(entries);
        }
    }
    const double simulated =
        died_out ? -kInfinity
                 : std::accumulate(batch_logs.begin(), batch_logs.end(), 0.0) / kGrowthBatches;
    result.simulated = with_interval(simulated, batch_logs);

    Moments all(entries);
    std::vector<double> batch_values;
    for (const Moments& batch : batch_moments) {
        all.add(batch);
        batch_values.push_back(approximate(mean, batch).value);
    }
    const Approximation whole = approximate(mean, all);
    result.drawn_lambda = whole.lambda;
    result.tau2 = whole.tau2;
    result.approximation = with_interval(whole.value, batch_values);
    return result;
}

StochasticGrowth environment_growth(const Environment& environment, const double* death_rate,
                                    const double* birth_rate, int groups, std::uint32_t seed) {
    // The year's rates start as the means: the draws replace those of groups
    // 1..groups-1 and the last group keeps its own.
    std::vector<double> death(death_rate, death_rate + groups + 1);
    std::vector<double> birth(birth_rate, birth_rate + groups + 1);
    const auto count = static_cast<std::size_t>(groups);
    const YearRateDraw year_rates(environment, death_rate, birth_rate, groups);
    const YearMatrixDraw draw = [&](ForceStream& stream, LeslieMatrix& matrix) {
        year_rates.draw(stream, death.data(), birth.data());
        matrix = leslie_matrix(death.data() + 1, birth.data() + 1, count);
    };
    ForceStream stream;
    stream.reset(seed);
    return stochastic_growth(leslie_matrix(death_rate + 1, birth_rate + 1, count), draw, stream);
}

std::string stochastic_growth_text(const StochasticGrowth& growth) {
    std::string text =
        "Environmental variation: log lambda_s, the growth rate in the long run, over\n" +
        std::to_string(growth.years) + " years of matrices drawn after " +
        std::to_string(growth.burn_in) + "; 95 % intervals from " + std::to_string(kGrowthBatches) +
        " batches.\n";
    text += row("", "log lambda_s", "95 % interval");
    text += row("simulated from the matrices drawn", figure(growth.simulated.value),
                interval_text(growth.simulated.interval));
    text += row("Tuljapurkar's small-noise approximation", figure(growth.approximation.value),
                interval_text(growth.approximation.interval));
    text += row("without variation: the mean matrix", figure(growth.mean_log_lambda),
                "lambda " + figure(growth.mean_lambda));
    return text;
}

}  // namespace apps
