// SPDX-License-Identifier: MIT
// The generation step beside the bare cost of the draws it consumes, and the
// frame drawn after it, over tables of 1,000, 10,000 and 49,999 individuals
// in 1, 10 and 50 groups:
// - Step: one generation;
// - PerCallDraws: as many draws as a step makes, one call of the standard
//   library's MT19937 each, turned into a real and compared;
// - BatchedDraws: the same count through the program's own generator, taken
//   a block at a time and each compared against a bound;
// - Frame: draw_frame over the same table, on a console that shows nothing;
// - Paired: the step and the per-call draws in turn, for their ratio.
// Each iteration times only the work itself (the table is restored between
// steps untimed), so even the smallest tables are measured without the cost
// of pausing the clock. After the runs a summary prints, per table, the
// step's cost per draw against each kind of bare draw.
//
// For figures on a shared machine run with repetitions and interleaving:
//   generation_bench --benchmark_repetitions=10
//       --benchmark_enable_random_interleaving=true
// The summary then uses the medians. --portable_blocks measures with the
// generator's portable loops only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/null_console.h"
#include "sim/generation.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/screen_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// A console that shows nothing; a key wait would mean a thinning, which the
// rates below rule out, so it is counted and reported as an error.
class SilentConsole : public console::NullConsole {
  public:
    int key_waits = 0;
    int read_key() override {
        ++key_waits;
        return ' ';
    }
};

// The table as a run would hold it after a while: individuals spread over
// all groups in a mixed order, so that no decision can be guessed. Deaths
// rise from 0.3 to 0.75 over the groups and a survivor bears with chance
// 0.5, so a step never fills the table.
std::unique_ptr<sim::Population> table_of(int individuals, int groups) {
    sim::reset_population();
    sim::Population& p = sim::pop;
    p.groups = static_cast<std::uint8_t>(groups);
    for (int a = 1; a < groups; ++a) {
        p.death_rate[a] = 0.3 + 0.45 * a / (groups - 1);
        p.birth_rate[a] = 0.5;
    }
    p.death_rate[groups] = 1;
    p.birth_rate[groups] = 0;
    p.population = static_cast<std::uint16_t>(individuals);
    p.sample_factor = 1;
    p.bar_scale = 1;
    std::minstd_rand mix(7);
    for (int i = 1; i <= individuals; ++i) {
        const auto a = static_cast<std::uint8_t>(1 + mix() % static_cast<unsigned>(groups));
        p.ages[i] = a;
        ++p.per_group[a];
    }
    return std::make_unique<sim::Population>(p);
}

// Back to the starting table before a step: only what a step changes, so
// that small tables are not measured with caches just flushed by a copy of
// the whole record.
void restore(const sim::Population& start) {
    sim::pop.population = start.population;
    std::memcpy(sim::pop.ages + 1, start.ages + 1, start.population);
    std::memcpy(sim::pop.per_group, start.per_group, sizeof start.per_group);
    sim::pop.sample_factor = start.sample_factor;
}

// Draws a step makes: one per individual and one more per survivor.
long draws_of_step(const sim::Population& before) {
    return before.population + (sim::pop.population - sim::pop.per_group[1]);
}

// The mean number of draws of a step from this table, over a few steps.
long typical_draws(const sim::Population& start) {
    constexpr int kSteps = 16;
    sim::reset_random();
    long draws = 0;
    for (int n = 0; n < kSteps; ++n) {
        sim::pop = start;
        sim::advance_generation();
        draws += draws_of_step(start);
    }
    return (draws + kSteps / 2) / kSteps;
}

