// SPDX-License-Identifier: MIT
#include "apps/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apps::AnalysisFormat;
using apps::Mode;
using apps::parse_command_line;

// One command line the parser takes, with what it should yield. Cases fill the fields by position,
// so a new field belongs at the end with a default, or the values of existing cases shift. The
// defaults are not the parser's own: a plain batch case has to spell out 1000 generations, seed 0
// and 1 replicate.
struct Accepted {
    // The arguments without the program's name; an empty list stands for a bare call, which gives
    // kRun and no file.
    std::vector<std::string> arguments;
    Mode mode;
    // Null expects no file at all. A lone "-" is expected back as "-", not turned into null.
    std::optional<std::string> file;
    std::int32_t generations = 0;
    // Spans the full unsigned 32 bits, hence the u suffix on the large values among the cases.
    std::uint32_t seed = 0;
    std::int32_t replicates = 0;
    AnalysisFormat format = AnalysisFormat::kTable;
    std::optional<std::string> plot = std::nullopt;
};

// Adds nothing to the gtest base; it gives the suite its name and parameter type, so that each
// case runs and is reported as a test of its own.
class AcceptedCommandLine : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, GivesTheModeFileAndNumbers) {
    const Accepted& c = GetParam();
    // The second argument says whether the program has the batch options; with false, "--batch"
    // itself would be an unknown option.
    const auto parsed = parse_command_line(c.arguments, true);
    // Has to be an ASSERT: the next line dereferences the result, which holds no command line
    // after a refusal. The parser's error is printed to show why the case failed.
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    const apps::CommandLine& got = *parsed.command_line;
    EXPECT_EQ(got.mode, c.mode);
    // Compares optionals, so a null expectation also fails when the parser reports a file nobody
    // gave.
    EXPECT_EQ(got.file, c.file);
    // Cases of the other modes leave the numbers at the struct's zeros, which say nothing about
    // what the parser puts there, so they are compared just for the two modes whose cases state
    // them.
    if (c.mode == Mode::kBatch || c.mode == Mode::kAnalyse) {
        EXPECT_EQ(got.generations, c.generations);
        EXPECT_EQ(got.seed, c.seed);
        EXPECT_EQ(got.replicates, c.replicates);
        EXPECT_EQ(got.format, c.format);
        EXPECT_EQ(got.plot, c.plot);
    }
}

// Some cases sit exactly on a limit. Seed 4293967296 with 1000000 replicates ends at 4293967296 +
// 999999 = 4294967295, the last 32-bit seed. With "--gen=10" and a later "-g 12" the long and
// short spellings count as one option, so 12 stands. In "-hV" the h is met first and gives help,
// in "-Vh" the V gives the version; likewise the surplus file "b" and the unknown "--frob" go
// unreported because "--help" decides the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    testing::Values(
        Accepted{{}, Mode::kRun, std::nullopt}, Accepted{{"params.txt"}, Mode::kRun, "params.txt"},
        // After "--" an argument that looks like an option is a file name.
        Accepted{{"--", "-g"}, Mode::kRun, "-g"}, Accepted{{"-"}, Mode::kRun, "-"},
        Accepted{{"--batch", "f"}, Mode::kBatch, "f", 1000, 0, 1},
        Accepted{{"--batch", "f", "-g", "10", "-s", "7", "-r", "3"}, Mode::kBatch, "f", 10, 7, 3},
        // Options after the file, values glued to short options.
        Accepted{{"-g10", "f", "-s7", "--batch", "-r3"}, Mode::kBatch, "f", 10, 7, 3},
        Accepted{{"--generations=10", "--seed", "7", "--replicates=3", "--batch", "-"},
                 Mode::kBatch,
                 "-",
                 10,
                 7,
                 3},
        // Unambiguous abbreviations; the last of a repeated option counts.
        Accepted{{"--gen=10", "--rep", "3", "--ba", "f", "-g", "12"}, Mode::kBatch, "f", 12, 0, 3},
        // Decimal only: leading zeros do not make it octal.
        Accepted{{"--batch", "f", "-g", "010"}, Mode::kBatch, "f", 10, 0, 1},
        Accepted{{"--analyse", "f"}, Mode::kAnalyse, "f", 100, 0, 200},
        Accepted{{"--analyze", "f", "--format", "tsv"},
                 Mode::kAnalyse,
                 "f",
                 100,
                 0,
                 200,
                 AnalysisFormat::kTsv},
        // The picture beside either mode, its name as given.
        Accepted{{"--batch", "f", "--plot", "out.svg"},
                 Mode::kBatch,
                 "f",
                 1000,
                 0,
                 1,
                 AnalysisFormat::kTable,
                 "out.svg"},
        Accepted{{"--plot=-g.svg", "--analyse", "f", "--format=tsv"},
                 Mode::kAnalyse,
                 "f",
                 100,
                 0,
                 200,
                 AnalysisFormat::kTsv,
                 "-g.svg"},
        // The limits themselves.
        Accepted{{"--batch", "f", "-g", "2147483647", "-s", "4294967295"},
                 Mode::kBatch,
                 "f",
                 2147483647,
                 4294967295u,
                 1},
        Accepted{{"--batch", "f", "-s", "4293967296", "-r", "1000000"},
                 Mode::kBatch,
                 "f",
                 1000,
                 4293967296u,
                 1000000},
        // Help and version end the parsing where they stand.
        Accepted{{"-hV"}, Mode::kHelp, std::nullopt},
        Accepted{{"-Vh"}, Mode::kVersion, std::nullopt},
        Accepted{{"a", "b", "--help", "--frob"}, Mode::kHelp, std::nullopt},
        Accepted{{"--vers"}, Mode::kVersion, std::nullopt}));

