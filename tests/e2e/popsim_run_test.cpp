// SPDX-License-Identifier: MIT
// popsim from its parameter file to its end screen, every frame held against
// an independent run of the model.
#include <gtest/gtest.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using sim::texts::kReasonExtinction;
using sim::texts::kReasonOverpopulation;
using sim::texts::kReasonUserStop;

// The echo of annotated.txt: 120 individuals in 6 groups, words after the
// values, a blank line, a rate written as 5E-2 and a line with two rates.
Screen annotated_echo() {
    return echoed_parameters("annotated.txt", "120", "6",
                             "  0.1000  0.0500  0.0500  0.1000  0.3000",
                             "  0.0000  0.4000  0.5000  0.3000  0.1000")
        .rows();
}

// Rows 1 and 22 of the first frame of 120 individuals in 6 groups, by hand.
TEST(PopsimRun, FirstFrameOfAnnotatedFileByHand) {
    ReferenceRun ref(parse_parameters(fixture("annotated.txt")), Build::kSimulator);
    const Screen& f = ref.frame(0);
    const std::string heading = text(sim::texts::kFrameHeadingStart) + "0, Max:120, N:120)";
    // 46 characters, so a field of 63.
    EXPECT_EQ(f[0], std::string(17, ' ') + heading);
    EXPECT_EQ(f[21], "       1▒ 2▒ 3▒ 4▒ 5▒ 6▒");
    for (int r = 2; r <= 21; ++r) {
        EXPECT_EQ(f[r - 1], "      ▒▒") << "row " << r;
    }
    EXPECT_EQ(f[22], "");
}

TEST(PopsimRun, FileRunEchoesWaitsPausesResumesAndStopsOnTwoEscapes) {
    auto s = start_with_file(kPopsim, "annotated.txt");
    ReferenceRun ref(parse_parameters(fixture("annotated.txt")), Build::kSimulator);

    // The echo, then a wait for a key with no prompt and no frame.
    ASSERT_TRUE(shows(*s, annotated_echo()));
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    EXPECT_EQ(s->screen(), annotated_echo());

    // One key ends the wait; a second one, already pending at the first key
    // test, pauses the run on the frame of generation 0.
    s->type("xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    EXPECT_EQ(s->screen(), ref.frame(0));
    for (int c = 18; c <= 63; ++c) {
        EXPECT_TRUE(s->bright(c, 1)) << "heading column " << c;
    }
    for (int c = 7; c <= 24; ++c) {
        EXPECT_FALSE(s->bright(c, 22)) << "group numbers column " << c;
    }

    // Any key but Esc resumes; the run goes on until the next key.
    s->type("r");
    ASSERT_TRUE(reaches_generation(*s, 3));
    s->type("p");
    auto paused = paused_frame(*s, ref);
    ASSERT_TRUE(paused);
    EXPECT_GE(*paused, 3);
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    EXPECT_EQ(shown_generation(*s), paused);

    // An arrow key has no character: it does not pause the run. (A frame in
    // flight could add one generation; two more mean it went on.)
    s->type("r");
    ASSERT_TRUE(reaches_generation(*s, *paused + 1));
    const int before_arrow = shown_generation(*s).value_or(0);
    s->type("\x1b[A");
    EXPECT_TRUE(reaches_generation(*s, before_arrow + 2)) << "the run stood still after an arrow";

    // The first Esc pauses like any key.
    s->press_esc();
    auto stopped = paused_frame(*s, ref);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    EXPECT_EQ(s->screen(), ref.frame(*stopped));

    // The second ends the run; the last frame stays until one more key.
    s->press_esc();
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    EXPECT_EQ(s->screen(), ref.frame(*stopped));
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kReasonUserStop)));
    EXPECT_TRUE(s->bright(39, 1) && s->bright(42, 1));
    EXPECT_FALSE(s->bright(1, 3));

    // The end screen waits for one more key before the program ends.
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    EXPECT_TRUE(s->running());
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

struct EndCase {
    const char* fixture;
    int last_generation;  // where the run must end, by hand
};

std::size_t characters(const std::string& utf8_text) {
    std::size_t n = 0;
    for (unsigned char c : utf8_text) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.fixture;
}

class PopsimEndsByItself : public testing::TestWithParam<EndCase> {};

// A run that dies out stands on its last frame, then tells why.
TEST_P(PopsimEndsByItself, ShowsTheLastFrameThenExtinction) {
    ReferenceRun ref(parse_parameters(fixture(GetParam().fixture)), Build::kSimulator);
    ref.run_to_end();
    ASSERT_EQ(ref.population(), 0u);
    if (GetParam().last_generation >= 0) {
        ASSERT_EQ(ref.generation(), GetParam().last_generation);
    }

    auto s = start_run(kPopsim, GetParam().fixture, "x");
    ASSERT_TRUE(shows(*s, ref.frame(ref.generation())));
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kReasonExtinction)));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PopsimEndsByItself,
                         testing::Values(EndCase{"zero.txt", 0},       // one key test, then the end
                                         EndCase{"one_group.txt", 1},  // all die at once
                                         EndCase{"extinction.txt", -1}),
                         [](const auto& info) {
                             std::string name = info.param.fixture;
                             return name.substr(0, name.find('.'));
                         });

