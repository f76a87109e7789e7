// SPDX-License-Identifier: MIT
#include "sim/screen_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "sim/edition.h"
#include "sim/model_arithmetic.h"
#include "sim/number_text.h"
#include "sim/population.h"
#include "sim/texts.h"
#include "tests/support/global_scopes.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;
using Wait = ScriptedConsole::Wait;

constexpr sim::Edition kSimulator{.advance_generation = nullptr,
                                  .step_before_count = false,
                                  .notional_max = true,
                                  .population_width = 0,
                                  .death_rate_decimals = 4};
// Differs from kSimulator in what the heading shows: the plain largest count instead of the
// notional one, and the population padded to 4 characters.
constexpr sim::Edition kFrame{.advance_generation = nullptr,
                              .step_before_count = true,
                              .notional_max = false,
                              .population_width = 4,
                              .death_rate_decimals = 5};

constexpr std::uint8_t kShadeByte = 0xB1;

// The heading as the frame writes it, built from the program's own texts.
std::string heading(const std::string& t, const std::string& max, const std::string& n) {
    std::string text;
    text += sim::texts::kFrameHeadingStart;
    text += t;
    text += sim::texts::kFrameHeadingMax;
    text += max;
    text += sim::texts::kFrameHeadingN;
    text += n;
    text += sim::texts::kFrameHeadingEnd;
    return text;
}

// Row 1 as a centred heading leaves it: right-aligned in (length div 2) + 40.
std::string centred(const std::string& text) {
    // For a text of 10 the field is 45, so 35 blanks precede it and it covers columns 36 to 45.
    // From a length of 80 up the field is no longer than the text, and the comparison in the next
    // line keeps the unsigned difference from wrapping.
    const std::size_t field = text.size() / 2 + 40;
    return std::string(field > text.size() ? field - text.size() : 0, ' ') + text;
}

// The tests set the global population directly, call a drawing routine and read the result from
// the scripted console, either from its present cells or from the rows copied at each wait.
// kSimulator is in force unless a test opens a scope for another edition.
class ScreenOutput : public ::testing::Test {
  protected:
    void SetUp() override { sim::reset_population(); }

    // A population whose groups hold the given counts, as between generations.
    static void set_counts(const std::vector<int>& counts) {
        // Groups and people are both numbered from 1: counts {2, 1} give per_group[1] = 2,
        // per_group[2] = 1 and ages[1..3] = 1, 1, 2. The total must fit in 16 bits and the number
        // of groups in 8, as the casts would cut anything larger.
        sim::pop.groups = static_cast<std::uint8_t>(counts.size());
        int total = 0;
        for (std::size_t a = 1; a <= counts.size(); ++a) {
            sim::pop.per_group[a] = counts[a - 1];
            for (int i = 0; i < counts[a - 1]; ++i) {
                sim::pop.ages[++total] = static_cast<std::uint8_t>(a);
            }
        }
        sim::pop.population = static_cast<std::uint16_t>(total);
        // Only a starting value: draw_frame() works out the scale from the largest group, unless
        // all are empty.
        sim::pop.bar_scale = 1;
        sim::pop.sample_factor = 1;
    }

    // Rows of group a's bar, checking that it stands unbroken on row 21.
    int bar_rows(int a) const {
        // Group 1 starts in column 7 and each group takes 3 columns: two for the bar and one as a
        // gap.
        const int column = 3 * a + 4;
        int height = 0;
        for (int row = 21; row >= 2; --row) {
            const bool piece = screen.screen().cell(column, row).ch == kShadeByte &&
                               screen.screen().cell(column + 1, row).ch == kShadeByte;
            if (!piece) {
                break;
            }
            ++height;
        }
        // Checks the rest of the column, so that a gap in a bar fails instead of passing as a
        // shorter bar. With a height of 20 there is nothing left to check.
        for (int row = 21 - height; row >= 2; --row) {
            EXPECT_EQ(screen.screen().cell(column, row).ch, ' ')
                << "group " << a << " has a piece above its bar on row " << row;
        }
        return height;
    }

    ScriptedConsole screen;
    const console::ActiveConsole active{screen};
    const testing_support::UsingEdition simulator{kSimulator};
};

