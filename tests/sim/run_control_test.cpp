// SPDX-License-Identifier: MIT
#include "sim/run_control.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "sim/edition.h"
#include "sim/generation.h"
#include "sim/population.h"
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

// What the test steps saw.
std::vector<int> generations_seen;

// Records the generation counter at each step and keeps everyone alive.
void recording_step() {
    generations_seen.push_back(sim::pop.generation);
}

// Dies out in the third generation.
void dying_step() {
    recording_step();
    if (sim::pop.generation == 3) {
        // The start puts everyone in group 1, so both the total and that group's count must go to
        // 0; otherwise the next frame would still find a largest group.
        sim::pop.population = 0;
        sim::pop.per_group[1] = 0;
    }
}

// Thins so far in its second generation that the sample no longer stands.
void exploding_step() {
    recording_step();
    if (sim::pop.generation == 2) {
        // This is below the limit of 1e-9. The step only lowers the factor; draw_frame() sets
        // too_large when it shows the generation.
        sim::pop.sample_factor = 1e-10;
    }
}

// Both ends at once in its first generation.
void dying_and_exploding_step() {
    sim::pop.population = 0;
    sim::pop.per_group[1] = 0;
    sim::pop.sample_factor = 1e-10;
}

// A step is a plain function pointer and can carry no state, which is why the steps report through
// generations_seen. With step_before_count false the counter rises before the step, so the first
// step sees 1.
constexpr sim::Edition simulator_with(void (*step)()) {
    return {.advance_generation = step,
            .step_before_count = false,
            .notional_max = true,
            .population_width = 0,
            .death_rate_decimals = 4};
}
// Here the step runs before the counter rises, so the first step sees 0.
constexpr sim::Edition frame_with(void (*step)()) {
    return {.advance_generation = step,
            .step_before_count = true,
            .notional_max = false,
            .population_width = 4,
            .death_rate_decimals = 5};
}

// Runs the program against a scripted console: key_polls counts the key tests, pressed_at names
// the tests, from 1, that find a key waiting, and keys holds what the reads return. Each wait is
// logged in events with a copy of the rows, so a test can look back at what stood on the screen at
// that moment.
class RunControl : public ::testing::Test {
  protected:
    // The population and generations_seen are globals that outlive a test, so each test has to
    // start by clearing them.
    void SetUp() override {
        sim::reset_population();
        generations_seen.clear();
    }

    // Parameters typed at the keyboard: an empty file name, then the values.
    void type_parameters(int population, int groups) {
        screen.lines = {""};
        screen.cooked = {std::to_string(population) + "\n", std::to_string(groups) + "\n"};
        // After the two counts come 2 * groups - 2 further values, all 0: four for 3 groups, none
        // for 1.
        for (int i = 1; i < 2 * groups - 1; ++i) {
            screen.cooked.push_back("0\n");
        }
    }

    // Row 1 of every finished frame, in order.
    std::vector<std::string> frame_headings() const {
        std::vector<std::string> headings;
        for (const auto& event : screen.events) {
            // draw_frame() ends with a pause of 50 ms, while the pause of its heading is 0, so
            // this length marks a finished frame.
            if (event.wait == Wait::kSleep && event.ms == 50) {
                headings.push_back(trimmed(event.rows[0]));
            }
        }
        return headings;
    }

    // The heading of the frame of generation t, before any thinning.
    static std::string frame_heading_prefix(int t) {
        return std::string(sim::texts::kFrameHeadingStart) + std::to_string(t) +
               std::string(sim::texts::kFrameHeadingMax);
    }

    static bool contains(const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    }

    // Every key read after the last frame: the end heading's wait, then wait_key().
    void expect_end_screen(std::string_view reason) const {
        // Each frame empties the list again, so what remains are the key reads after the last one.
        // A pause adds its two keys in front; the end screen's own two are therefore taken from
        // the back.
        std::vector<const ScriptedConsole::Event*> keys_after_last_frame;
        for (const auto& event : screen.events) {
            if (event.wait == Wait::kSleep && event.ms == 50) {
                keys_after_last_frame.clear();
            } else if (event.wait == Wait::kKey) {
                keys_after_last_frame.push_back(&event);
            }
        }
        ASSERT_GE(keys_after_last_frame.size(), 2u);
        const auto& end_heading_wait = **(keys_after_last_frame.end() - 2);
        const auto& final_wait = **(keys_after_last_frame.end() - 1);
        // The end heading waits for its key before it clears the screen, so this copy still shows
        // the frame.
        EXPECT_TRUE(contains(end_heading_wait.rows[0], sim::texts::kFrameHeadingStart))
            << "the last frame stays until a key is pressed";
        EXPECT_TRUE(contains(final_wait.rows[0], sim::texts::kEndHeading));
        EXPECT_EQ(trimmed(final_wait.rows[1]), "");
        EXPECT_EQ(trimmed(final_wait.rows[2]), reason);
        EXPECT_EQ(&final_wait, &screen.events.back()) << "the program ends after that key";
        EXPECT_TRUE(screen.keys.empty()) << "every scripted key is used";
    }

