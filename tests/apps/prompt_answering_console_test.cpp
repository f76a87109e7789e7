// SPDX-License-Identifier: MIT
#include "apps/prompt_answering_console.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_console.h"

namespace {

// `shown` is the expected echo in code page 852 bytes. nullopt stands for a name that cannot be
// shown as typed, which is not the same as the empty echo of an empty name.
struct EchoCase {
    std::string name;
    std::optional<std::string> shown;
};

class TypedEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(TypedEcho, ShowsTheNameAsTheLineInputWould) {
    EXPECT_EQ(apps::prompt_echo(GetParam().name, console::TerminalEncoding::utf8()),
              GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedEcho,
    testing::Values(EchoCase{"params.txt", "params.txt"},
                    // é is byte 130 in code page 852; the euro sign is not in it.
                    EchoCase{"param\xC3\xA9ter.txt", "param\x82ter.txt"},
                    EchoCase{"\xE2\x82\xAC.txt", "?.txt"}, EchoCase{"", ""},
                    EchoCase{std::string(254, 'a'), std::string(254, 'a')},
                    // The line input takes no more, and no control character.
                    EchoCase{std::string(255, 'a'), std::nullopt}, EchoCase{"a\tb", std::nullopt},
                    EchoCase{"a\x7F", std::nullopt}));

TEST(PromptAnsweringConsole, AnswersTheFirstLineInputAndEchoesItAsTyped) {
    testing_support::ScriptedConsole screen;
    // This line must stay queued through the first read_line(). The last read returns it, which
    // shows that the given name answers only once.
    screen.lines = {"typed later"};
    apps::PromptAnsweringConsole named(screen, "param\xC3\xA9ter.txt", "param\x82ter.txt");
    named.write("Prompt:");
    // The answer comes back in the UTF-8 it was given in, while the screen gets the separate code
    // page 852 form, with é as the one byte 0x82.
    EXPECT_EQ(named.read_line(), "param\xC3\xA9ter.txt");
    named.write("next");
    EXPECT_EQ(screen.trimmed_row(1), "Prompt:param\x82ter.txt");
    // The echo has to end its row as Enter would, or "next" would continue row 1.
    EXPECT_EQ(screen.trimmed_row(2), "next");
    EXPECT_TRUE(screen.events.empty()) << "no wait for the user";
    EXPECT_EQ(named.read_line(), "typed later");
}

}  // namespace