TEST_F(ScreenOutput, HeadingIsCentredBrightAndFollowedByALineBreak) {
    const std::string text(sim::texts::kTitle);
    sim::show_heading(text, 0);

    EXPECT_EQ(screen.trimmed_row(1), centred(text));
    // The padding is written too, so the whole field is bright.
    const int field = static_cast<int>(centred(text).size());
    for (int column = 1; column <= 80; ++column) {
        const bool in_field = column <= field;
        EXPECT_EQ(screen.screen().cell(column, 1).attr,
                  in_field ? console::kInitialAttribute | console::kBrightForeground
                           : console::kInitialAttribute)
            << "column " << column;
    }
    // The brightness must be switched off again, or whatever is written next would be bright too.
    EXPECT_EQ(screen.screen().attribute(), console::kInitialAttribute);
    EXPECT_EQ(screen.screen().cursor_column(), 1);
    EXPECT_EQ(screen.screen().cursor_row(), 2);
}

TEST_F(ScreenOutput, HeadingCentresTextsOfEveryLengthOnColumnForty) {
    // The lengths cover odd and even, exactly the width of the row and more than it; of the 100
    // characters row 1 keeps the first 80.
    for (const std::string& text :
         std::vector<std::string>{"A", "AB", "ABCDEFGHIJ", std::string(79, 'x'),
                                  std::string(80, 'y'), std::string(100, 'z')}) {
        sim::show_heading(text, 0);
        EXPECT_EQ(screen.trimmed_row(1), centred(text).substr(0, 80)) << text.size();
    }
}

TEST_F(ScreenOutput, HeadingWaitsForAKeyOrPausesBeforeClearing) {
    screen.write("old");
    screen.keys = {'q', 'r'};
    // A negative wait reads one key; otherwise the value is a pause in units of 100 ms, as 3
    // giving 300 shows below.
    sim::show_heading(sim::texts::kEndHeading, -1);
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].wait, Wait::kKey);
    EXPECT_EQ(screen.events[0].rows[0].substr(0, 3), "old")
        << "the key wait comes before the clear";
    EXPECT_EQ(screen.keys.size(), 1u) << "exactly one key is consumed";

    screen.events.clear();
    sim::show_heading(sim::texts::kTitle, 3);
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].wait, Wait::kSleep);
    EXPECT_EQ(screen.events[0].ms, 300);

    screen.events.clear();
    // 1000 units are 100000 ms, more than 16 bits hold; cut to 16 bits that would be 34464, so the
    // pause is held at 65535.
    sim::show_heading(sim::texts::kTitle, 1000);
    ASSERT_EQ(screen.events.size(), 1u);
    EXPECT_EQ(screen.events[0].ms, 65535) << "a long wait does not wrap to a short one";
}

struct HeightCase {
    std::vector<int> counts;   // group 1 first
    std::vector<int> heights;  // rows of each bar
};

class BarHeights : public ScreenOutput, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(BarHeights, FollowTheExtendedProductRoundedToEven) {
    set_counts(GetParam().counts);
    sim::draw_frame();
    for (std::size_t a = 1; a <= GetParam().heights.size(); ++a) {
        EXPECT_EQ(bar_rows(static_cast<int>(a)), GetParam().heights[a - 1]) << "group " << a;
    }
}

// Heights follow from 20 / largest: in the last case 20 / 4 = 5, so 1 and 2 give 5 and 10 rows. In
// the first, 39 gives 19.5 and goes to the even 20, level with the largest group.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarHeights,
    ::testing::Values(
        // Scale 0.5: the halves of 1, 3 and 5 go to the even row count.
        HeightCase{{40, 1, 3, 5, 7, 39}, {20, 0, 2, 2, 4, 20}},
        // Scale 20/24: 3 and 15 land just above the half in extended precision.
        HeightCase{{24, 3, 15, 6, 12, 1}, {20, 3, 13, 5, 10, 1}},
        // The largest group need not be the first.
        HeightCase{{1, 2, 0, 4}, {5, 10, 0, 20}}));

TEST_F(ScreenOutput, FirstFrameShowsOneFullBarAndTheGroupNumbers) {
    sim::pop.population = 100;
    sim::pop.groups = 6;
    // The start puts everyone in group 1, so the scale becomes 20 / 100 = 0.2; the one bar has
    // full height and the other five groups stay empty.
    sim::start_run();
    sim::draw_frame();

    EXPECT_EQ(sim::pop.bar_scale, 0.2);
    std::string bar_row = std::string(6, ' ') + std::string(sim::texts::kBarPiece);
    for (int row = 2; row <= 21; ++row) {
        EXPECT_EQ(screen.trimmed_row(row), bar_row) << "row " << row;
    }
    std::string numbers(6, ' ');
    for (int a = 1; a <= 6; ++a) {
        numbers += ' ';
        numbers += static_cast<char>('0' + a);
        numbers += sim::texts::kShade;
    }
    EXPECT_EQ(screen.trimmed_row(22), numbers);
    EXPECT_EQ(screen.trimmed_row(23), "");
}

