// SPDX-License-Identifier: MIT
// Batch runs against the live program: replicate 0 with seed 0 must be the
// history the frames show, table for table, and other seeds other histories
// that come back the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/editions.h"
#include "apps/headless/batch_run.h"
#include "apps/headless/csv_table.h"
#include "apps/headless/parameters.h"
#include "console/console.h"
#include "console/null_console.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/run_control.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(POPSIM_FIXTURES) + "/" + name;
}

// The live program's console as a user who names the file, presses a key
// whenever one is waited for, and after `stop_after` frames stops the run
// with Esc. Every frame's table is kept as the CSV row it stands for.
class FrameRecorder : public console::NullConsole {
  public:
    FrameRecorder(std::string file, int stop_after)
        : file_(std::move(file)), stop_after_(stop_after) {}

    std::string read_line() override { return file_; }
    bool key_waiting() override { return frames_ >= stop_after_; }
    int read_key() override { return frames_ >= stop_after_ ? console::kEsc : ' '; }
    void sleep_ms(std::uint16_t ms) override {
        if (ms == 50) {  // the pause that ends every frame
            ++frames_;
            apps::append_csv_row(rows, 0, sim::pop);
        }
    }

    std::string rows;

  private:
    std::string file_;
    int stop_after_;
    int frames_ = 0;
};

struct HistoryCase {
    std::string fixture;
    int stop_after;  // frames before the user stops the run
    apps::Ending ending;
};

class SeedZero : public testing::TestWithParam<HistoryCase> {};

TEST_P(SeedZero, IsTheHistoryOfTheLiveRun) {
    const HistoryCase& c = GetParam();
    FrameRecorder live(fixture(c.fixture), c.stop_after);
    console::set_active(live);
    sim::reset_population();
    sim::reset_random();
    ASSERT_EQ(sim::run_program(apps::popsim_edition()), 0);
    const std::int32_t last_frame = sim::pop.generation;

    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture(c.fixture), apps::popsim_edition()), 0);
    std::string csv;
    const auto outcomes = apps::run_replicates_as_csv(
        parameters.starting_population(), 0, 1,
        c.ending == apps::Ending::kLastGeneration ? last_frame : 100000,
        [&](const std::string& piece) { csv += piece; }, [](const std::string&) {});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].ending, c.ending);
    EXPECT_EQ(outcomes[0].generation, last_frame);
    EXPECT_EQ(csv, apps::csv_header(sim::pop.groups) + live.rows);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SeedZero,
                         testing::Values(
                             // Growing slowly; the user stops it.
                             HistoryCase{"annotated.txt", 150, apps::Ending::kLastGeneration},
                             // Thinned thirteen times until the sample no longer stands for it.
                             HistoryCase{"thinning.txt", 1000000, apps::Ending::kTooLarge},
                             HistoryCase{"extinction.txt", 1000000, apps::Ending::kExtinction},
                             // Nobody at the start: the table of generation 0 alone.
                             HistoryCase{"zero.txt", 1000000, apps::Ending::kExtinction}),
                         [](const testing::TestParamInfo<HistoryCase>& info) {
                             std::string name =
                                 info.param.fixture.substr(0, info.param.fixture.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

// Rows of one replicate, renumbered as replicate 0.
std::vector<std::string> rows_of(const std::string& csv, int replicate) {
    std::vector<std::string> rows;
    const std::string prefix = std::to_string(replicate) + ",";
    std::size_t start = csv.find('\n') + 1;
    while (start < csv.size()) {
        const std::size_t end = csv.find('\n', start);
        const std::string row = csv.substr(start, end - start);
        if (row.rfind(prefix, 0) == 0) {
            rows.push_back(row.substr(prefix.size()));
        }
        start = end + 1;
    }
    return rows;
}

TEST(Seeds, GiveDifferentHistoriesThatComeBackTheSame) {
    apps::HeadlessParameters parameters;
    ASSERT_EQ(parameters.read("popsim", fixture("annotated.txt"), apps::popsim_edition()), 0);
    const auto run = [&](std::uint32_t seed, std::int32_t replicates) {
        std::string csv;
        apps::run_replicates_as_csv(
            parameters.starting_population(), seed, replicates, 30,
            [&](const std::string& piece) { csv += piece; }, [](const std::string&) {});
        return csv;
    };
    const std::string three = run(5, 3);
    EXPECT_EQ(run(5, 3), three);
    const std::vector<std::string> first = rows_of(three, 0);
    const std::vector<std::string> second = rows_of(three, 1);
    const std::vector<std::string> third = rows_of(three, 2);
    ASSERT_EQ(first.size(), 31u);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    // Replicate r runs with seed + r, whichever replicates run beside it.
    EXPECT_EQ(rows_of(run(6, 1), 0), second);
    EXPECT_EQ(rows_of(run(7, 1), 0), third);
    EXPECT_NE(rows_of(run(0, 1), 0), first);
    // Every replicate starts from the same table.
    EXPECT_EQ(first.front(), second.front());
}

}  // namespace
