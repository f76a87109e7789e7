// SPDX-License-Identifier: MIT
// log lambda_s as the analysis computes it under environmental variation:
// 1,000 years of burn-in and 100,000 counted, for the annotated parameter
// file's 6 groups and for 50 groups, with a draw of every rate from two
// outputs of the forces' stream (the computation's own cost), and through
// the scenario's own draws of a year's rates (variation as in
// tests/e2e/fixtures/scenarios/variation.toml).
#include <benchmark/benchmark.h>

#include <vector>

#include "apps/headless/force_stream.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/scenario.h"
#include "apps/headless/stochastic_growth.h"

namespace {

// Groups 1..K (from index 1) of the annotated file, or K groups of the
// same shape.
struct Rates {
    std::vector<double> death;
    std::vector<double> birth;
};

Rates rates(int groups) {
    Rates r{std::vector<double>(static_cast<std::size_t>(groups) + 1, 0.1),
            std::vector<double>(static_cast<std::size_t>(groups) + 1, 0.3)};
    if (groups == 6) {
        r.death = {0, 0.1, 0.05, 0.05, 0.1, 0.3, 1};
        r.birth = {0, 0, 0.4, 0.5, 0.3, 0.1, 0};
    }
    r.birth[1] = 0;
    r.death[static_cast<std::size_t>(groups)] = 1;
    r.birth[static_cast<std::size_t>(groups)] = 0;
    return r;
}

void BM_StochasticGrowthOwnDraw(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const Rates r = rates(groups);
    const auto k = static_cast<std::size_t>(groups);
    const apps::LeslieMatrix mean = apps::leslie_matrix(r.death.data() + 1, r.birth.data() + 1, k);
    std::vector<double> death = r.death;
    std::vector<double> birth = r.birth;
    const apps::YearMatrixDraw draw = [&](apps::ForceStream& stream, apps::LeslieMatrix& m) {
        for (std::size_t g = 1; g < k; ++g) {
            death[g] = r.death[g] * (0.9 + 0.2 * stream.uniform());
            birth[g] = r.birth[g] * (0.8 + 0.4 * stream.uniform());
        }
        m = apps::leslie_matrix(death.data() + 1, birth.data() + 1, k);
    };
    for (auto _ : state) {
        apps::ForceStream stream;
        stream.reset(0);
        benchmark::DoNotOptimize(apps::stochastic_growth(mean, draw, stream));
    }
}
BENCHMARK(BM_StochasticGrowthOwnDraw)->Arg(6)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_StochasticGrowthScenarioDraw(benchmark::State& state) {
    const Rates r = rates(6);
    apps::Environment environment;
    environment.death_sd = {0.02};
    environment.birth_sd = {0, 0.1, 0.1, 0.1, 0.05};
    environment.birth_distribution = apps::Environment::BirthDistribution::kGamma;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            apps::environment_growth(environment, r.death.data(), r.birth.data(), 6, 0));
    }
}
BENCHMARK(BM_StochasticGrowthScenarioDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