TEST_F(ScreenOutput, GroupNumbersStandInColumnsThreeATimesPlusFour) {
    set_counts(std::vector<int>(12, 1));
    sim::draw_frame();
    const std::string row = screen.row(22);
    for (int a = 1; a <= 12; ++a) {
        // Column 3a + 4 counts from 1 and the string from 0, hence the - 1: the label of group 12
        // starts in column 40, at index 39.
        const std::size_t at = static_cast<std::size_t>(3 * a + 4 - 1);
        EXPECT_EQ(row.substr(at, 3), sim::whole_text(a, 2) + sim::texts::kShade) << "group " << a;
    }
}

TEST_F(ScreenOutput, ExtinctionKeepsTheScaleAndDrawsNoBars) {
    set_counts({0, 0, 0, 0});
    // With no one left the largest count is 0 and 20 / 0 gives no usable scale, so draw_frame()
    // keeps the old one. 0.5 differs from the 1 of set_counts(), so the check below can tell them
    // apart.
    sim::pop.bar_scale = 0.5;
    sim::pop.generation = 7;
    sim::draw_frame();

    EXPECT_EQ(sim::pop.bar_scale, 0.5);
    EXPECT_FALSE(sim::pop.too_large);
    EXPECT_EQ(screen.trimmed_row(1), centred(heading("7", "0", "0")));
    for (int row = 2; row <= 21; ++row) {
        EXPECT_EQ(screen.trimmed_row(row), "") << "row " << row;
    }
    EXPECT_NE(screen.trimmed_row(22), "");
}

// max and n are the figures as text, padding included, since kFrame widens the population to 4
// characters; 50000 is longer and is shown in full.
struct HeadingCase {
    sim::Edition edition;
    int population;
    std::string max;
    std::string n;
};

