// The renderer's time and bytes for a frame of the bar chart: one whose only
// change is the generation's last digit, one where every bar has moved a
// group to the right and changed a little, and a full repaint. The bytes per
// frame are counters beside the times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/encoding.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "sim/texts.h"

namespace {

constexpr console::WindowSize kWindow{80, 25};

// As the simulator draws a frame: a cleared screen, the bright heading, the
// numbered bars.
void draw_frame(console::ScreenModel& model, int generation, const std::vector<int>& heights) {
    model.clear_screen();
    model.set_bright();
    std::string heading(sim::texts::kFrameHeadingStart);
    heading += std::to_string(generation) + ", Max:1203, N:5710";
    heading += sim::texts::kFrameHeadingEnd;
    model.write(std::string(heading.size() / 2 + 40 - heading.size(), ' ') + heading + "\r\n");
    model.set_normal();
    for (int a = 1; a <= static_cast<int>(heights.size()); ++a) {
        model.move_cursor(static_cast<std::uint8_t>(3 * a + 4), 22);
        model.write(std::string(a < 10 ? " " : "") + std::to_string(a) + sim::texts::kShade);
        for (int j = 1; j <= heights[static_cast<std::size_t>(a - 1)]; ++j) {
            model.move_cursor(static_cast<std::uint8_t>(3 * a + 4),
                              static_cast<std::uint8_t>(22 - j));
            model.write(sim::texts::kBarPiece);
        }
    }
}

console::RenderOptions while_running() {
    console::RenderOptions options;
    options.cursor = console::CursorAfter::kAnywhere;
    options.line_feed_keeps_column = true;
    return options;
}

void BM_SteadyFrame(benchmark::State& state) {
    console::ScreenModel model(kWindow.columns, kWindow.rows);
    console::Renderer renderer(console::TerminalEncoding::utf8());
    const std::vector<int> heights = {20, 17, 12, 9, 5, 3, 1, 0, 4, 8, 2, 6, 1, 3, 7, 2};
    int generation = 100;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        draw_frame(model, ++generation, heights);
        state.ResumeTiming();
        bytes += renderer.render(model, kWindow, while_running()).size();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyFrame);

void BM_AgeingFrame(benchmark::State& state) {
    console::ScreenModel model(kWindow.columns, kWindow.rows);
    console::Renderer renderer(console::TerminalEncoding::utf8());
    std::vector<int> heights(16, 0);
    std::mt19937 rng(1);
    int generation = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::rotate(heights.rbegin(), heights.rbegin() + 1, heights.rend());
        heights[0] = static_cast<int>(rng() % 21);
        for (int& h : heights) {
            h = std::clamp(h + static_cast<int>(rng() % 5) - 2, 0, 20);
        }
        draw_frame(model, ++generation, heights);
        state.ResumeTiming();
        bytes += renderer.render(model, kWindow, while_running()).size();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AgeingFrame);

void BM_FullRepaint(benchmark::State& state) {
    console::ScreenModel model(kWindow.columns, kWindow.rows);
    console::Renderer renderer(console::TerminalEncoding::utf8());
    draw_frame(model, 100, {20, 17, 12, 9, 5, 3, 1, 0, 4, 8, 2, 6, 1, 3, 7, 2});
    std::size_t bytes = 0;
    for (auto _ : state) {
        renderer.invalidate();
        bytes += renderer.render(model, kWindow, while_running()).size();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

}  // namespace
