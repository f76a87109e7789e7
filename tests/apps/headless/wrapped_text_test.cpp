// SPDX-License-Identifier: MIT
#include "apps/headless/wrapped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string k70(70, 'x');  // a phrase of 70 columns

struct PhrasesCase {
    std::vector<std::string> phrases;
    std::size_t indent;
    std::size_t first_indent;
    std::string text;
};

class WrappedPhrases : public testing::TestWithParam<PhrasesCase> {};

TEST_P(WrappedPhrases, BreakOnlyBetweenPhrasesWithinTheWidth) {
    const PhrasesCase& c = GetParam();
    EXPECT_EQ(apps::wrapped(c.phrases, c.indent, c.first_indent), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedPhrases,
    testing::Values(
        // What fits stays on one line.
        PhrasesCase{{"a b", "c"}, 2, 0, "a b c\n"},
        // 70 + 1 + 9 is exactly the width; one column more goes on.
        PhrasesCase{{k70, "123456789"}, 2, 0, k70 + " 123456789\n"},
        PhrasesCase{{k70, "1234 67890"}, 2, 0, k70 + "\n  1234 67890\n"},
        // The first line indented as well, the width still counted from
        // the left margin.
        PhrasesCase{{"one two", "three"},
                    75,
                    75,
                    std::string(75, ' ') + "one\n" + std::string(75, ' ') + "two\n" +
                        std::string(75, ' ') + "three\n"},
        // A phrase too long for a line of its own is broken at its blanks;
        // a word too long for one stays whole.
        PhrasesCase{{k70 + " tail of it"}, 0, 0, k70 + " tail of\nit\n"},
        PhrasesCase{{std::string(90, 'w'), "end"}, 2, 0, std::string(90, 'w') + "\n  end\n"},
        // Nothing at all is still one line.
        PhrasesCase{{}, 2, 0, "\n"}));

TEST(WrappedText, KeepsARunOfBlanksWithinALineButNotAtItsStart) {
    EXPECT_EQ(apps::wrapped("expected:   the figure"), "expected:   the figure\n");
    EXPECT_EQ(apps::wrapped(k70 + " 12345678   tail", 4), k70 + " 12345678\n    tail\n");
}

}  // namespace