class FirstHeading : public ScreenOutput, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(FirstHeading, ShowsGenerationZeroLargestGroupAndPopulation) {
    const testing_support::UsingEdition edition(GetParam().edition);
    sim::pop.population = static_cast<std::uint16_t>(GetParam().population);
    sim::pop.groups = 6;
    sim::start_run();
    sim::draw_frame();
    EXPECT_EQ(screen.trimmed_row(1), centred(heading("0", GetParam().max, GetParam().n)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstHeading,
                         ::testing::Values(HeadingCase{kSimulator, 120, "120", "120"},
                                           HeadingCase{kSimulator, 80, "80", "80"},
                                           HeadingCase{kSimulator, 50000, "50000", "50000"},
                                           HeadingCase{kSimulator, 0, "0", "0"},
                                           HeadingCase{kFrame, 120, "120", " 120"},
                                           HeadingCase{kFrame, 80, "80", "  80"},
                                           HeadingCase{kFrame, 5, "5", "   5"},
                                           HeadingCase{kFrame, 50000, "50000", "50000"}));

TEST_F(ScreenOutput, HeadingFiguresAfterThinningsAreNotional) {
    set_counts({4000, 3000, 3000});
    // The factor is then about 0.04, so the largest count reads 4000 / 0.04 = 100000 and the
    // population 10000 / 0.04 = 250000.
    sim::pop.sample_factor = sim::one_fifth_of(sim::one_fifth_of(1));  // two thinnings
    sim::pop.generation = 321;
    sim::draw_frame();
    EXPECT_EQ(screen.trimmed_row(1), centred(heading("321", "100000", "250000")));

    const testing_support::UsingEdition frame(kFrame);  // it shows the plain largest count
    sim::draw_frame();
    EXPECT_EQ(screen.trimmed_row(1), centred(heading("321", "4000", "250000")));
}

TEST_F(ScreenOutput, TheThirteenthThinningMakesThePopulationTooLarge) {
    set_counts({30000, 9000});
    for (int k = 1; k <= 12; ++k) {
        sim::pop.sample_factor = sim::one_fifth_of(sim::pop.sample_factor);
    }
    sim::draw_frame();
    EXPECT_FALSE(sim::pop.too_large) << "after 12 thinnings the sample still stands";
    const std::string twelfth = screen.trimmed_row(1);
    EXPECT_NE(twelfth.substr(twelfth.size() - 9), std::string(sim::texts::kTooLarge) + ")");

    sim::pop.sample_factor = sim::one_fifth_of(sim::pop.sample_factor);
    sim::draw_frame();
    EXPECT_TRUE(sim::pop.too_large);
    const std::string row = screen.trimmed_row(1);
    const std::string tail = std::string(sim::texts::kFrameHeadingN) +
                             std::string(sim::texts::kTooLarge) +
                             std::string(sim::texts::kFrameHeadingEnd);
    ASSERT_GE(row.size(), tail.size());
    EXPECT_EQ(row.substr(row.size() - tail.size()), tail);
    EXPECT_EQ(bar_rows(1), 20) << "the bars are still drawn";

    // Once set, the flag stays.
    sim::pop.sample_factor = 1;
    sim::draw_frame();
    EXPECT_TRUE(sim::pop.too_large);
}

struct WideCase {
    int columns;
    int groups;
};

class ManyGroups : public ScreenOutput, public ::testing::WithParamInterface<WideCase> {};

TEST_P(ManyGroups, GroupsBeyondTheRightEdgeAreDroppedWithoutHarm) {
    const auto [columns, groups] = GetParam();
    ScriptedConsole wide(columns, 25);
    // The fixture's own console keeps its width, so this one takes its place for the test;
    // bar_rows() is no use here, as it reads the fixture's screen.
    const console::ActiveConsole active_wide(wide);
    set_counts(std::vector<int>(static_cast<std::size_t>(groups), 2));
    sim::draw_frame();

    // What lands inside the window: every group whose first column fits.
    std::string numbers(6, ' ');
    std::string bars(6, ' ');
    // In 80 columns group 25 is the last: it starts in column 79, so both halves of its bar fit
    // but only the two digits of its label. Group 26 would start in column 82. With 160 columns
    // all 50 fit, the last label ending in column 156.
    for (int a = 1; a <= groups && 3 * a + 4 <= columns; ++a) {
        numbers += sim::whole_text(a, 2) + sim::texts::kShade;
        bars += std::string(sim::texts::kBarPiece) + ' ';
    }
    // Cuts off what the label of group 25 has beyond the edge; the loops below then drop trailing
    // blanks, as trimmed_row() does.
    numbers.resize(static_cast<std::size_t>(columns), ' ');
    bars.resize(static_cast<std::size_t>(columns), ' ');
    while (!numbers.empty() && numbers.back() == ' ') {
        numbers.pop_back();
    }
    while (!bars.empty() && bars.back() == ' ') {
        bars.pop_back();
    }
    for (int row = 2; row <= 21; ++row) {
        EXPECT_EQ(wide.trimmed_row(row), bars) << "row " << row;
    }
    EXPECT_EQ(wide.trimmed_row(22), numbers);
    for (int row = 23; row <= 25; ++row) {
        EXPECT_EQ(wide.trimmed_row(row), "") << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ManyGroups,
                         ::testing::Values(WideCase{80, 24}, WideCase{80, 25}, WideCase{80, 30},
                                           WideCase{80, 50}, WideCase{160, 50}));

TEST_F(ScreenOutput, EveryFrameEndsWithAFiftyMillisecondPauseOverTheFinishedFrame) {
    set_counts({10, 5});
    sim::draw_frame();
    sim::draw_frame();
    ASSERT_EQ(screen.events.size(), 4u);
    for (int frame = 0; frame < 2; ++frame) {
        // Each frame logs two waits, so frame f has the events 2f and 2f + 1.
        const auto& before = screen.events[2 * static_cast<std::size_t>(frame)];
        const auto& after = screen.events[2 * static_cast<std::size_t>(frame) + 1];
        EXPECT_EQ(before.wait, Wait::kSleep);
        EXPECT_EQ(before.ms, 0) << "the heading's own wait of 0";
        EXPECT_EQ(after.wait, Wait::kSleep);
        EXPECT_EQ(after.ms, 50);
        // rows counts from 0, so rows[21] is screen row 22 with the labels, and rows[1] is row 2,
        // the top of a full bar. Group 1 reaches it as the largest.
        EXPECT_EQ(after.rows[21].substr(6, 6), " 1\xB1 2\xB1") << "the frame is complete";
        EXPECT_EQ(after.rows[1].substr(6, 2), sim::texts::kBarPiece);
    }
}

}  // namespace