// One command line the parser must turn down, with the words its error has to contain.
struct Refused {
    std::vector<std::string> arguments;
    // Looked for anywhere in the error, so a case may quote just the telling part, such as
    // "exclude each other".
    std::string message;
    // False parses as a program without the batch options, where "--risk" is reported as unknown
    // instead of being checked further.
    bool batch_runs = true;
};

class RefusedCommandLine : public testing::TestWithParam<Refused> {};

// Checks the refusal itself and then the wording, so rewording a message in the parser means
// changing the cases that quote it.
TEST_P(RefusedCommandLine, NamesWhatIsWrong) {
    const Refused& c = GetParam();
    const auto parsed = parse_command_line(c.arguments, c.batch_runs);
    ASSERT_FALSE(parsed.command_line);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    // A line feed at the very end fails as well, so the message must come without a line end of
    // its own.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line";
}

// Two limits hold for replicates. Replicate k takes seed + k, counted from 0: seed 4294967290 with
// replicates 5 and 6 would need 4294967296, one past the last seed. The replicate number has its
// own limit: 2147483647 with two replicates would reach 2147483648, which still fits a seed but is
// refused. Of the oversized seeds, 4294967296 would wrap to 0 in 32 bits and 18446744073709551617
// to 1 in 64. An option that needs a value takes the next argument even if it starts with a dash,
// so "--groups -3" complains about the value '-3'.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(
        Refused{{"--frob"}, "unknown option '--frob'"}, Refused{{"-x"}, "unknown option '-x'"},
        Refused{{"-xh"}, "unknown option '-x'"},  // noticed before the help is reached
        Refused{{"--batch", "f", "-g", "0"}, "invalid value '0' for '-g'"},
        Refused{{"--batch", "f", "-g", "0x10"}, "invalid value '0x10' for '-g'"},
        Refused{{"--batch", "f", "-g", "-5"}, "invalid value '-5' for '-g'"},
        Refused{{"--batch", "f", "-g", "+5"}, "invalid value '+5' for '-g'"},
        Refused{{"--batch", "f", "-g", "1e3"}, "invalid value '1e3' for '-g'"},
        Refused{{"--batch", "f", "--generations=2147483648"},
                "invalid value '2147483648' for '--generations'"},
        // No wrap-around, however many digits.
        Refused{{"--batch", "f", "-s", "4294967296"}, "invalid value '4294967296' for '-s'"},
        Refused{{"--batch", "f", "-s", "18446744073709551617"}, "invalid value"},
        Refused{{"--batch", "f", "-r", "0"}, "invalid value '0' for '-r'"},
        Refused{{"--batch", "f", "-r", "1000001"}, "invalid value '1000001' for '-r'"},
        Refused{{"--batch", "f", "--seed="}, "invalid value '' for '--seed'"},
        Refused{{"--batch", "f", "-g"}, "option '-g' needs a value"},
        Refused{{"--batch", "f", "--seed"}, "option '--seed' needs a value"},
        Refused{{"--help=yes"}, "option '--help' takes no value"},
        Refused{{"-g", "5", "f"}, "option '-g' needs '--batch', '--analyse' or '--risk'"},
        Refused{{"--risk", "f", "--format=tsv"}, "option '--format' needs '--analyse'"},
        Refused{{"--batch", "f", "--threshold=3"},
                "option '--threshold' needs '--risk' or '--analyse'"},
        Refused{{"--batch", "f", "--groups=1-2"},
                "option '--groups' needs '--risk' or '--analyse'"},
        Refused{{"--analyse", "f", "-v"}, "option '-v' needs '--batch' or '--risk'"},
        Refused{{"--risk", "f", "--threshold=-1"}, "invalid value '-1' for '--threshold'"},
        Refused{{"--risk", "f", "--threshold=2.5"}, "invalid value '2.5' for '--threshold'"},
        Refused{{"--risk", "f", "--groups=0-2"},
                "invalid value '0-2' for '--groups': age groups A-B with 1 <= A <= B <= 50"},
        Refused{{"--risk", "f", "--groups=3-2"}, "invalid value '3-2' for '--groups'"},
        Refused{{"--risk", "f", "--groups=2-51"}, "invalid value '2-51' for '--groups'"},
        Refused{{"--risk", "f", "--groups=2-"}, "invalid value '2-' for '--groups'"},
        Refused{{"--risk", "f", "--groups", "-3"}, "invalid value '-3' for '--groups'"},
        Refused{{"--risk", "--batch", "f"}, "options '--risk' and '--batch' exclude each other"},
        Refused{{"--risk"}, "'--risk' needs a parameter file"},
        Refused{{"--risk", "f"}, "unknown option '--risk'", false},
        Refused{{"--batch", "f", "--format=tsv"}, "option '--format' needs '--analyse'"},
        Refused{{"--analyse", "f", "--format=csv"}, "invalid value 'csv' for '--format'"},
        Refused{{"--batch", "--analyse", "f"}, "exclude each other"},
        Refused{{"--plot", "out.svg", "f"},
                "option '--plot' needs '--batch', '--analyse' or '--risk'"},
        Refused{{"--batch", "f", "--plot="}, "option '--plot' needs a file name"},
        Refused{{"--batch", "f", "--plot"}, "option '--plot' needs a value"},
        Refused{{"--summarise", "-r", "5", "a.csv"},
                "option '-r' does not go with '--summarise', which runs no replicate"},
        Refused{{"--summarise", "--first-replicate=3"},
                "option '--first-replicate' needs '--batch'"},
        Refused{{"--summarise", "--plot=p.svg"},
                "option '--plot' needs '--batch', '--analyse' or '--risk'"},
        Refused{{"--batch", "--scenario", "s.toml", "f"},
                "a scenario names its own parameters: give '--scenario' or the file 'f', not "
                "both"},
        Refused{{"--scenario="}, "option '--scenario' needs a file name"},
        Refused{{"--summarise", "--scenario", "s.toml", "a.csv"},
                "option '--scenario' does not go with '--summarise', which runs no replicate"},
        Refused{{"--lang=de"}, "invalid value 'de' for '--lang': hu or en"},
        Refused{{"--lang"}, "option '--lang' needs a value"},
        Refused{{"--batch"}, "'--batch' needs a parameter file"},
        Refused{{"a", "b"}, "unexpected argument 'b'"},
        Refused{{"--analyse", "a", "b"}, "unexpected argument 'b'"},
        // The last replicate's seed must exist too.
        Refused{{"--batch", "f", "-s", "4294967295", "-r", "2"}, "passes the last seed"},
        Refused{{"--batch", "f", "-s", "4294967290", "--first-replicate=5", "-r", "2"},
                "seed 4294967290 with 2 replicates from replicate 5 passes the last seed"},
        Refused{{"--batch", "f", "--first-replicate", "2147483647", "-r", "2"},
                "2 replicates from replicate 2147483647 pass the last replicate 2147483647"},
        Refused{{"--batch", "f", "--first-replicate=-1"}, "invalid value '-1'"},
        Refused{{"--batch", "f", "-j", "0"},
                "invalid value '0' for '-j': a decimal whole number 1..1024"},
        Refused{{"--analyse", "f", "--jobs=1025"}, "invalid value '1025' for '--jobs'"},
        Refused{{"--analyse", "f", "--no-header"}, "option '--no-header' needs '--batch'"},
        Refused{{"--analyse", "f", "--first-replicate=3"},
                "option '--first-replicate' needs '--batch'"},
        Refused{{"--batch", "f", "--no-header=yes"}, "option '--no-header' takes no value"},
        Refused{{"-j", "2", "f"}, "option '-j' needs '--batch', '--analyse' or '--risk'"},
        // A program without the model has none of the batch options.
        Refused{{"--batch", "f"}, "unknown option '--batch'", false},
        Refused{{"--an", "f"}, "unknown option '--an'", false},
        Refused{{"-g", "5"}, "unknown option '-g'", false},
        Refused{{"--plot", "x.svg"}, "unknown option '--plot'", false}));

