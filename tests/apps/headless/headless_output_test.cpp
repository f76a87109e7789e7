// SPDX-License-Identifier: MIT
#include "apps/headless/headless_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Replicates done and in total, the seconds elapsed, and the line expected for them.
struct TextCase {
    std::int64_t done, total;
    double elapsed;
    std::string text;
};

class ProgressText : public testing::TestWithParam<TextCase> {};

TEST_P(ProgressText, DoneShareAndTimeLeft) {
    const TextCase& c = GetParam();
    EXPECT_EQ(apps::progress_text("popsim", c.done, c.total, c.elapsed), c.text);
}

// The time left is the elapsed time per finished replicate times those remaining: 65 s for 5
// leaves 65 s for the other 5. In the fourth case 99.999 s is shown rounded as 1:40, and the share
// gets four decimals because one would show 0.0 %. When everything is done the estimate is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressText,
    testing::Values(
        // Nothing done yet: no estimate of the time left.
        TextCase{0, 10, 0.5, "popsim: 0 of 10 replicates, 0.0 %"},
        TextCase{5, 10, 65, "popsim: 5 of 10 replicates, 50.0 %, about 1:05 left"},
        // 999 more at 4 s each, 3996 s.
        TextCase{1, 1000, 4, "popsim: 1 of 1000 replicates, 0.1 %, about 1:06:36 left"},
        TextCase{1, 100000, 0.001, "popsim: 1 of 100000 replicates, 0.0010 %, about 1:40 left"},
        TextCase{10, 10, 9, "popsim: 10 of 10 replicates, 100.0 %"}));

// A clock the test moves, and the writes gathered.
struct Screen {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::string> writes;

    // Both callbacks hold a pointer to this Screen, so it must outlive the Progress and must not
    // be moved or copied away meanwhile.
    apps::Progress progress(bool shown) {
        return apps::Progress(
            "popsim", 10, shown, [this](std::string_view text) { writes.emplace_back(text); },
            [this] { return now; });
    }
};

TEST(Progress, RedrawnAtMostFourTimesASecondAndErasedAtTheEnd) {
    Screen screen;
    apps::Progress progress = screen.progress(true);
    screen.now += 1s;
    progress.update(1);
    screen.now += 100ms;
    progress.update(2);  // too soon
    screen.now += 200ms;
    // This comes 200 ms after the skipped call but 300 ms after the last line drawn, past the
    // quarter second.
    progress.update(10);  // a shorter line blanks what the longer one left
    progress.finish();
    const std::string first = "popsim: 1 of 10 replicates, 10.0 %, about 0:09 left";
    const std::string last = "popsim: 10 of 10 replicates, 100.0 %";
    ASSERT_EQ(screen.writes.size(), 3u);
    EXPECT_EQ(screen.writes[0], "\r" + first);
    EXPECT_EQ(screen.writes[1], "\r" + last + std::string(first.size() - last.size(), ' '));
    // Blanking the shorter line is enough, as its padding has already cleared the rest.
    EXPECT_EQ(screen.writes[2], "\r" + std::string(last.size(), ' ') + "\r");
}

TEST(Progress, LinesGoAboveIt) {
    Screen screen;
    apps::Progress progress = screen.progress(true);
    // The first update is drawn at once, although the clock has not moved.
    progress.update(1);
    progress.line("replicate 0 (seed 0): died out in generation 3\n");
    progress.finish();  // nothing left to erase
    ASSERT_EQ(screen.writes.size(), 3u);
    // Less one for the leading carriage return, which takes up no column.
    const std::size_t width = screen.writes[0].size() - 1;
    EXPECT_EQ(screen.writes[1], "\r" + std::string(width, ' ') + "\r");
    EXPECT_EQ(screen.writes[2], "replicate 0 (seed 0): died out in generation 3\n");
}

// Progress is silent even after a full second, while lines still pass through, without blanks or
// carriage returns that would clutter a redirected log.
TEST(Progress, NothingWhereStandardErrorIsNoTerminal) {
    Screen screen;
    apps::Progress progress = screen.progress(false);
    progress.update(1);
    screen.now += 1s;
    progress.update(2);
    progress.line("a line\n");
    progress.finish();
    EXPECT_EQ(screen.writes, std::vector<std::string>{"a line\n"});
}

}  // namespace