    PacedConsole screen;
    const console::ActiveConsole active{screen};
    // run_program() puts in its own edition; the scope puts the one before back.
    const testing_support::UsingEdition edition{simulator_with(nullptr)};
};

// Where keys ends in 'x', that key must stay unread, so keys_read shows a read too many as well as
// one too few.
struct KeyCase {
    std::string name;
    std::set<int> pressed_at;
    std::deque<int> keys;
    bool answer;
    std::size_t keys_read;
};

class KeepRunning : public RunControl, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeepRunning, AnswersFromTheSecondKeyOfAPause) {
    screen.pressed_at = GetParam().pressed_at;
    screen.keys = GetParam().keys;
    const std::size_t before = screen.keys.size();
    EXPECT_EQ(sim::keep_running(), GetParam().answer);
    EXPECT_EQ(screen.key_polls, 1);
    EXPECT_EQ(before - screen.keys.size(), GetParam().keys_read);
}

// The first key only starts the pause, whatever it is, so Esc followed by 'p' goes on. An arrow or
// Alt key arrives as two codes, 0 and a second one, and these use up both reads: 0, 72 goes on at
// once, and Alt+Esc ends in 1, which is not Esc.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepRunning,
    ::testing::Values(KeyCase{"NoKey", {}, {'x'}, true, 0},
                      KeyCase{"PauseThenGoOn", {1}, {'p', 'q', 'x'}, true, 2},
                      KeyCase{"PauseThenEsc", {1}, {'p', console::kEsc, 'x'}, false, 2},
                      KeyCase{"EscThenGoOn", {1}, {console::kEsc, 'p', 'x'}, true, 2},
                      KeyCase{"EscTwice", {1}, {console::kEsc, console::kEsc}, false, 2},
                      KeyCase{"Arrow", {1}, {0, 72, 'x'}, true, 2},
                      KeyCase{"AltEscDoesNotStop", {1}, {0, 1, 'x'}, true, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(RunControl, WaitKeyReadsExactlyOneKey) {
    screen.keys = {'a', 'b'};
    sim::wait_key();
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].wait, Wait::kKey);
    EXPECT_EQ(screen.keys, std::deque<int>{'b'});
}

// Frame 0 is drawn and one key test made before the empty population ends the run, so no step is
// called. 'a' then answers the end heading and 'b' the final wait.
TEST_F(RunControl, AnEmptyPopulationShowsOneFrameAndDiesOutAfterOneKeyTest) {
    type_parameters(0, 3);
    screen.keys = {'a', 'b'};
    EXPECT_EQ(sim::run_program(simulator_with(&recording_step)), 0);

    EXPECT_EQ(screen.key_polls, 1);
    EXPECT_TRUE(generations_seen.empty());
    const auto headings = frame_headings();
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_TRUE(contains(headings[0], frame_heading_prefix(0)));
    expect_end_screen(sim::texts::kReasonExtinction);
}

TEST_F(RunControl, TheTitleComesFirstAndTheParametersReplaceIt) {
    type_parameters(0, 1);
    screen.keys = {'a', 'b'};
    sim::run_program(simulator_with(&recording_step));
    // The first wait is the title's pause of 0, with the title on the screen.
    ASSERT_FALSE(screen.events.empty());
    EXPECT_EQ(screen.events[0].wait, Wait::kSleep);
    EXPECT_EQ(screen.events[0].ms, 0);
    ASSERT_GE(screen.events.size(), 2u);
    // A heading waits first and clears and writes afterwards, so the title first shows up in the
    // copy taken at the second wait.
    EXPECT_TRUE(contains(screen.events[1].rows[0], sim::texts::kTitle));
    EXPECT_FALSE(contains(screen.events[1].rows[0], sim::texts::kParametersHeading));
    EXPECT_EQ(screen.events[1].wait, Wait::kSleep) << "the parameters' heading follows at once";
}

TEST_F(RunControl, EscTwiceStopsTheRunWhichStandsStillBetweenTheKeys) {
    type_parameters(10, 2);
    // Test k follows the frame of generation k - 1, so a key at test 3 stops the run at generation
    // 2, after the frames 0, 1 and 2.
    screen.pressed_at = {3};
    screen.keys = {console::kEsc, console::kEsc, 'a', 'b'};
    sim::run_program(simulator_with(&recording_step));

    EXPECT_EQ(sim::pop.generation, 2);
    EXPECT_EQ(screen.key_polls, 3);
    EXPECT_EQ(frame_headings().size(), 3u);
    // The two Esc reads follow the last frame's pause directly, on the same screen.
    const auto& events = screen.events;
    ASSERT_GE(events.size(), 5u);
    // Counted from the end: the frame's pause, the two Esc reads, the end heading's wait and the
    // final wait.
    const auto& pause = events[events.size() - 5];
    EXPECT_EQ(pause.wait, Wait::kSleep);
    EXPECT_EQ(pause.ms, 50);
    for (std::size_t i = events.size() - 4; i < events.size() - 2; ++i) {
        EXPECT_EQ(events[i].wait, Wait::kKey);
        EXPECT_EQ(events[i].rows, pause.rows) << "nothing moves during the pause";
    }
    expect_end_screen(sim::texts::kReasonUserStop);
}

