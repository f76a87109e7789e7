// SPDX-License-Identifier: MIT
// popsim-frame: the starting distribution redrawn while T climbs, its own
// heading and echo formats.
#include <gtest/gtest.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using namespace sim::texts;

// Death rates with 5 decimals, birth rates with 4; a tie in the decimal text
// rounds away from zero.
TEST(FrameBuild, EchoesDeathRatesWithFiveDecimals) {
    auto s = start_with_file(kPopsimFrame, "frame120.txt");
    const ScreenWriter w =
        echoed_parameters("frame120.txt", "120", "6", " 0.05000 0.12500 0.03125 0.00015 0.50000",
                          "  0.0500  0.2500  0.0313  0.0002  0.0000");
    ASSERT_TRUE(shows(*s, w.rows()));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
}

TEST(FrameBuild, GenerationRisesWhileTheBarsStay) {
    ReferenceRun ref(parse_parameters(fixture("frame120.txt")), Build::kFrame);
    auto s = start_run(kPopsimFrame, "frame120.txt", "xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    // 47 characters, so a field of 63.
    EXPECT_EQ(s->row(1), std::string(16, ' ') + text(kFrameHeadingStart) + "0, Max:120, N: 120)");
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    const Screen first = s->screen();

    int last = 0;
    for (int round = 0; round < 2; ++round) {
        s->type("r");
        ASSERT_TRUE(reaches_generation(*s, last + 2));
        s->type("p");
        auto t = paused_frame(*s, ref);
        ASSERT_TRUE(t);
        EXPECT_GE(*t, last + 2);
        last = *t;
        const Screen now = s->screen();
        EXPECT_EQ(std::vector<std::string>(now.begin() + 1, now.end()),
                  std::vector<std::string>(first.begin() + 1, first.end()));
    }

    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// Keys without a character deliver both their codes at once, so none of them
// pauses the run; a typed character of the terminal's own charset does.
TEST(FrameBuild, OnlyKeysWithACharacterPauseTheRun) {
    auto s = start_run(kPopsimFrame, "frame120.txt", "x");
    ASSERT_TRUE(s->wait_for([&] { return shown_generation(*s).has_value(); }));
    const struct {
        const char* name;
        const char* bytes;
    } keys[] = {{"up", "\x1b[A"},       {"F1", "\x1bOP"},      {"F5", "\x1b[15~"},
                {"Home", "\x1b[H"},     {"Delete", "\x1b[3~"}, {"Alt+x", "\x1bx"},
                {"PageDown", "\x1b[6~"}};
    for (const auto& key : keys) {
        // A frame in flight may add one generation after a key that pauses;
        // two more mean the run went on.
        const int before = shown_generation(*s).value_or(-1);
        s->type(key.bytes);
        EXPECT_TRUE(reaches_generation(*s, before + 2)) << key.name << " paused the run";
    }
    // á pauses at the next key test; a frame in flight may land before.
    s->type("\xc3\xa1");
    EXPECT_TRUE(comes_to_rest(*s, milliseconds(250))) << "á did not pause the run";
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// A paste during the run fills the type-ahead and the rest is dropped: the
// run takes two keys a generation, so it pauses on the last kept key after a
// few frames, and an Esc typed then ends it at once. (Without the bound,
// 2,000 keys would keep it going for 1,000 frames.)
TEST(FrameBuild, APasteDuringTheRunIsCutToTheTypeAhead) {
    auto s = start_run(kPopsimFrame, "frame120.txt", "x");
    ASSERT_TRUE(s->wait_for([&] { return shown_generation(*s).has_value(); }));
    const int before = shown_generation(*s).value_or(0);
    s->type(std::string(2000, 'a'));
    // Wine's console hands a paste on in pieces, slowly on a busy machine: the
    // run must stand still for long enough that the rest of the paste would
    // have moved it, or the Esc below waits behind it and is cut away too.
    const milliseconds still = windows_programs() ? milliseconds(1500) : milliseconds(200);
    ASSERT_TRUE(comes_to_rest(*s, still, milliseconds(10000))) << "the run never paused";
    // 15 keys: seven pairs let the run go on, the fifteenth pauses it.
    EXPECT_LE(shown_generation(*s).value_or(1000), before + 9);
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

struct HeadingCase {
    const char* fixture;
    const char* heading_end;  // after "(T:", by hand
    std::string_view reason;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.fixture;
}

class FrameHeading : public testing::TestWithParam<HeadingCase> {};

// N stands right-aligned in 4 characters, widening when it needs more; an
// empty population ends the run at once.
TEST_P(FrameHeading, ShowsTheCountsItsOwnWay) {
    ReferenceRun ref(parse_parameters(fixture(GetParam().fixture)), Build::kFrame);
    const bool extinct = ref.population() == 0;
    auto s = start_run(kPopsimFrame, GetParam().fixture, extinct ? "x" : "xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    const std::string heading = text(kFrameHeadingStart) + GetParam().heading_end;
    EXPECT_EQ(s->row(1).substr(s->row(1).find(text(kFrameHeadingStart))), heading);
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    if (!extinct) {
        s->press_esc();  // the pause's deciding key
    }
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(GetParam().reason)));
    s->type("k");
    auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FrameHeading,
    testing::Values(HeadingCase{"frame120.txt", "0, Max:120, N: 120)", kReasonUserStop},
                    HeadingCase{"frame80.txt", "0, Max:80, N:  80)", kReasonUserStop},
                    HeadingCase{"frame50000.txt", "0, Max:50000, N:50000)", kReasonUserStop},
                    HeadingCase{"zero.txt", "0, Max:0, N:   0)", kReasonExtinction}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace e2e
