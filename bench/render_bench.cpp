// SPDX-License-Identifier: MIT
// The renderer's time and bytes for a frame of the bar chart: one whose only
// change is the generation's last digit, one where every bar has moved a
// group to the right and changed a little, and a full repaint. The bytes per
// frame are counters beside the times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "console/text/encoding.h"
#include "console/vt/renderer.h"
#include "tests/support/bar_chart_frame.h"

namespace {

// Each benchmark keeps one model and one renderer for its whole run and adds up the size of what
// render() returns, so the byte counter covers the same calls as the clock. The first two draw the
// next frame into the model while the clock is paused, which leaves only rendering in the time.
// The last draws once and then renders that same frame again and again. The first render of a new
// renderer counts in every average.
constexpr console::WindowSize kWindow{80, 25};

void draw_frame(console::ScreenModel& model, int generation, const std::vector<int>& heights) {
    testing_support::draw_bar_chart_frame(model, std::to_string(generation) + ", Max:1203, N:5710",
                                          heights);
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
    // The increment comes before the draw, so the first frame shows 101 and the number stays three
    // digits wide until 999.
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
    // The fixed seed gives the same sequence of heights in every run, so runs of equal length draw
    // the same frames.
    std::mt19937 rng(1);
    int generation = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rotating through reverse iterators moves each height one place right: {a, b, c} becomes
        // {c, a, b}. The height that wraps to the front is overwritten next.
        std::rotate(heights.rbegin(), heights.rbegin() + 1, heights.rend());
        heights[0] = static_cast<int>(rng() % 21);
        for (int& h : heights) {
            // The step is -2 to 2. The cast comes before the subtraction because an unsigned 0 - 2
            // would wrap; a height of 20 with a step of 2 stays 20.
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
        // The model stays as it is throughout the loop, so this call is what makes every render a
        // full repaint; its cost is in the time.
        renderer.invalidate();
        bytes += renderer.render(model, kWindow, while_running()).size();
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

}  // namespace
