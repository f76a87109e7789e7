#include "apps/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apps::AnalysisFormat;
using apps::Mode;
using apps::parse_command_line;

struct Accepted {
    std::vector<std::string> arguments;
    Mode mode;
    std::optional<std::string> file;
    std::int32_t generations = 0;
    std::uint32_t seed = 0;
    std::int32_t replicates = 0;
    AnalysisFormat format = AnalysisFormat::kTable;
    std::optional<std::string> plot = std::nullopt;
};

class AcceptedCommandLine : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, GivesTheModeFileAndNumbers) {
    const Accepted& c = GetParam();
    const auto parsed = parse_command_line(c.arguments, true);
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    const apps::CommandLine& got = *parsed.command_line;
    EXPECT_EQ(got.mode, c.mode);
    EXPECT_EQ(got.file, c.file);
    if (c.mode == Mode::kBatch || c.mode == Mode::kAnalyse) {
        EXPECT_EQ(got.generations, c.generations);
        EXPECT_EQ(got.seed, c.seed);
        EXPECT_EQ(got.replicates, c.replicates);
        EXPECT_EQ(got.format, c.format);
        EXPECT_EQ(got.plot, c.plot);
    }
}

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

struct Refused {
    std::vector<std::string> arguments;
    std::string message;
    bool batch_runs = true;
};

class RefusedCommandLine : public testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, NamesWhatIsWrong) {
    const Refused& c = GetParam();
    const auto parsed = parse_command_line(c.arguments, c.batch_runs);
    ASSERT_FALSE(parsed.command_line);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line";
}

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
        Refused{{"-g", "5", "f"}, "option '-g' needs '--batch' or '--analyse'"},
        Refused{{"--batch", "f", "--format=tsv"}, "option '--format' needs '--analyse'"},
        Refused{{"--analyse", "f", "--format=csv"}, "invalid value 'csv' for '--format'"},
        Refused{{"--batch", "--analyse", "f"}, "exclude each other"},
        Refused{{"--plot", "out.svg", "f"}, "option '--plot' needs '--batch' or '--analyse'"},
        Refused{{"--batch", "f", "--plot="}, "option '--plot' needs a file name"},
        Refused{{"--batch", "f", "--plot"}, "option '--plot' needs a value"},
        Refused{{"--batch", "--scenario", "s.toml", "f"},
                "a scenario names its own parameters: give '--scenario' or the file 'f', not "
                "both"},
        Refused{{"--scenario="}, "option '--scenario' needs a file name"},
        Refused{{"--lang=de"}, "invalid value 'de' for '--lang': hu or en"},
        Refused{{"--lang"}, "option '--lang' needs a value"},
        Refused{{"--batch"}, "'--batch' needs a parameter file"},
        Refused{{"a", "b"}, "unexpected argument 'b'"},
        Refused{{"--analyse", "a", "b"}, "unexpected argument 'b'"},
        // The last replicate's seed must exist too.
        Refused{{"--batch", "f", "-s", "4294967295", "-r", "2"}, "passes the last seed"},
        // A program without the model has none of the batch options.
        Refused{{"--batch", "f"}, "unknown option '--batch'", false},
        Refused{{"--an", "f"}, "unknown option '--an'", false},
        Refused{{"-g", "5"}, "unknown option '-g'", false},
        Refused{{"--plot", "x.svg"}, "unknown option '--plot'", false}));

struct LanguageCase {
    std::vector<std::string> arguments;
    const char* environment;  // POPSIM_LANG, null when unset
    apps::ScreenLanguage expected;
};

class ScreenLanguageChoice : public testing::TestWithParam<LanguageCase> {};

TEST_P(ScreenLanguageChoice, OptionThenEnvironmentThenHungarian) {
    const auto parsed = parse_command_line(GetParam().arguments, false);
    ASSERT_TRUE(parsed.command_line) << parsed.error;
    EXPECT_EQ(apps::screen_language(*parsed.command_line, GetParam().environment),
              GetParam().expected);
}

using apps::ScreenLanguage;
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

TEST(Usage, NamesTheProgramAndOnlyTheOptionsItHas) {
    const std::string simulator = apps::usage_text("popsim", true);
    const std::string frame = apps::usage_text("popsim-frame", false);
    EXPECT_EQ(simulator.rfind("Usage: popsim [FILE]\n", 0), 0u);
    EXPECT_EQ(frame.rfind("Usage: popsim-frame [FILE]\n", 0), 0u);
    for (const char* option : {"--batch", "--analyse", "--generations", "--seed", "--replicates",
                               "--format", "--plot", "--lang", "--help", "--version"}) {
        EXPECT_NE(simulator.find(option), std::string::npos) << option;
    }
    for (const char* option : {"--batch", "--analyse", "--generations", "--seed", "--plot"}) {
        EXPECT_EQ(frame.find(option), std::string::npos) << option;
    }
    EXPECT_NE(frame.find("--help"), std::string::npos);
}

// A scenario stands in place of the parameter file, on the live screen too.
TEST(CommandLine, ScenarioInPlaceOfTheFile) {
    for (const auto& [arguments, mode] :
         {std::pair{std::vector<std::string>{"--batch", "--scenario", "s.toml", "-g", "3"},
                    Mode::kBatch},
          std::pair{std::vector<std::string>{"--scen=s.toml", "--analyse"}, Mode::kAnalyse},
          std::pair{std::vector<std::string>{"--scenario", "s.toml"}, Mode::kRun}}) {
        const auto parsed = parse_command_line(arguments, true);
        ASSERT_TRUE(parsed.command_line) << parsed.error;
        EXPECT_EQ(parsed.command_line->mode, mode);
        EXPECT_EQ(parsed.command_line->scenario, "s.toml");
        EXPECT_FALSE(parsed.command_line->file);
    }
    EXPECT_EQ(parse_command_line({"--scenario", "s.toml"}, false).error,
              "unknown option '--scenario'");
}

}  // namespace
