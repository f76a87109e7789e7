// One generation over a full table (49,999 individuals in 10 groups) beside
// the bare cost of the same number of MT19937 draws. The step draws once per
// individual and a second time per survivor; both benchmarks report that
// number of draws as items, so their rates compare directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "console/console.h"
#include "sim/generation.h"
#include "sim/population.h"
#include "sim/random.h"
#include "tests/support/null_console.h"

namespace {

constexpr int kIndividuals = 49999;
constexpr int kGroups = 10;

// A console that shows nothing; a key wait would mean a thinning, which the
// rates below rule out, so it is counted and reported as an error.
class SilentConsole : public testing_support::NullConsole {
  public:
    int key_waits = 0;
    int read_key() override {
        ++key_waits;
        return ' ';
    }
};

// The table as a run would hold it: individuals spread over all groups in a
// mixed order. With these rates about a third survive and a third of those
// bear, so the table never reaches its capacity.
std::unique_ptr<sim::Population> full_table() {
    sim::reset_population();
    sim::Population& p = sim::pop;
    p.groups = kGroups;
    for (int a = 1; a < kGroups; ++a) {
        p.death_rate[a] = 0.3 + 0.05 * a;
        p.birth_rate[a] = 0.5;
    }
    p.death_rate[kGroups] = 1;
    p.birth_rate[kGroups] = 0;
    p.population = kIndividuals;
    p.sample_factor = 1;
    p.bar_scale = 1;
    std::minstd_rand mix(7);
    for (int i = 1; i <= kIndividuals; ++i) {
        const auto a = static_cast<std::uint8_t>(1 + mix() % kGroups);
        p.ages[i] = a;
        ++p.per_group[a];
    }
    return std::make_unique<sim::Population>(p);
}

// Draws one step makes from the starting table: one per individual and one
// more per survivor.
long draws_of_one_step(const sim::Population& start) {
    sim::pop = start;
    sim::advance_generation();
    return kIndividuals + (sim::pop.population - sim::pop.per_group[1]);
}

void BM_AdvanceGeneration(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = full_table();
    sim::reset_random();
    long draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sim::pop = *start;
        state.ResumeTiming();
        sim::advance_generation();
        benchmark::DoNotOptimize(sim::pop.population);
        draws += kIndividuals + (sim::pop.population - sim::pop.per_group[1]);
    }
    if (screen.key_waits > 0) {
        state.SkipWithError("a thinning happened");
    }
    state.SetItemsProcessed(draws);
    state.counters["draws_per_step"] =
        benchmark::Counter(static_cast<double>(draws) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AdvanceGeneration)->Unit(benchmark::kMicrosecond);

// The bare generator: as many draws as one step makes, each turned into a
// real and compared, so that nothing is optimised away.
void BM_BareMt19937Draws(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = full_table();
    sim::reset_random();
    const long draws_per_step = draws_of_one_step(*start);
    std::mt19937 engine(0);
    long below = 0;
    for (auto _ : state) {
        for (long n = 0; n < draws_per_step; ++n) {
            below += static_cast<double>(static_cast<std::uint32_t>(engine())) * 0x1p-32 < 0.5;
        }
        benchmark::DoNotOptimize(below);
    }
    state.SetItemsProcessed(draws_per_step * static_cast<long>(state.iterations()));
    state.counters["draws_per_step"] = benchmark::Counter(static_cast<double>(draws_per_step));
}
BENCHMARK(BM_BareMt19937Draws)->Unit(benchmark::kMicrosecond);

// The same number of draws through the program's own uniform_random().
void BM_UniformRandomDraws(benchmark::State& state) {
    SilentConsole screen;
    console::set_active(screen);
    const auto start = full_table();
    sim::reset_random();
    const long draws_per_step = draws_of_one_step(*start);
    long below = 0;
    for (auto _ : state) {
        for (long n = 0; n < draws_per_step; ++n) {
            below += sim::uniform_random() < 0.5;
        }
        benchmark::DoNotOptimize(below);
    }
    state.SetItemsProcessed(draws_per_step * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_UniformRandomDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