int individuals_of(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

int groups_of(const benchmark::State& state) {
    return static_cast<int>(state.range(1));
}

void report_draws(benchmark::State& state, long draws) {
    state.SetItemsProcessed(draws);
    state.counters["draws"] =
        benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
}

template <class Work>
void time_iteration(benchmark::State& state, Work&& work) {
    const auto begin = Clock::now();
    work();
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
}

void BM_Step(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = table_of(individuals_of(state), groups_of(state));
    sim::reset_random();
    long draws = 0;
    sim::pop = *start;
    for (auto _ : state) {
        restore(*start);
        time_iteration(state, [] { sim::advance_generation(); });
        benchmark::DoNotOptimize(sim::pop.population);
        draws += draws_of_step(*start);
    }
    if (screen.key_waits > 0) {
        state.SkipWithError("a thinning happened");
    }
    report_draws(state, draws);
}

// The bare draws: each turned into a real, or compared against a bound,
// and counted, so that nothing is optimised away.
long per_call_draws(std::mt19937& engine, long count) {
    long below = 0;
    for (long n = 0; n < count; ++n) {
        below += static_cast<double>(static_cast<std::uint32_t>(engine())) * 0x1p-32 < 0.5;
    }
    return below;
}

long batched_draws(long count) {
    const std::uint64_t half = sim::output_bound(0.5);
    long below = 0;
    for (long left = count; left > 0;) {
        const int n = static_cast<int>(std::min<long>(left, sim::kMaxUpcomingDraws));
        const std::uint32_t* const u = sim::upcoming_outputs(n);
        for (int k = 0; k < n; ++k) {
            below += u[k] < half;
        }
        sim::consume_draws(n);
        left -= n;
    }
    return below;
}

void BM_PerCallDraws(benchmark::State& state) {
    const auto start = table_of(individuals_of(state), groups_of(state));
    const long count = typical_draws(*start);
    std::mt19937 engine(0);
    long below = 0;
    for (auto _ : state) {
        time_iteration(state, [&] { below += per_call_draws(engine, count); });
        benchmark::DoNotOptimize(below);
    }
    report_draws(state, count * static_cast<long>(state.iterations()));
}

void BM_BatchedDraws(benchmark::State& state) {
    const auto start = table_of(individuals_of(state), groups_of(state));
    const long count = typical_draws(*start);
    sim::reset_random();
    long below = 0;
    for (auto _ : state) {
        time_iteration(state, [&] { below += batched_draws(count); });
        benchmark::DoNotOptimize(below);
    }
    report_draws(state, count * static_cast<long>(state.iterations()));
}

// The step and the per-call draws side by side in every iteration, the
// draws exactly as many as that step took. On a shared machine a burst of
// load then falls on both alike; the counters are the ratio of their summed
// times and the time of each. The batched draws are left out here: they
// share the program's generator with the step, and whichever of the two
// found its block used up would pay for the other's next outputs.
void BM_Paired(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = table_of(individuals_of(state), groups_of(state));
    sim::reset_random();
    std::mt19937 engine(0);
    double step = 0;
    double call = 0;
    long below = 0;
    sim::pop = *start;
    for (auto _ : state) {
        restore(*start);
        const auto t0 = Clock::now();
        sim::advance_generation();
        const auto t1 = Clock::now();
        below += per_call_draws(engine, draws_of_step(*start));
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(below);
        step += std::chrono::duration<double>(t1 - t0).count();
        call += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    if (screen.key_waits > 0) {
        state.SkipWithError("a thinning happened");
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["step/call"] = step / call;
    state.counters["step_us"] = 1e6 * step / iterations;
    state.counters["call_us"] = 1e6 * call / iterations;
}

void BM_Frame(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = table_of(individuals_of(state), groups_of(state));
    sim::pop = *start;
    for (auto _ : state) {
        time_iteration(state, [] { sim::draw_frame(); });
        benchmark::DoNotOptimize(sim::pop.bar_scale);
    }
}

void on_every_table(benchmark::internal::Benchmark* b) {
    b->ArgNames({"individuals", "groups"});
    for (const int individuals : {1000, 10000, 49999}) {
        for (const int groups : {1, 10, 50}) {
            b->Args({individuals, groups});
        }
    }
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Step)->Apply(on_every_table);
BENCHMARK(BM_PerCallDraws)->Apply(on_every_table);
BENCHMARK(BM_BatchedDraws)->Apply(on_every_table);
BENCHMARK(BM_Frame)->Apply(on_every_table);
BENCHMARK(BM_Paired)->Apply(on_every_table);

// The usual console report, and after it the step against its bare draws,
// cost per draw over cost per draw, for every table. With repetitions the
// medians are compared, otherwise the single runs.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            Figure& f = figures_[{run.run_name.args, run.run_name.function_name}];
            if (median || !f.median) {
                f.median = median;
                f.microseconds = run.GetAdjustedRealTime();
                for (const auto& [name, counter] : run.counters) {
                    f.counters[name] = counter.value;
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nMicroseconds, and the step's cost per draw over that of the bare draws,\n"
            "from the separate runs and from the paired one:\n");
        std::printf("%-28s %8s %8s %8s %8s | %9s %10s | %10s\n", "table", "step", "percall",
                    "batched", "frame", "step/call", "step/batch", "paired s/c");
        std::set<std::string> tables;
        for (const auto& entry : figures_) {
            tables.insert(entry.first.first);
        }
        for (const std::string& table : tables) {
            const Figure* step = find(table, "BM_Step");
            const Figure* call = find(table, "BM_PerCallDraws");
            const Figure* batch = find(table, "BM_BatchedDraws");
            const Figure* frame = find(table, "BM_Frame");
            const Figure* paired = find(table, "BM_Paired");
            std::printf("%-28s", table.c_str());
            print(8, 1, step ? step->microseconds : -1);
            print(8, 1, call ? call->microseconds : -1);
            print(8, 1, batch ? batch->microseconds : -1);
            print(8, 2, frame ? frame->microseconds : -1);
            std::printf(" |");
            print(9, 3, step && call ? per_draw(*step) / per_draw(*call) : -1);
            print(10, 3, step && batch ? per_draw(*step) / per_draw(*batch) : -1);
            std::printf(" |");
            print(10, 3, paired ? paired->counter("step/call") : -1);
            std::printf("\n");
        }
    }

  private:
    struct Figure {
        bool median = false;
        double microseconds = 0;
        std::map<std::string, double> counters;

        double counter(const std::string& name) const {
            const auto it = counters.find(name);
            return it == counters.end() ? 0 : it->second;
        }
    };

    static double per_draw(const Figure& f) {
        const double draws = f.counter("draws");
        return draws > 0 ? f.microseconds / draws : 0;
    }

    const Figure* find(const std::string& table, const std::string& name) const {
        const auto it = figures_.find({table, name});
        return it == figures_.end() ? nullptr : &it->second;
    }

    // A figure, or a dash where its runs were left out.
    static void print(int width, int decimals, double value) {
        if (value < 0 || !std::isfinite(value)) {
            std::printf(" %*s", width, "-");
        } else {
            std::printf(" %*.*f", width, decimals, value);
        }
    }

    std::map<std::pair<std::string, std::string>, Figure> figures_;
};

// --portable_blocks: the generator's portable loops even where the processor
// has wider vectors, for the figures of a processor without them.
bool take_portable_flag(int& argc, char** argv) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--portable_blocks") {
            found = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    sim::use_portable_blocks(take_portable_flag(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
