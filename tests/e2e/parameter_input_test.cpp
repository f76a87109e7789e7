// SPDX-License-Identifier: MIT
// The parameter screen: the echo of a file, values typed at the keyboard, and
// the files the program refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <regex>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using namespace sim::texts;

// Ten echoed rates fill a row of 80 columns; the break after the tenth and
// the one after the loop leave an empty row before the next prompt.
TEST(ParameterEcho, ElevenGroupsFillARowAndLeaveAnEmptyOne) {
    auto s = start_with_file(kPopsim, "eleven.txt");
    std::string tens_of_death, tens_of_birth;
    for (int i = 0; i < 10; ++i) {
        tens_of_death += "  0.1000";
        tens_of_birth += "  0.2000";
    }
    const Screen expected = {
        std::string(22, ' ') + text(kParametersHeading),
        "",
        text(kFileNamePrompt) + "eleven.txt",
        "",
        text(kPopulationPrompt) + "200",
        "",
        text(kGroupsPrompt) + "11",
        "",
        text(kDeathRatesPrompt),
        tens_of_death,
        "",
        "",
        text(kBirthRatesPrompt),
        tens_of_birth,
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    };
    ASSERT_TRUE(shows(*s, expected));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
    for (int c = 23; c <= 58; ++c) {
        EXPECT_TRUE(s->bright(c, 1)) << "heading column " << c;
    }
    EXPECT_FALSE(s->bright(1, 3));
    EXPECT_FALSE(s->bright(5, 10));
}

// One group asks for no rates: each rate prompt is followed by the next step.
TEST(ParameterEcho, OneGroupAsksForNoRates) {
    auto s = start_with_file(kPopsim, "one_group.txt");
    const Screen expected = {
        std::string(22, ' ') + text(kParametersHeading),
        "",
        text(kFileNamePrompt) + "one_group.txt",
        "",
        text(kPopulationPrompt) + "50",
        "",
        text(kGroupsPrompt) + "1",
        "",
        text(kDeathRatesPrompt),
        "",
        "",
        text(kBirthRatesPrompt),
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
    };
    ASSERT_TRUE(shows(*s, expected));
    EXPECT_TRUE(s->stands_still(milliseconds(200)));
}

// The file name is edited as it is typed: Esc erases the whole line,
// Backspace the last character.
TEST(ParameterEcho, FileNameIsEditedBeforeEnter) {
    LaunchOptions options;
    options.files.emplace_back("one_group.txt", fixture("one_group.txt"));
    PtySession s(kPopsim, options);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    s.type("nincs.txt");
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt) + "nincs.txt"));
    s.press_esc();
    ASSERT_TRUE(s.wait_for([&] { return s.row(3) == text(kFileNamePrompt); })) << s.dump();
    s.type("one_groupX");
    s.type("\x7f");
    s.type(".txt");
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt) + "one_group.txt"));
    EXPECT_EQ(s.row(3), text(kFileNamePrompt) + "one_group.txt");
    s.type("\r");
    // The file was opened: its values are echoed.
    ASSERT_TRUE(shows_text(s, text(kPopulationPrompt) + "50"));
}

// Every name that is not an openable file reads from the keyboard: the
// terminal echoes what is typed and the program echoes nothing, and the run
// starts without a key wait.
class KeyboardInput : public testing::TestWithParam<const char*> {};

TEST_P(KeyboardInput, TypedValuesAreEchoedOnlyByTheTerminal) {
    const std::string name = GetParam();
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    ASSERT_TRUE(s.wait_for_canonical(false));
    s.type(name + "\r");

    ScreenWriter w = parameter_screen_start(name);
    auto type_value = [&](const std::string& value) {
        // Typed once the program reads a line through the terminal.
        ASSERT_TRUE(reads_a_line(s)) << "no line read for " << value;
        s.type(value + "\r");
        w.write(value);
        w.line_break();
    };

    w.line_break();
    w.write(text(kPopulationPrompt));
    ASSERT_TRUE(shows(s, w.rows()));
    type_value("30");
    w.line_break();
    w.write(text(kGroupsPrompt));
    ASSERT_TRUE(shows(s, w.rows()));
    type_value("3");
    w.line_break();
    w.write(text(kDeathRatesPrompt));
    w.line_break();
    ASSERT_TRUE(shows(s, w.rows()));
    type_value("0.5");
    type_value("5E-1 comment");
    w.line_break();
    w.write(text(kBirthRatesPrompt));
    w.line_break();
    ASSERT_TRUE(shows(s, w.rows()));
    type_value("0");
    ASSERT_TRUE(shows(s, w.rows()));
    EXPECT_EQ(s.screen(), w.rows());

    // Nobody reproduces and nobody outlives group 3: the run dies out by
    // itself, with no key typed after the last value.
    type_value("0");
    ReferenceRun ref(thirty_dying_out(), Build::kSimulator);
    ref.run_to_end();
    ASSERT_EQ(ref.population(), 0u);
    ASSERT_TRUE(shows(s, ref.frame(ref.generation())));
    EXPECT_TRUE(s.stands_still(milliseconds(200)));
    s.type("k");
    ASSERT_TRUE(shows(s, end_screen(kReasonExtinction)));
    s.type("k");
    auto status = s.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, KeyboardInput, testing::Values("CON", "", "nincs.txt"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n == "CON"  ? std::string("Con")
                                    : n.empty() ? std::string("Empty")
                                                : std::string("MissingFile");
                         });