// A command line whose threshold, group range and verbosity matter. There are no defaults here, so
// every case states all fields, including the generations and replicates that each mode falls back
// on: 100 and 1000 for a risk run, 100 and 200 for an analysis, 1000 and 1 for a batch.
struct RiskOptions {
    std::vector<std::string> arguments;
    Mode mode;
    // A double, though the option takes whole numbers only: "2.5" is among the refused cases.
    double threshold;
    // A range "2-5" gives 2 and 5, a single "3" gives 3 and 3. The default last group 0 cannot be
    // confused with a typed one, since typed groups start at 1.
    int first_group, last_group;
    bool verbose;
    std::int32_t generations, replicates;
};

class RiskCommandLine : public testing::TestWithParam<RiskOptions> {};

TEST_P(RiskCommandLine, GivesTheThresholdGroupsAndVerbosity) {
    const RiskOptions& c = GetParam();
    const auto parsed = parse_command_line(c.arguments, true);
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    const apps::CommandLine& got = *parsed.command_line;
    EXPECT_EQ(got.mode, c.mode);
    // Exact equality is sound here: the largest threshold among the cases, 1e15, lies below 2^53,
    // so a double holds it without rounding.
    EXPECT_EQ(got.threshold, c.threshold);
    EXPECT_EQ(got.first_group, c.first_group);
    EXPECT_EQ(got.last_group, c.last_group);
    EXPECT_EQ(got.verbose, c.verbose);
    EXPECT_EQ(got.generations, c.generations);
    EXPECT_EQ(got.replicates, c.replicates);
}

