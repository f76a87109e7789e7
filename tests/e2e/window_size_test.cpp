// SPDX-License-Identifier: MIT
// The window as the terminal reports it: far larger than any screen, or
// shrinking and growing while the program runs. The screens keep the size
// the window had at start; the terminal shows what fits of them.
#include <gtest/gtest.h>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using namespace sim::texts;

// Wine's console keeps the size the terminal had at start, and cannot make
// one of 65535 x 65535 cells (a Windows console is never that large), so a
// Windows program never sees these windows.
class WindowSize : public testing::Test {
  protected:
    void SetUp() override {
        if (windows_programs()) {
            GTEST_SKIP() << "wine's console does not follow the terminal's window";
        }
    }
};

// The top left `columns` x `rows` of a screen, as a window of that size
// shows it.
Screen corner(const Screen& screen, int columns, int rows) {
    Screen cut;
    for (int r = 0; r < rows; ++r) {
        const std::string& full = screen.at(static_cast<std::size_t>(r));
        std::string row;
        int shown = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
            const bool starts_character = (static_cast<unsigned char>(full[i]) & 0xC0) != 0x80;
            if (starts_character && ++shown > columns) {
                break;
            }
            row += full[i];
        }
        row.erase(row.find_last_not_of(' ') + 1);
        cut.push_back(row);
    }
    return cut;
}

// The user changes the window's size, and the program redraws: the screen
// becomes `expected` once it is drawn and stays so. (The emulator alone cuts
// its screen to the new size, so only what the program draws afterwards
// tells.)
testing::AssertionResult resized_shows(PtySession& s, int columns, int rows,
                                       const Screen& expected) {
    const std::size_t before = s.transcript().size();
    s.resize(columns, rows);
    if (!s.wait_for([&] { return s.transcript().size() > before; })) {
        return testing::AssertionFailure() << "nothing drawn after the change";
    }
    for (int tries = 0; !s.stands_still(milliseconds(150)); ++tries) {
        if (tries == 20) {
            return testing::AssertionFailure() << "the screen never settled";
        }
    }
    if (s.screen() != expected) {
        return testing::AssertionFailure() << difference(expected, s.screen()) << s.dump();
    }
    return testing::AssertionSuccess();
}

// stty rows 65535 cols 65535: the program runs as on any window, drawing its
// screens in the corner they need.
TEST_F(WindowSize, AHugeWindowRunsAsAnyOther) {
    LaunchOptions options;
    options.reported_columns = 65535;
    options.reported_rows = 65535;
    ReferenceRun ref(parse_parameters(fixture("frame120.txt")), Build::kFrame);
    auto s = start_run(kPopsimFrame, "frame120.txt", "xp", options);
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// Nothing is drawn past the new edge, so the heading keeps what fits of it,
// and growing back repaints the frame whole.
TEST_F(WindowSize, ShrunkDuringTheRunShowsWhatFitsAndGrownBackTheWholeFrame) {
    ReferenceRun ref(parse_parameters(fixture("frame120.txt")), Build::kFrame);
    auto s = start_run(kPopsimFrame, "frame120.txt", "xp");  // paused on generation 0
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(resized_shows(*s, 60, 20, corner(ref.frame(0), 60, 20)));
    EXPECT_TRUE(resized_shows(*s, 80, 25, ref.frame(0)));
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// At the file-name line the console edits the line itself and repaints at
// once; during a line the terminal reads by itself, the screen is repainted
// as soon as the line is in.
TEST_F(WindowSize, ChangedDuringKeyboardInput) {
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    ScreenWriter w = parameter_screen_start("");
    ASSERT_TRUE(resized_shows(s, 40, 12, corner(w.rows(), 40, 12)));
    s.type("CON\r");
    w = parameter_screen_start("CON");
    w.line_break();
    w.write(text(kPopulationPrompt));
    ASSERT_TRUE(shows(s, corner(w.rows(), 40, 12)));

    // Narrower than the file-name line.
    ASSERT_TRUE(s.wait_for_canonical(true));
    s.resize(30, 20);
    s.type("30\r");
    w.write("30");
    w.line_break();
    w.line_break();
    w.write(text(kGroupsPrompt));
    ASSERT_TRUE(shows(s, corner(w.rows(), 30, 20)));
    EXPECT_TRUE(s.stands_still(milliseconds(150)));
    EXPECT_EQ(s.screen(), corner(w.rows(), 30, 20));

    ASSERT_TRUE(s.wait_for_canonical(true));
    s.resize(80, 25);
    s.type("3\r");
    w.write("3");
    w.line_break();
    w.line_break();
    w.write(text(kDeathRatesPrompt));
    w.line_break();
    ASSERT_TRUE(shows(s, w.rows()));
    EXPECT_TRUE(s.stands_still(milliseconds(150)));
    EXPECT_EQ(s.screen(), w.rows());
}

}  // namespace
}  // namespace e2e
