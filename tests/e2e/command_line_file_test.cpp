// SPDX-License-Identifier: MIT
// The programs started with a parameter file on the command line: the name
// stands at the prompt as if typed, and everything after it is the run of a
// typed name. The batch CSV of the same file holds the history the frames
// show.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/e2e/helpers.h"

namespace e2e {
namespace {

using namespace sim::texts;

std::unique_ptr<PtySession> start_with_argument(const std::string& program,
                                                const std::string& argument,
                                                const std::string& fixture_name) {
    LaunchOptions options;
    options.files.emplace_back(fixture_name, fixture(fixture_name));
    options.arguments = {argument};
    return std::make_unique<PtySession>(program, options);
}

Screen annotated_echo(const std::string& name) {
    return echoed_parameters(name, "120", "6", "  0.1000  0.0500  0.0500  0.1000  0.3000",
                             "  0.0000  0.4000  0.5000  0.3000  0.1000")
        .rows();
}

TEST(CommandLineFile, StandsAtThePromptAndTheRunGoesOnAsTyped) {
    auto s = start_with_argument(kPopsim, "annotated.txt", "annotated.txt");
    ReferenceRun ref(parse_parameters(fixture("annotated.txt")), Build::kSimulator);
    // The echo, and the wait for a key before the first frame.
    ASSERT_TRUE(shows(*s, annotated_echo("annotated.txt")));
    EXPECT_TRUE(s->stands_still(milliseconds(300)));
    s->type("xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

#if defined(POPSIM_SCENARIOS)
// A scenario whose parameters are in a file runs that file on the live
// screen: its name at the prompt, then the same screens and history.
TEST(CommandLineFile, AScenarioRunsItsParameterFile) {
    LaunchOptions options;
    options.files.emplace_back("annotated.txt", fixture("annotated.txt"));
    options.files.emplace_back("s.toml", "parameters = \"annotated.txt\"\n");
    options.arguments = {"--scenario", "s.toml"};
    PtySession s(kPopsim, options);
    ReferenceRun ref(parse_parameters(fixture("annotated.txt")), Build::kSimulator);
    ASSERT_TRUE(shows(s, annotated_echo("annotated.txt")));
    s.type("xp");
    ASSERT_TRUE(shows(s, ref.frame(0)));
    EXPECT_TRUE(stops_at_the_users_request(s));
}
#endif

TEST(CommandLineFile, FrameBuildTakesItToo) {
    auto s = start_with_argument(kPopsimFrame, "frame120.txt", "frame120.txt");
    ReferenceRun ref(parse_parameters(fixture("frame120.txt")), Build::kFrame);
    ASSERT_TRUE(shows_text(*s, text(kFileNamePrompt) + "frame120.txt"));
    ASSERT_TRUE(shows_text(*s, text(kBirthRatesPrompt)));
    s->type("xp");
    ASSERT_TRUE(shows(*s, ref.frame(0)));
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

// A name given on the command line that cannot be opened is refused before
// any screen, with the system's reason; only a typed name falls back to the
// keyboard.
TEST(CommandLineFile, AMissingFileIsRefusedBeforeAnyScreen) {
    for (const std::string& program : {kPopsim, kPopsimFrame}) {
        auto s = start_with_argument(program, "missing.txt", "annotated.txt");
        const auto status = s->wait_exit();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->code, 1);
        const std::string& shown = s->transcript();
        EXPECT_NE(shown.find(": cannot open 'missing.txt': "), std::string::npos) << shown;
        EXPECT_EQ(shown.find(text(kFileNamePrompt)), std::string::npos) << shown;
    }
}

// The rows of `popsim --batch` run in the fixtures' directory, by generation.
std::map<int, std::vector<long>> batch_rows(const std::string& arguments) {
    std::string command = "cd '" + std::string(POPSIM_E2E_FIXTURES) + "' &&";
    for (const std::string& word : launcher_words()) {
        command += " '" + word + "'";
    }
    command += " '" + kPopsim + "' --batch " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::map<int, std::vector<long>> rows;
    if (pipe == nullptr) {
        return rows;
    }
    std::string csv;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        csv.append(buffer, got);
    }
    ::pclose(pipe);
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<long> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(std::stol(cell));  // the sample factor stays 1 here
        }
        rows[static_cast<int>(fields.at(1))] = fields;
    }
    return rows;
}

// Where the run is paused, its heading shows the counts of the CSV's row of
// that generation: the largest group and the population.
TEST(CommandLineFile, BatchRowsAreWhatTheFramesShowForSeedZero) {
    const auto rows = batch_rows("annotated.txt -g 2000");
    ASSERT_EQ(rows.size(), 2001u);
    auto s = start_with_argument(kPopsim, "annotated.txt", "annotated.txt");
    ASSERT_TRUE(shows_text(*s, text(kBirthRatesPrompt)));
    s->pump(milliseconds(100));
    s->type("x");
    for (int pause = 0; pause < 2; ++pause) {
        s->pump(milliseconds(400));
        s->type("p");
        ASSERT_TRUE(s->wait_for([&] { return s->stands_still(milliseconds(150)); }));
        const auto t = shown_generation(*s);
        ASSERT_TRUE(t);
        ASSERT_EQ(rows.count(*t), 1u) << "generation " << *t;
        const std::vector<long>& row = rows.at(*t);
        ASSERT_EQ(row.at(3), 1) << "no thinning in these generations";
        long largest = 0;
        for (std::size_t a = 4; a < row.size(); ++a) {
            largest = std::max(largest, row[a]);
        }
        EXPECT_NE(
            s->row(1).find(frame_heading(*t, std::to_string(largest), std::to_string(row.at(2)))),
            std::string::npos)
            << s->dump();
        if (pause == 0) {
            s->type("r");
        }
    }
    EXPECT_TRUE(stops_at_the_users_request(*s));
}

#if defined(POPSIM_SCENARIOS)
// A scenario's forces act on the live screen too, as on replicate 0 of a
// batch run with seed 0: under a ceiling of 130 the paused frames show the
// batch's counts of the same scenario.
TEST(CommandLineFile, AScenariosForcesActOnTheLiveScreen) {
    // This replicate lasts 1342 generations; the pauses come long before.
    const auto rows = batch_rows("--scenario scenarios/ceiling.toml -g 200");
    ASSERT_EQ(rows.size(), 201u);
    LaunchOptions options;
    options.files.emplace_back("annotated.txt", fixture("annotated.txt"));
    options.files.emplace_back("s.toml",
                               "parameters = \"annotated.txt\"\n[density]\nceiling = 130\n");
    options.arguments = {"--scenario", "s.toml"};
    PtySession s(kPopsim, options);
    ASSERT_TRUE(shows(s, annotated_echo("annotated.txt")));
    s.pump(milliseconds(100));
    s.type("x");
    for (int pause = 0; pause < 2; ++pause) {
        s.pump(milliseconds(400));
        s.type("p");
        ASSERT_TRUE(s.wait_for([&] { return s.stands_still(milliseconds(150)); }));
        const auto t = shown_generation(s);
        ASSERT_TRUE(t);
        ASSERT_EQ(rows.count(*t), 1u) << "generation " << *t;
        const std::vector<long>& row = rows.at(*t);
        EXPECT_LE(row.at(2), 130);
        long largest = 0;
        for (std::size_t a = 4; a < row.size(); ++a) {
            largest = std::max(largest, row[a]);
        }
        EXPECT_NE(
            s.row(1).find(frame_heading(*t, std::to_string(largest), std::to_string(row.at(2)))),
            std::string::npos)
            << s.dump();
        if (pause == 0) {
            s.type("r");
        }
    }
    EXPECT_TRUE(stops_at_the_users_request(s));
}
#endif

// On a terminal, standard error shows how far a batch run has come, redrawn
// in place on one line, and erased before the summary takes its place.
TEST(CommandLineFile, BatchProgressOnATerminalIsErasedForTheSummary) {
    if (windows_programs()) {
        GTEST_SKIP() << "a Windows program draws into a console of its own";
    }
    LaunchOptions options;
    options.files.emplace_back("extinction.txt", fixture("extinction.txt"));
    options.arguments = {"--batch", "extinction.txt", "-r", "2000", "-g", "50"};
    options.stdout_to_file = true;
    PtySession s(kPopsim, options);
    const auto status = s.wait_exit(milliseconds(30000));
    ASSERT_TRUE(status && status->exited && status->code == 0) << s.dump();
    EXPECT_NE(s.transcript().find("\rpopsim: 1 of 2000 replicates, 0.050 %"), std::string::npos)
        << s.transcript().substr(0, 200);
    EXPECT_EQ(s.row(1).rfind("died out by generation 50: 2000 of 2000, 100.0 %", 0), 0u)
        << s.dump();
    for (const std::string& row : s.screen()) {
        EXPECT_EQ(row.find("replicates,"), std::string::npos) << s.dump();
    }
}

}  // namespace
}  // namespace e2e
