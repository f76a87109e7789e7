// SPDX-License-Identifier: MIT
// A whole run with the English screens: every prompt, frame heading, notice
// and end screen in English, over the same history and the same layout as
// the Hungarian default.
#include <gtest/gtest.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using sim::texts::kEnglish;

// Starts popsim with the English screens and answers its file-name prompt.
std::unique_ptr<PtySession> start_in_english(const std::string& fixture_name) {
    LaunchOptions options;
    options.files.emplace_back(fixture_name, fixture(fixture_name));
    options.arguments = {"--lang=en"};
    auto s = std::make_unique<PtySession>(kPopsim, options);
    EXPECT_TRUE(shows(*s, parameter_screen_start("", kEnglish).rows()));
    s->type(fixture_name + "\r");
    return s;
}

// Growth to the table's capacity: the echo, thirteen thinning notices, the
// heading's "Too large" and the end screen that names overpopulation.
TEST(EnglishScreens, AWholeRunToOverpopulation) {
    ReferenceRun ref(parse_parameters(fixture("thinning.txt")), Build::kSimulator, kEnglish);
    ref.run_to_end();
    ASSERT_EQ(ref.thinnings(), 13);
    const Screen& last = ref.frame(ref.generation());
    ASSERT_NE(last[0].find("Too large)"), std::string::npos);

    auto s = start_in_english("thinning.txt");
    ASSERT_TRUE(shows(*s, echoed_parameters("thinning.txt", "1000", "10",
                                            "  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000"
                                            "  0.0000  0.0000  0.0000",
                                            "  1.0000  1.0000  1.0000  1.0000  1.0000  1.0000"
                                            "  1.0000  1.0000  1.0000",
                                            kEnglish)
                              .rows()));
    s->type("x");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    const std::string heading = "Demography -- simulation (T:0, Max:1000, N:1000)";
    EXPECT_EQ(s->row(1), std::string(heading.size() / 2 + 40 - heading.size(), ' ') + heading);
    for (std::size_t i = 0; i < ref.notices().size(); ++i) {
        const auto& notice = ref.notices()[i];
        ASSERT_TRUE(shows(*s, notice.screen)) << "thinning " << i + 1;
        // Over the frame, from column 65 (the screen above holds it there).
        const std::string r11 = s->row(11);
        EXPECT_EQ(r11.substr(r11.size() - 15), "Overpopulation!") << "thinning " << i + 1;
        EXPECT_TRUE(s->stands_still(milliseconds(150))) << "thinning " << i + 1;
        s->type("k");
    }
    // The last frame waits for its key once the run has stopped.
    ASSERT_TRUE(shows(*s, last));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kEnglish.reason_overpopulation, kEnglish)));
    EXPECT_EQ(s->row(1), std::string(38, ' ') + "End");
    s->type("k");
    const auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

// The user's stop, named in English.
TEST(EnglishScreens, TwoEscapesEndTheRunAsTheUsersStop) {
    ReferenceRun ref(parse_parameters(fixture("annotated.txt")), Build::kSimulator, kEnglish);
    auto s = start_in_english("annotated.txt");
    ASSERT_TRUE(shows_text(*s, text(kEnglish.birth_rates_prompt)));
    s->type("xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    // The pause's next key is Esc; the last frame then waits for one more.
    s->press_esc();
    s->type("k");
    ASSERT_TRUE(shows(*s, end_screen(kEnglish.reason_user_stop, kEnglish)));
    s->type("k");
    const auto status = s->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace e2e
