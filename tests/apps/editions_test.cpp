// SPDX-License-Identifier: MIT
#include "apps/editions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "sim/number_text.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/run_control.h"
#include "sim/texts.h"
#include "tests/support/global_scopes.h"
#include "tests/support/paced_console.h"
#include "tests/support/scripted_console.h"
#include "tests/support/trimmed.h"

namespace {

using testing_support::PacedConsole;
using testing_support::ScriptedConsole;
using testing_support::trimmed;
using Wait = ScriptedConsole::Wait;

// A parameter file in a directory of its own, removed afterwards.
class ParameterFile {
  public:
    explicit ParameterFile(const std::string& content) {
        dir_ = std::filesystem::temp_directory_path() /
               ("popsim-editions-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "params.txt", std::ios::binary) << content;
    }
    ~ParameterFile() { std::filesystem::remove_all(dir_); }
    std::string name() const { return (dir_ / "params.txt").string(); }

  private:
    std::filesystem::path dir_;
};

// 120 individuals in 6 groups with moderate rates.
constexpr const char* kSixGroups = "120\n6\n0.05\n0.1\n0.1\n0.2\n0.5\n0.3\n0.6\n0.6\n0.4\n0.1\n";

class Editions : public ::testing::Test {
  protected:
    void SetUp() override { sim::reset_population(); }

    // Runs with the parameters from `file`: one key after the echo, then the
    // run stops with Esc at poll `stop_poll`, then the two end keys.
    int run(const sim::Edition& edition, const ParameterFile& file, int stop_poll) {
        screen.lines = {file.name()};
        screen.keys = {'k', 'p', console::kEsc, 'a', 'b'};
        screen.pressed_at = {stop_poll};
        return sim::run_program(edition);
    }

    // The screen at every finished frame.
    std::vector<std::vector<std::string>> frames() const {
        std::vector<std::vector<std::string>> result;
        for (const auto& event : screen.events) {
            if (event.wait == Wait::kSleep && event.ms == 50) {
                result.push_back(event.rows);
            }
        }
        return result;
    }

    std::string heading(int t, const std::string& max, const std::string& n) const {
        return std::string(sim::texts::kFrameHeadingStart) + std::to_string(t) +
               std::string(sim::texts::kFrameHeadingMax) + max +
               std::string(sim::texts::kFrameHeadingN) + n +
               std::string(sim::texts::kFrameHeadingEnd);
    }

    PacedConsole screen;
    const console::ActiveConsole active{screen};
    // run_program() puts in the edition it runs; the one before comes back.
    const testing_support::UsingEdition edition{sim::Edition{}};
    const testing_support::FreshRandomStream random;
};

TEST_F(Editions, TheFrameBuildKeepsThePopulationAndCountsGenerations) {
    const ParameterFile file(kSixGroups);
    EXPECT_EQ(run(apps::frame_edition(), file, 4), 0);

    // The echo: death rates with 5 decimals, birth rates with 4.
    const auto& echo = screen.events.at(3);  // the key wait after the echo
    ASSERT_EQ(echo.wait, Wait::kKey);
    bool death_row = false;
    bool birth_row = false;
    for (const auto& row : echo.rows) {
        death_row |= trimmed(row) == " 0.05000 0.10000 0.10000 0.20000 0.50000";
        birth_row |= trimmed(row) == "  0.3000  0.6000  0.6000  0.4000  0.1000";
    }
    EXPECT_TRUE(death_row && birth_row);

    const auto shown = frames();
    ASSERT_EQ(shown.size(), 4u);
    for (int t = 0; t < 4; ++t) {
        const auto& frame = shown[static_cast<std::size_t>(t)];
        EXPECT_NE(frame[0].find(heading(t, "120", " 120")), std::string::npos) << frame[0];
        // The bars never move.
        for (std::size_t row = 1; row < 22; ++row) {
            EXPECT_EQ(frame[row], shown[0][row]) << "frame " << t << " row " << row + 1;
        }
    }
    EXPECT_EQ(sim::pop.population, 120);
    EXPECT_EQ(sim::pop.per_group[1], 120);
    EXPECT_EQ(sim::pop.sample_factor, 1);
    EXPECT_EQ(trimmed(screen.row(3)), sim::texts::kReasonUserStop);

    // Not one random number was drawn.
    const double next = sim::uniform_random();
    sim::reset_random();
    EXPECT_EQ(next, sim::uniform_random());
}

TEST_F(Editions, TheSimulatorRunsTheModelTheSameWayEveryTime) {
    const ParameterFile file(kSixGroups);
    EXPECT_EQ(run(apps::popsim_edition(), file, 6), 0);
    const auto first = frames();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_NE(first[0][0].find(heading(0, "120", "120")), std::string::npos);
    EXPECT_NE(first[5][0].find(std::string(sim::texts::kFrameHeadingStart) + "5,"),
              std::string::npos);
    EXPECT_NE(first[1], first[0]) << "the model moved the population";
    EXPECT_EQ(sim::pop.generation, 5);

    // Again from the start: the same history.
    screen.events.clear();
    screen.key_polls = 0;
    sim::reset_population();
    sim::reset_random();
    EXPECT_EQ(run(apps::popsim_edition(), file, 6), 0);
    EXPECT_EQ(frames(), first);
}

}  // namespace
