// SPDX-License-Identifier: MIT
// What the extended arithmetic costs where the program uses it: drawing a
// frame (a scale, a notional figure or two and a bar height per group) and
// reading a parameter file (every rate read in extended precision).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/null_console.h"
#include "sim/parameter_input.h"
#include "sim/population.h"
#include "sim/screen_output.h"

namespace {

// A frame after two thinnings, with every group held, so that the heading's
// figures are notional and every bar has a height.
void spread_over(int groups) {
    sim::reset_population();
    sim::pop.groups = static_cast<std::uint8_t>(groups);
    sim::pop.population = 0;
    for (int a = 1; a <= groups; ++a) {
        sim::pop.per_group[a] = 1000 - 17 * a;
        sim::pop.population =
            static_cast<std::uint16_t>(sim::pop.population + sim::pop.per_group[a]);
    }
    sim::pop.sample_factor = 0.04;
    sim::pop.bar_scale = 1;
    sim::pop.generation = 123;
}

void BM_DrawFrame(benchmark::State& state) {
    console::NullConsole screen;
    console::set_active(screen);
    spread_over(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sim::draw_frame();
        benchmark::DoNotOptimize(sim::pop.bar_scale);
    }
}
BENCHMARK(BM_DrawFrame)->Arg(10)->Arg(50);

// A console that names the file at the prompt and shows nothing.
class NamingConsole : public console::NullConsole {
  public:
    explicit NamingConsole(std::string name) : name_(std::move(name)) {}
    std::string read_line() override { return name_; }

  private:
    std::string name_;
};

// A parameter file of K groups with rates of six or seven decimals, the way
// users write them.
std::string parameter_file(int groups) {
    std::string text = "1000\n" + std::to_string(groups) + "\n";
    char rate[32];
    for (int i = 1; i < 2 * groups - 1; ++i) {
        std::snprintf(rate, sizeof rate, "0.%0*d\n", 6 + i % 2, (i * 7919) % 1000000);
        text += rate;
    }
    return text;
}

void BM_ReadParameterFile(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "popsim-arithmetic-bench.txt";
    std::ofstream(file, std::ios::binary) << parameter_file(static_cast<int>(state.range(0)));
    NamingConsole screen(file.string());
    console::set_active(screen);
    for (auto _ : state) {
        sim::reset_population();
        sim::read_parameters();
        benchmark::DoNotOptimize(sim::pop.death_rate[1]);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadParameterFile)->Arg(6)->Arg(50);

}  // namespace
