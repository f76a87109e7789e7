// SPDX-License-Identifier: MIT
// Batch runs as popsim --batch makes them, without the writes to standard
// output: 1,000 replicates of 100 generations of the annotated parameter file
// (120 individuals in 6 groups, growing slowly), the CSV text formed and
// counted; and the default analysis of the same file (200 replicates of 100
// generations beside the matrix's figures).
//
// Replicates per second on 1, 2, 4 and 8 threads and on every core, for the
// annotated file (1,000 replicates of 100 generations) and for a population
// near 45,000 in 10 groups (bench/fixtures/near45k.txt, 64 replicates of 100
// generations), the CSV formed and counted as --batch forms it. Each count
// is rounded up to a multiple of the threads (64 replicates are 75 on 15
// threads): the replicates of near45k.txt take about the same time each, so
// 64 of them on 15 threads would end with 4 threads running a fifth round
// while 11 stand idle, a tail of the workload and not of the threads' speed.
// The rate is per replicate, so the counts compare. The speed-up
// of N threads is their rate over that of one; on a shared machine run with
//   batch_bench --benchmark_filter=ReplicatesPerSecond --benchmark_repetitions=5
// and take the medians. process_cpu_ms is the processor time of all threads
// per iteration: where it stays as on one thread, running on N threads costs
// nothing extra, and a speed-up short of N is threads standing idle, waiting
// for the replicates before theirs or for cores that other work holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>

#include "apps/editions.h"
#include "apps/headless/analysis_report.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/batch_summary.h"
#include "apps/headless/leslie_matrix.h"
#include "apps/headless/parameters.h"
#include "apps/headless/replicate_figures.h"
#include "apps/headless/replicate_pool.h"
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

// Many replicates of one generation each, on one thread: the cost of starting
// a replicate (its table and its stream's seeding and first outputs) beside
// that of its one step.
void BM_ShortReplicates(benchmark::State& state) {
    apps::HeadlessParameters parameters;
    if (parameters.read("popsim", kAnnotated, apps::popsim_edition()) != 0) {
        state.SkipWithError("the parameters could not be read");
        return;
    }
    apps::BatchPlan plan;
    plan.starting_population = parameters.starting_population();
    plan.replicates = 20000;
    plan.generations = 1;
    long bytes = 0;
    for (auto _ : state) {
        apps::run_replicates(
            plan, {[&](const std::string& csv) { bytes += static_cast<long>(csv.size()); },
                   [&](std::int32_t, std::uint32_t, const apps::ReplicateOutcome& outcome) {
                       bytes += outcome.generation;
                   }});
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * plan.replicates);
}
BENCHMARK(BM_ShortReplicates)->Unit(benchmark::kMillisecond);

struct Workload {
    std::string file;
    std::int32_t replicates;
};

const Workload kWorkloads[] = {
    {kAnnotated, 1000},
    {std::string(POPSIM_BENCH_FIXTURES) + "/near45k.txt", 64},
};

void BM_ReplicatesPerSecond(benchmark::State& state) {
    const Workload& work = kWorkloads[state.range(0)];
    const int jobs = static_cast<int>(state.range(1));
    apps::HeadlessParameters parameters;
    if (parameters.read("popsim", work.file, apps::popsim_edition()) != 0) {
        state.SkipWithError("the parameters could not be read");
        return;
    }
    apps::BatchPlan plan;
    plan.starting_population = parameters.starting_population();
    plan.replicates = (work.replicates + jobs - 1) / jobs * jobs;
    plan.generations = 100;
    plan.jobs = jobs;
    long bytes = 0;
    const std::clock_t cpu_start = std::clock();
    for (auto _ : state) {
        apps::run_replicates(
            plan, {[&](const std::string& csv) { bytes += static_cast<long>(csv.size()); },
                   [&](std::int32_t, std::uint32_t, const apps::ReplicateOutcome& outcome) {
                       bytes += outcome.generation;
                   }});
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * plan.replicates);
    state.counters["process_cpu_ms"] =
        benchmark::Counter(1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC,
                           benchmark::Counter::kAvgIterations);
    state.SetLabel(work.file.substr(work.file.rfind('/') + 1) + ", " + std::to_string(jobs) +
                   " threads");
}

void every_thread_count(benchmark::internal::Benchmark* b) {
    std::set<int> counts = {1, 2, 4, 8, apps::available_cores()};
    for (const int workload : {0, 1}) {
        for (const int jobs : counts) {
            b->Args({workload, jobs});
        }
    }
}
BENCHMARK(BM_ReplicatesPerSecond)
    ->Apply(every_thread_count)
    ->ArgNames({"workload", "jobs"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