// The abbreviations are long enough to be told apart: "--r" would fit both "--risk" and
// "--replicates", and "--g" both "--groups" and "--generations". The batch case shows that
// "--verbose" is not tied to a risk run.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskCommandLine,
    testing::Values(
        // Extinction of all groups by default: last group 0 stands for K.
        RiskOptions{{"--risk", "f"}, Mode::kRisk, 0, 1, 0, false, 100, 1000},
        RiskOptions{
            {"--risk", "f", "--threshold", "20", "--groups=2-5", "-v", "-g", "7", "-r", "9"},
            Mode::kRisk,
            20,
            2,
            5,
            true,
            7,
            9},
        RiskOptions{{"--ri", "f", "--thr=1000000000000000", "--gr", "3"},
                    Mode::kRisk,
                    1e15,
                    3,
                    3,
                    false,
                    100,
                    1000},
        RiskOptions{{"--analyse", "f", "--groups=1-50", "--threshold=0"},
                    Mode::kAnalyse,
                    0,
                    1,
                    50,
                    false,
                    100,
                    200},
        RiskOptions{{"--batch", "f", "--verbose"}, Mode::kBatch, 0, 1, 0, true, 1000, 1}));

// How the replicates are spread and numbered, apart from what they compute.
struct Running {
    std::vector<std::string> arguments;
    // Typed values run from 1 to 1024, so 0 appears only when the option is left out.
    std::int32_t jobs;
    std::int32_t first_replicate;
    // The reverse of the option: true unless "--no-header" is given.
    bool csv_header;
};

class HowReplicatesRun : public testing::TestWithParam<Running> {};

TEST_P(HowReplicatesRun, GivesTheThreadsTheFirstReplicateAndTheHeader) {
    const Running& c = GetParam();
    const auto parsed = parse_command_line(c.arguments, true);
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    EXPECT_EQ(parsed.command_line->jobs, c.jobs);
    EXPECT_EQ(parsed.command_line->first_replicate, c.first_replicate);
    EXPECT_EQ(parsed.command_line->csv_header, c.csv_header);
}

// The accepted side of the limits among the refused cases. Replicates 2147483646 and 2147483647
// are the last two numbers there are, and seed 4294967290 with replicates 4 and 5 ends at
// 4294967295; starting one replicate later is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, HowReplicatesRun,
    testing::Values(
        // 0: as many threads as cores.
        Running{{"--batch", "f"}, 0, 0, true}, Running{{"--analyse", "f", "-j8"}, 8, 0, true},
        Running{{"--batch", "f", "--jobs", "1024", "--no-header"}, 1024, 0, false},
        Running{{"--batch", "f", "--first-replicate=12", "-j", "1", "-r", "3"}, 1, 12, true},
        // The last replicate number and seed themselves.
        Running{{"--batch", "f", "--first=2147483646", "-r", "2", "--no-h"}, 0, 2147483646, false},
        Running{
            {"--batch", "f", "-s", "4294967290", "--first-replicate=4", "-r", "2"}, 0, 4, true}));
