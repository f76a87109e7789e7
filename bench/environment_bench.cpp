// SPDX-License-Identifier: MIT
// What environmental variation costs a replicate per generation: one year's
// rates of ten groups, with lognormal and with gamma births, beside the
// elementary functions and the division of the extended type it is made of.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "apps/headless/environment_draw.h"
#include "sim/extended/elementary.h"

namespace {

constexpr int kGroups = 11;  // ten rated groups and the last

void BM_DrawYearRates(benchmark::State& state) {
    apps::Environment environment;
    environment.death_sd = {0.05};
    environment.birth_sd = {0.1};
    environment.correlation = 0.5;
    environment.birth_distribution = state.range(0) == 0
                                         ? apps::Environment::BirthDistribution::kLognormal
                                         : apps::Environment::BirthDistribution::kGamma;
    std::vector<double> mean_death(kGroups);
    std::vector<double> mean_birth(kGroups);
    for (int g = 1; g < kGroups; ++g) {
        mean_death[static_cast<std::size_t>(g)] = 0.05 + 0.04 * g;
        mean_birth[static_cast<std::size_t>(g)] = g < 3 ? 0.2 : 0.6;
    }
    std::vector<double> death(kGroups);
    std::vector<double> birth(kGroups);
    apps::ForceStream stream;
    stream.reset(1);
    // As a run draws its years: the distributions worked out once (1), or
    // anew for every year (0).
    const bool prepared = state.range(1) == 1;
    const apps::YearRateDraw year_rates(environment, mean_death.data(), mean_birth.data(), kGroups);
    for (auto _ : state) {
        if (prepared) {
            year_rates.draw(stream, death.data(), birth.data());
        } else {
            apps::draw_year_rates(environment, mean_death.data(), mean_birth.data(), kGroups,
                                  stream, death.data(), birth.data());
        }
        benchmark::DoNotOptimize(death.data());
        benchmark::DoNotOptimize(birth.data());
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "lognormal births" : "gamma births") +
                   (prepared ? ", prepared once" : ", prepared every year"));
}
BENCHMARK(BM_DrawYearRates)->ArgsProduct({{0, 1}, {0, 1}});

template <sim::Extended (*function)(sim::Extended)>
void BM_Elementary(benchmark::State& state) {
    sim::Extended x(0.7390851332151607);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(function(x));
    }
}
BENCHMARK(BM_Elementary<sim::sqrt>)->Name("BM_Sqrt");
BENCHMARK(BM_Elementary<sim::exp>)->Name("BM_Exp");
BENCHMARK(BM_Elementary<sim::log>)->Name("BM_Log");

void BM_Divide(benchmark::State& state) {
    sim::Extended x(0.7390851332151607);
    sim::Extended y(1.4142135623730951);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(x / y);
    }
}
BENCHMARK(BM_Divide);

}  // namespace

BENCHMARK_MAIN();