TEST_F(RunControl, APauseEndedByAnotherKeyLetsTheRunGoOn) {
    type_parameters(10, 2);
    // Test 2 reads 'p' and 'q' and goes on; test 4 reads 'p' and Esc and stops after the frame of
    // generation 3.
    screen.pressed_at = {2, 4};
    screen.keys = {'p', 'q', 'p', console::kEsc, 'a', 'b'};
    sim::run_program(simulator_with(&recording_step));
    EXPECT_EQ(sim::pop.generation, 3);
    expect_end_screen(sim::texts::kReasonUserStop);
}

TEST_F(RunControl, AnArrowKeyChangesNothing) {
    type_parameters(10, 2);
    screen.pressed_at = {2, 4};
    screen.keys = {0, 72, 'p', console::kEsc, 'a', 'b'};
    sim::run_program(simulator_with(&recording_step));
    EXPECT_EQ(sim::pop.generation, 3) << "the arrow neither stopped nor held the run";
    EXPECT_EQ(generations_seen, (std::vector<int>{1, 2, 3}));
    expect_end_screen(sim::texts::kReasonUserStop);
}

TEST_F(RunControl, ExtinctionDuringTheRunEndsItAfterTheNextKeyTest) {
    type_parameters(10, 2);
    screen.keys = {'a', 'b'};
    sim::run_program(simulator_with(&dying_step));
    EXPECT_EQ(sim::pop.generation, 3);
    // Everyone is dead from the step of generation 3 on, but the frame of that generation and test
    // 4 still come before the end.
    EXPECT_EQ(screen.key_polls, 4);
    expect_end_screen(sim::texts::kReasonExtinction);
}

TEST_F(RunControl, EscAtTheMomentOfExtinctionStillReportsExtinction) {
    type_parameters(10, 2);
    // Test 4 is the one after the last deaths, so both Esc keys are read and ask for a stop;
    // extinction still takes precedence as the reason.
    screen.pressed_at = {4};
    screen.keys = {console::kEsc, console::kEsc, 'a', 'b'};
    sim::run_program(simulator_with(&dying_step));
    expect_end_screen(sim::texts::kReasonExtinction);
}

TEST_F(RunControl, ASampleTooSmallEndsTheRunWithOverpopulation) {
    type_parameters(10, 2);
    screen.keys = {'a', 'b'};
    sim::run_program(simulator_with(&exploding_step));
    EXPECT_EQ(sim::pop.generation, 2);
    EXPECT_TRUE(sim::pop.too_large);
    EXPECT_EQ(screen.key_polls, 3) << "the key test still comes first";
    expect_end_screen(sim::texts::kReasonOverpopulation);
}

TEST_F(RunControl, ExtinctionIsReportedBeforeOverpopulation) {
    type_parameters(10, 2);
    screen.keys = {'a', 'b'};
    sim::run_program(simulator_with(&dying_and_exploding_step));
    EXPECT_TRUE(sim::pop.too_large);
    expect_end_screen(sim::texts::kReasonExtinction);
}

TEST_F(RunControl, TheSimulatorCountsBeforeTheStep) {
    type_parameters(10, 2);
    screen.pressed_at = {4};
    screen.keys = {'p', console::kEsc, 'a', 'b'};
    sim::run_program(simulator_with(&recording_step));
    EXPECT_EQ(generations_seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunControl, TheFrameBuildStepsBeforeCountingAndItsTRisesByOnePerFrame) {
    type_parameters(120, 6);
    // Test 5 follows the fifth frame. Four steps lie between five frames, so the steps see 0 to 3
    // while the headings show 0 to 4.
    screen.pressed_at = {5};
    screen.keys = {'p', console::kEsc, 'a', 'b'};
    sim::run_program(frame_with(&recording_step));

    EXPECT_EQ(generations_seen, (std::vector<int>{0, 1, 2, 3}));
    const auto headings = frame_headings();
    ASSERT_EQ(headings.size(), 5u);
    for (int t = 0; t < 5; ++t) {
        EXPECT_TRUE(contains(
            headings[static_cast<std::size_t>(t)],
            frame_heading_prefix(t) + "120" + std::string(sim::texts::kFrameHeadingN) + " 120"))
            << headings[static_cast<std::size_t>(t)];
    }
    expect_end_screen(sim::texts::kReasonUserStop);
}

TEST_F(RunControl, WithTheModelItselfASingleGroupDiesOutInTheFirstGeneration) {
    type_parameters(5, 1);
    screen.keys = {'a', 'b'};
    sim::run_program(simulator_with(&sim::advance_generation));
    EXPECT_EQ(sim::pop.generation, 1);
    const auto headings = frame_headings();
    ASSERT_EQ(headings.size(), 2u);
    // The prefix ends right before the largest group's figure, so the appended 0 says that no
    // group has anyone left.
    EXPECT_TRUE(contains(headings[1], frame_heading_prefix(1) + "0"));
    expect_end_screen(sim::texts::kReasonExtinction);
}

}  // namespace