// The frames that end those runs, by hand.
TEST(PopsimRun, EmptyFramesByHand) {
    ReferenceRun zero(parse_parameters(fixture("zero.txt")), Build::kSimulator);
    const std::string h0 = text(sim::texts::kFrameHeadingStart) + "0, Max:0, N:0)";
    // 42 characters, so a field of 61.
    EXPECT_EQ(zero.frame(0)[0], std::string(19, ' ') + h0);
    EXPECT_EQ(zero.frame(0)[21], "       1▒ 2▒ 3▒ 4▒ 5▒ 6▒");
    for (int r = 2; r <= 21; ++r) {
        EXPECT_EQ(zero.frame(0)[r - 1], "");
    }

    ReferenceRun one(parse_parameters(fixture("one_group.txt")), Build::kSimulator);
    ASSERT_TRUE(one.run_to(1));
    EXPECT_EQ(one.frame(1)[0],
              std::string(19, ' ') + text(sim::texts::kFrameHeadingStart) + "1, Max:0, N:0)");
    EXPECT_EQ(one.frame(1)[21], "       1▒");
    EXPECT_EQ(one.frame(1)[1], "");
    EXPECT_EQ(one.frame(0)[1], "      ▒▒");
    EXPECT_FALSE(one.goes_on());
}

// Extinction is named before the user's stop: Esc on a run whose population
// is 0 still ends with "Kihalás.".
TEST(PopsimRun, EscapeOnAnEmptyPopulationStillReportsExtinction) {
    ReferenceRun ref(parse_parameters(fixture("zero.txt")), Build::kSimulator);
    auto s = start_run(kPopsim, "zero.txt", "xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    s->press_esc();
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kReasonExtinction)));
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
}

// The height of group a's bar on the screen: rows of "▒▒" above its number.
int bar_height(const PtySession& s, int group) {
    int h = 0;
    while (h < 20 && s.cell(3 * group + 4, 21 - h) == "▒" && s.cell(3 * group + 5, 21 - h) == "▒") {
        ++h;
    }
    return h;
}

// Everyone survives and bears one newborn until group 3, so the counts grow
// as (3,0,0), (3,3,0), (6,3,3), (9,6,3), (15,9,6), (24,15,9). A key and a
// second one typed at once resume the run for exactly one generation.
TEST(PopsimRun, StepsOneGenerationPerResumeAndRoundsBarsInExtendedPrecision) {
    struct Step {
        int max, n, h1, h2, h3;
    };
    const Step by_hand[] = {
        {3, 3, 20, 0, 0},
        {3, 6, 20, 20, 0},
        {6, 12, 20, 10, 10},
        {9, 18, 20, 13, 7},
        {15, 30, 20, 12, 8},
        // 15 x (20/24 as a double) lies just above 12.5: 13 rows, not 12.
        {24, 48, 20, 13, 8},
    };
    ReferenceRun ref(parse_parameters(fixture("ties.txt")), Build::kSimulator);
    auto s = start_run(kPopsim, "ties.txt", "xp");
    for (int t = 0; t <= 5; ++t) {
        if (t > 0) {
            s->type("rp");
        }
        ASSERT_TRUE(ref.run_to(t));
        ASSERT_TRUE(shows(*s, ref.frame(t))) << "generation " << t;
        EXPECT_TRUE(s->stands_still(milliseconds(150))) << "generation " << t;
        const Step& e = by_hand[t];
        ScreenWriter heading;
        heading.heading(frame_heading(t, std::to_string(e.max), std::to_string(e.n)));
        EXPECT_EQ(s->row(1), heading.rows()[0]);
        EXPECT_EQ(bar_height(*s, 1), e.h1) << "generation " << t;
        EXPECT_EQ(bar_height(*s, 2), e.h2) << "generation " << t;
        EXPECT_EQ(bar_height(*s, 3), e.h3) << "generation " << t;
    }
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// Growth to the table's capacity: 13 thinnings, each announced over the frame
// and waiting for a key, then "Túl nagy" and the end.
TEST(PopsimRun, ThinsThirteenTimesThenStopsForOverpopulation) {
    ReferenceRun ref(parse_parameters(fixture("thinning.txt")), Build::kSimulator);
    ref.run_to_end();
    ASSERT_EQ(ref.thinnings(), 13);
    ASSERT_GT(ref.population(), 0u);
    const Screen& last = ref.frame(ref.generation());
    ASSERT_NE(last[0].find(text(sim::texts::kTooLarge) + ")"), std::string::npos);

    auto s = start_run(kPopsim, "thinning.txt", "x");
    for (std::size_t i = 0; i < ref.notices().size(); ++i) {
        const auto& notice = ref.notices()[i];
        ASSERT_TRUE(shows(*s, notice.screen)) << "thinning " << i + 1;
        // The notice stands in columns 65 to 77.
        const std::string r11 = s->row(11);
        const std::string n = text(sim::texts::kOverpopulationNotice);
        EXPECT_EQ(characters(r11), 77u);
        EXPECT_EQ(r11.substr(r11.size() - n.size()), n);
        EXPECT_TRUE(s->stands_still(milliseconds(150))) << "thinning " << i + 1;
        if (i == 0) {
            // An arrow key answers the notice with its first code; the second
            // is still pending at the next key test, which pauses the run.
            s->type("\x1b[B");
            ASSERT_TRUE(ref.has_frame(notice.under_generation + 1));
            ASSERT_TRUE(shows(*s, ref.frame(notice.under_generation + 1)));
            EXPECT_TRUE(s->stands_still(milliseconds(200)));
        }
        s->type("k");
    }
    ASSERT_TRUE(shows(*s, last));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kReasonOverpopulation)));
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace e2e