// A command line and an environment value together with the language they should lead to.
struct LanguageCase {
    std::vector<std::string> arguments;
    const char* environment;  // POPSIM_LANG, null when unset
    apps::ScreenLanguage expected;
};

class ScreenLanguageChoice : public testing::TestWithParam<LanguageCase> {};

TEST_P(ScreenLanguageChoice, OptionThenEnvironmentThenHungarian) {
    // Parsed as a program without the batch options, which shows that "--lang" does not depend on
    // them.
    const auto parsed = parse_command_line(GetParam().arguments, false);
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    // The environment's value is handed in as an argument, so the test neither reads nor alters
    // the environment of its own process.
    EXPECT_EQ(apps::screen_language(*parsed.command_line, GetParam().environment),
              GetParam().expected);
}

using apps::ScreenLanguage;
// An environment value that names no language falls back to Hungarian without an error, whereas
// "--lang=de" on the command line is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenLanguageChoice,
    testing::Values(LanguageCase{{}, nullptr, ScreenLanguage::kHungarian},
                    LanguageCase{{"--lang=en"}, nullptr, ScreenLanguage::kEnglish},
                    LanguageCase{{"--lang", "en", "f"}, nullptr, ScreenLanguage::kEnglish},
                    LanguageCase{{}, "en", ScreenLanguage::kEnglish},
                    // The option wins over the environment.
                    LanguageCase{{"--lang=hu"}, "en", ScreenLanguage::kHungarian},
                    // A locale's name is no language of the screens.
                    LanguageCase{{}, "en_US.UTF-8", ScreenLanguage::kHungarian},
                    LanguageCase{{}, "", ScreenLanguage::kHungarian}));

// The flag given to the usage text matches the one given to the parser, so help must not offer
// options the parser would call unknown.
TEST(Usage, NamesTheProgramAndOnlyTheOptionsItHas) {
    const std::string simulator = apps::usage_text("popsim", true);
    const std::string frame = apps::usage_text("popsim-frame", false);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the line
    // feed in it also pins the end of the first line.
    EXPECT_EQ(simulator.rfind("Usage: popsim [FILE]\n", 0), 0u);
    EXPECT_EQ(frame.rfind("Usage: popsim-frame [FILE]\n", 0), 0u);
    for (const char* option :
         {"--batch", "--analyse", "--risk", "--generations", "--seed", "--replicates", "--format",
          "--threshold", "--groups", "--verbose", "--jobs", "--first-replicate", "--no-header",
          "--plot", "--lang", "--help", "--version"}) {
        EXPECT_NE(simulator.find(option), std::string::npos) << option;
    }
    // Just a sample of the batch options, so an option added to the batch programs alone is not
    // checked here until it is listed.
    for (const char* option :
         {"--batch", "--analyse", "--risk", "--generations", "--seed", "--plot"}) {
        EXPECT_EQ(frame.find(option), std::string::npos) << option;
    }
    EXPECT_NE(frame.find("--help"), std::string::npos);
}

// A scenario stands in place of the parameter file, on the live screen too.
TEST(CommandLine, ScenarioInPlaceOfTheFile) {
    // The vectors are spelled out because a bare brace list gives std::pair nothing to deduce its
    // type from.
    for (const auto& [arguments, mode] :
         {std::pair{std::vector<std::string>{"--batch", "--scenario", "s.toml", "-g", "3"},
                    Mode::kBatch},
          std::pair{std::vector<std::string>{"--scen=s.toml", "--analyse"}, Mode::kAnalyse},
          std::pair{std::vector<std::string>{"--scenario", "s.toml"}, Mode::kRun}}) {
        const auto parsed = parse_command_line(arguments, true);
        // A failure here leaves the whole test, so the remaining command lines are not tried.
        ASSERT_TRUE(parsed.command_line) << parsed.error;
        EXPECT_EQ(parsed.command_line->mode, mode);
        EXPECT_EQ(parsed.command_line->scenario, "s.toml");
        // Batch and analysis otherwise insist on a parameter file; the scenario satisfies that
        // demand while the file itself stays empty.
        EXPECT_FALSE(parsed.command_line->file);
    }
    // Compares the whole message, unlike the refused cases, which look for a part of it.
    EXPECT_EQ(parse_command_line({"--scenario", "s.toml"}, false).error,
              "unknown option '--scenario'");
}

}  // namespace