// Keys pasted ahead of the keyboard's prompts are edited as the terminal
// edits a line typed at them: here an empty file name, then a population
// whose first attempt is taken back with a word erase (Ctrl-W).
TEST(TypedAhead, IsEditedAsTheTerminalEditsALine) {
    if (windows_programs()) {
        GTEST_SKIP() << "the terminal's special characters edit no line of a Windows console";
    }
    PtySession s(kPopsim);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    ASSERT_TRUE(s.wait_for_canonical(false));
    s.type(
        "\rabc\x17"
        "120\r");
    ScreenWriter w = parameter_screen_start("");
    w.line_break();
    w.write(text(kPopulationPrompt) + "120");
    w.line_break();
    w.line_break();
    w.write(text(kGroupsPrompt));
    ASSERT_TRUE(shows(s, w.rows()));
    EXPECT_TRUE(s.wait_for_canonical(true)) << "the population was not taken";
    EXPECT_TRUE(s.running());
}

// A runtime-error report: "Runtime error N at $ADDR", the address again and
// one per caller on lines of their own, then an empty line.
testing::AssertionResult is_report(const std::string& out, int code) {
    const std::regex form("Runtime error " + std::to_string(code) +
                          " at \\$([0-9A-F]{8})\r\n  \\$\\1\r\n(  \\$[0-9A-F]{8}\r\n)*\r\n");
    if (std::regex_match(out, form)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "not a report of error " << code << ": \"" << out << "\"";
}

// A file the program refuses ends it with the error's report on standard
// output, written once the terminal is given back: a malformed value (106),
// a rate too large for a double (205), or a value the model cannot hold
// (201, with a Hungarian message naming the value and the range first).
struct Refused {
    const char* name;
    const char* content;
    int code;
    std::string_view message = {};
    const char* value = "";
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFile : public testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, EndsWithItsReportAfterTheTerminalIsGivenBack) {
    const Refused& c = GetParam();
    LaunchOptions options;
    options.stdout_to_file = true;
    options.files.emplace_back("bad.txt", c.content);
    PtySession s(kPopsim, options);
    ASSERT_TRUE(shows_text(s, text(kFileNamePrompt)));
    s.type("bad.txt\r");
    auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.dump();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, c.code);

    const std::string out = s.stdout_text();
    const std::string message = c.message.empty() ? "" : text(c.message) + c.value + "\r\n";
    ASSERT_EQ(out.substr(0, message.size()), message) << out;
    EXPECT_TRUE(is_report(out.substr(message.size()), c.code));

    // Nothing of the report or of a frame went to the terminal.
    EXPECT_EQ(s.transcript().find("Runtime error"), std::string::npos);
    EXPECT_EQ(s.transcript().find(text(kFrameHeadingStart)), std::string::npos);
    EXPECT_EQ(s.transcript().find("▒"), std::string::npos);
    EXPECT_TRUE(same_termios(s.termios_before(), s.termios_now()))
        << describe(s.termios_before()) << "\n"
        << describe(s.termios_now());
    EXPECT_FALSE(s.alternate_screen());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    testing::Values(Refused{"NegativePopulation", "-5\n3\n0.1\n0.1\n0\n0\n", 106},
                    Refused{"PopulationOver32Bits", "4294967296\n3\n0.1\n0.1\n0\n0\n", 106},
                    Refused{"DecimalComma", "120\n3\n0,25\n0.1\n0\n0\n", 106},
                    Refused{"LettersGluedToARate", "120\n3\n0.1\n0.25x\n0\n0\n", 106},
                    Refused{"RatesMissing", "120\n3\n", 106},
                    Refused{"RateTooLargeForADouble", "120\n3\n0.1\n1e400\n0\n0\n", 205},
                    Refused{"Population70000", "70000\n3\n0.1\n0.1\n0\n0\n", 201,
                            sim::texts::kPopulationOutOfRange, "70000"},
                    Refused{"NoGroups", "100\n0\n", 201, sim::texts::kGroupsOutOfRange, "0"},
                    Refused{"Groups300", "100\n300\n", 201, sim::texts::kGroupsOutOfRange, "300"},
                    Refused{"GroupsHex33", "100\n$33\n", 201, sim::texts::kGroupsOutOfRange, "51"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Ctrl-D at the start of a line ends the keyboard source (in a Windows
// console Ctrl-Z and Enter, whose byte 26 ends the input): the population
// reads as 0 and so does the number of groups, which is refused.
TEST(KeyboardEndOfInput, ReadsZerosAndRefusesNoGroups) {
    LaunchOptions options;
    options.stdout_to_file = true;
    // Under wine the terminal's own Ctrl-Z would stop the emulator.
    options.suspend_character = !windows_programs();
    PtySession s(kPopsim, options);
    ASSERT_TRUE(shows_text(s, text(sim::texts::kFileNamePrompt)));
    s.type("\r");
    ASSERT_TRUE(shows_text(s, text(sim::texts::kPopulationPrompt)));
    ASSERT_TRUE(reads_a_line(s));
    s.type(windows_programs() ? "\x1a\r" : "\x04");
    auto status = s.wait_exit();
    ASSERT_TRUE(status) << s.dump();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 201);
    const std::string out = s.stdout_text();
    EXPECT_EQ(out.rfind(text(sim::texts::kGroupsOutOfRange) + "0", 0), 0u) << out;
    EXPECT_TRUE(same_termios(s.termios_before(), s.termios_now()));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A parameter file that is a named pipe: the program waits in its open until
// a writer comes, and in every read until the writer writes.
class PipeSource : public testing::Test {
  protected:
    void SetUp() override {
        if (windows_programs()) {
            GTEST_SKIP() << "a named pipe of this system and its job control are not Windows'";
        }
        session = std::make_unique<PtySession>(kPopsimFrame);
        path = session->directory() + "/pipe";
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        ASSERT_TRUE(shows_text(*session, text(kFileNamePrompt)));
        session->type("pipe\r");
    }
    void TearDown() override {
        if (writer >= 0) {
            ::close(writer);
        }
    }

    // Opens the pipe's write end once the program holds its read end.
    testing::AssertionResult open_writer() {
        if (session->wait_for([&] {
                writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return writer >= 0;
            })) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the program never opened the pipe";
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The rest of frame120.txt after its first line, and the end of the input.
    void send_the_rest_and_close() {
        const std::string all = fixture("frame120.txt");
        send(all.substr(all.find('\n') + 1));
        ::close(writer);
        writer = -1;
    }

    std::unique_ptr<PtySession> session;
    std::string path;
    int writer = -1;
};

// A value read shows, with the next prompt, while the program waits for the
// next one.
TEST_F(PipeSource, WhatWasReadShowsWhileTheNextValueIsAwaited) {
    ASSERT_TRUE(open_writer());
    send("120\n");
    ScreenWriter w = parameter_screen_start("pipe");
    w.line_break();
    w.write(text(kPopulationPrompt) + "120");
    w.line_break();
    w.line_break();
    w.write(text(kGroupsPrompt));
    ASSERT_TRUE(shows(*session, w.rows()));

    send_the_rest_and_close();
    ASSERT_TRUE(shows_text(*session, "  0.0500  0.2500  0.0313  0.0002  0.0000"));
    session->type("xp");  // the end of the echo's wait, and a pause
    EXPECT_TRUE(stops_at_the_users_request(*session));
}

// Ctrl-Z while the program waits in the open of the pipe gives the terminal
// back; coming back, the screen is drawn again. (Here no shell holds the
// program, so it is not stopped: it takes the terminal over again at once.)
TEST_F(PipeSource, AStopWhileWaitingForTheWriterRepaintsOnTheComeback) {
    const ScreenWriter w = parameter_screen_start("pipe");
    ASSERT_TRUE(shows(*session, w.rows()));
    const std::size_t typed_at = session->transcript().size();
    session->type("\x1a");
    ASSERT_TRUE(session->wait_for([&] {
        const std::size_t left = session->transcript().find("\x1b[?1049l", typed_at);
        return left != std::string::npos &&
               session->transcript().find("\x1b[?1049h", left) != std::string::npos;
    })) << "the terminal was not given back and taken over again";
    EXPECT_TRUE(shows(*session, w.rows()));

    ASSERT_TRUE(open_writer());
    send("120\n");
    send_the_rest_and_close();
    ASSERT_TRUE(shows_text(*session, "  0.0500  0.2500  0.0313  0.0002  0.0000"));
    session->type("xp");  // the end of the echo's wait, and a pause
    EXPECT_TRUE(stops_at_the_users_request(*session));
}

}  // namespace
}  // namespace e2e
