// Batch runs as popsim --batch makes them, without the writes to standard
// output: 1,000 replicates of 100 generations of the annotated parameter file
// (120 individuals in 6 groups, growing slowly), the CSV text formed and
// counted; and the default analysis of the same file (200 replicates of 100
// generations beside the matrix's figures).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "apps/editions.h"
#include "apps/headless/analysis_report.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/batch_summary.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_figures.h"
#include "sim/population.h"

namespace {

const std::string kAnnotated = std::string(POPSIM_FIXTURES) + "/annotated.txt";

void BM_Batch1000ReplicatesOf100Generations(benchmark::State& state) {
    apps::HeadlessParameters parameters;
    if (parameters.read("popsim", kAnnotated, apps::popsim_edition()) != 0) {
        state.SkipWithError("the parameters could not be read");
        return;
    }
    long bytes = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto outcomes = apps::run_replicates_as_csv(
            parameters.starting_population(), 0, 1000, 100,
            [&](const std::string& csv) { bytes += static_cast<long>(csv.size()); },
            [&](const std::string& line) { bytes += static_cast<long>(line.size()); });
        bytes += static_cast<long>(apps::summary_text(outcomes, 100).size());
        for (const auto& outcome : outcomes) {
            rows += outcome.generation + 1;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["csv_rows"] =
        benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Batch1000ReplicatesOf100Generations)->Unit(benchmark::kMillisecond);

void BM_DefaultAnalysis(benchmark::State& state) {
    apps::HeadlessParameters parameters;
    if (parameters.read("popsim", kAnnotated, apps::popsim_edition()) != 0) {
        state.SkipWithError("the parameters could not be read");
        return;
    }
    const sim::Population& pop = sim::pop;
    for (auto _ : state) {
        apps::AnalysisResults results;
        results.groups = pop.groups;
        results.starting_population = parameters.starting_population();
        results.generations = 100;
        const apps::LeslieMatrix matrix = apps::leslie_matrix(
            pop.death_rate + 1, pop.birth_rate + 1, static_cast<std::size_t>(pop.groups));
        results.matrix = apps::analyse(matrix);
        results.simulated = apps::simulate(results.starting_population, 0, 200, 100);
        results.expected =
            apps::project_from_start(matrix, results.starting_population,
                                     results.simulated.at_generation, results.simulated.window);
        benchmark::DoNotOptimize(apps::analysis_table(results));
    }
}
BENCHMARK(BM_DefaultAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
