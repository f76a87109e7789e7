// SPDX-License-Identifier: MIT
// The scenario reader: what it takes, and for what it refuses a file the
// line and the key it says.
#include "apps/headless/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/value_reader.h"

namespace {

// Short TOML texts go into read_scenario_text, and the tests compare what comes back: either a
// scenario, or a problem with a line and a message. Faults that a text shows by itself are
// expected from that first call. Faults that depend on the rates or the number of groups are
// expected later, from check_environment and check_group_changes, which take the scenario already
// read. Most of the cases sit in tables, one test body to a table, and a line of 0 in them means
// that no line is to blame or that no problem is expected. The tests share no changing state, so
// they can run in any order.
constexpr const char* kRates =
    "death_rates = [0.1, 0.05, 0.05, 0.1, 0.3]\n"
    "birth_rates = [0, 0.4, 0.5, 0.3, 0.1]\n";

struct Refused {
    const char* name;
    // A std::string, because some cases join kRates to literals when the table is built.
    std::string text;
    // Counted from 1 in the whole text that is read. It is 0 where the fault is something absent
    // from the file as a whole, as in NoParameters.
    int line;
    // Compared in full, so a change to the reader's wording, or to the order in which it lists the
    // known keys, must be made here too.
    std::string message;
};

// Adds nothing to the base. The separate type is what ties the table of cases to its own test
// body, since googletest matches them by the fixture's name.
class RefusedScenario : public testing::TestWithParam<Refused> {};

TEST_P(RefusedScenario, NamesTheLineAndTheKey) {
    const Refused& c = GetParam();
    // The folder is empty because these cases are about the text alone; how a folder is joined to
    // a file name is tested further down.
    const apps::ScenarioReading reading = apps::read_scenario_text(c.text, "");
    // An ASSERT, so that a text taken by mistake ends the test here, before a problem that was
    // never reported is compared.
    ASSERT_FALSE(reading.scenario);
    EXPECT_EQ(reading.problem.line, c.line);
    EXPECT_EQ(reading.problem.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScenario,
    testing::Values(
        Refused{"UnknownKeyAtTheTop", "parameters = \"a.txt\"\n\nseed = 4\n", 3,
                "unknown key 'seed' (parameters, population, environment, density, harvest, "
                "supplement, catastrophe)"},
        Refused{"UnknownKeyInThePopulation",
                std::string("[population]\ninitial = 5\n") + kRates + "groups = 6\n", 5,
                "unknown key 'population.groups' (initial, death_rates, birth_rates)"},
        Refused{"InitialAboveTheTable", std::string("[population]\ninitial = 50001\n") + kRates, 2,
                "'population.initial' must be a whole number 0..50000"},
        Refused{"InitialNegative", std::string("[population]\ninitial = -1\n") + kRates, 2,
                "'population.initial' must be a whole number 0..50000"},
        Refused{"InitialNotWhole", std::string("[population]\ninitial = 1.5\n") + kRates, 2,
                "'population.initial' must be a whole number 0..50000"},
        Refused{"DeathRateAboveOne",
                "[population]\ninitial = 5\ndeath_rates = [0.1,\n  1.5]\nbirth_rates = [0, 0]\n", 4,
                "'population.death_rates': the rate of group 2 lies outside [0, 1]"},
        Refused{"BirthRateNegative",
                "[population]\ninitial = 5\ndeath_rates = [0.1]\nbirth_rates = [-0.5]\n", 4,
                "'population.birth_rates': the rate of group 1 lies outside 0 and above (a "
                "finite number)"},
        Refused{"BirthRateNotANumber",
                "[population]\ninitial = 5\ndeath_rates = [0.1]\nbirth_rates = [nan]\n", 4,
                "'population.birth_rates': the rate of group 1 lies outside 0 and above (a "
                "finite number)"},
        Refused{"BirthRateInfinite",
                "[population]\ninitial = 5\ndeath_rates = [0.1]\nbirth_rates = [inf]\n", 4,
                "'population.birth_rates': the rate of group 1 lies outside 0 and above (a "
                "finite number)"},
        Refused{"RateAsText",
                "[population]\ninitial = 5\ndeath_rates = [\"0.1\"]\nbirth_rates = [0]\n", 3,
                "'population.death_rates': the rate of group 1 is not a number"},
        Refused{"RatesOfUnequalLength",
                "[population]\ninitial = 5\ndeath_rates = [0.1, 0.2]\nbirth_rates = [0]\n", 4,
                "'population.birth_rates' holds 1 rates and 'death_rates' 2: one of each for "
                "every group but the last"},
        Refused{"RatesMissing", "[population]\ninitial = 5\ndeath_rates = [0.1]\n", 1,
                "[population] needs 'birth_rates'"},
        Refused{"PopulationNotATable", "population = 5\n", 1,
                "'population' must be a table: [population]"},
        Refused{"ParametersNotText", "parameters = 5\n", 1,
                "'parameters' must name a parameter file"},
        Refused{"BothKindsOfParameters",
                std::string("parameters = \"a.txt\"\n[population]\ninitial = 5\n") + kRates, 2,
                "'parameters' and [population] exclude each other: give one"},
        Refused{"NoParameters", "# nothing here\n", 0,
                "no parameters: name a file with 'parameters' or write a [population] table"},
        Refused{"UnknownKeyOfTheEnvironment", "parameters = \"a.txt\"\n[environment]\nsd = 0.1\n",
                3,
                "unknown key 'environment.sd' (death_sd, birth_sd, death_distribution, "
                "birth_distribution, correlation)"},
        Refused{"CorrelationAboveOne",
                "parameters = \"a.txt\"\n[environment]\ndeath_sd = 0.01\ncorrelation = 1.5\n", 4,
                "'environment.correlation' must lie in [-1, 1]"},
        Refused{"CorrelationBelowMinusOne",
                "parameters = \"a.txt\"\n[environment]\ncorrelation = -2\n", 3,
                "'environment.correlation' must lie in [-1, 1]"},
        Refused{"CorrelationAsText",
                "parameters = \"a.txt\"\n[environment]\ncorrelation = \"high\"\n", 3,
                "'environment.correlation' must lie in [-1, 1]"},
        Refused{"NegativeDeviation",
                "parameters = \"a.txt\"\n[environment]\nbirth_sd = [0.1, -0.1]\n", 3,
                "'environment.birth_sd': a deviation must be a finite number 0 or above"},
        Refused{"DeathsNotBeta",
                "parameters = \"a.txt\"\n[environment]\ndeath_distribution = \"normal\"\n", 3,
                "'environment.death_distribution' must be \"beta\", which keeps a death rate in "
                "[0, 1]"},
        Refused{"BirthsNeitherLognormalNorGamma",
                "parameters = \"a.txt\"\n[environment]\nbirth_distribution = \"beta\"\n", 3,
                "'environment.birth_distribution' must be \"lognormal\" or \"gamma\""},
        // A letter beyond ASCII right after a bare key: refused, as any
        // other character that cannot follow a key.
        Refused{"AccentedLetterAfterABareKey", "population\xc3\xa9 = 1\n", 1,
                "Error while parsing key-value pair: expected '=', saw '\xc3\xa9'"},
        Refused{"NotToml", "parameters = \"a.txt\"\nx = \n", 2,
                "Error while parsing key-value pair: expected value, saw '\\n'"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(Scenario, FiftyRatesAreMoreThanFiftyGroupsHave) {
    std::string rates = "[0";
    // Starts at 1 because the opening text already holds the first rate: 1 + 49 = 50, one above
    // the limit of 49.
    for (int i = 1; i < 50; ++i) {
        rates += ", 0";
    }
    rates += "]";
    const apps::ScenarioReading reading = apps::read_scenario_text(
        "[population]\ninitial = 5\ndeath_rates = " + rates + "\nbirth_rates = " + rates + "\n",
        "");
    ASSERT_FALSE(reading.scenario);
    EXPECT_EQ(reading.problem.line, 3);
    EXPECT_EQ(reading.problem.message,
              "'population.death_rates' holds 50 rates: at most 49, one for each group but the "
              "last");
}

// Three ways to name the file: relative to a folder, relative with no folder, and absolute. The
// folder goes in front of a relative path only.
TEST(Scenario, ParameterFileIsFoundFromTheScenariosFolder) {
    const auto relative = apps::read_scenario_text("parameters = \"sub/a.txt\"\n", "runs");
    ASSERT_TRUE(relative.scenario);
    // Built with std::filesystem::path, as the separator it puts between folder and file differs
    // between platforms.
    EXPECT_EQ(*relative.scenario->parameter_file,
              (std::filesystem::path("runs") / "sub/a.txt").string());
    // Naming a file leaves the inline parameters unset; the two are alternatives, and a caller can
    // tell by this which one it was given.
    EXPECT_FALSE(relative.scenario->parameters);

    const auto here = apps::read_scenario_text("parameters = \"a.txt\"\n", "");
    ASSERT_TRUE(here.scenario);
    EXPECT_EQ(*here.scenario->parameter_file, "a.txt");

    // Makes a path that is absolute on the platform at hand. The file need not exist, since
    // std::filesystem::absolute only works on the name.
    const std::string absolute = std::filesystem::absolute("a.txt").string();
    // Single quotes make a TOML literal string, in which the backslashes of a Windows path are not
    // taken as escapes.
    const auto kept = apps::read_scenario_text("parameters = '" + absolute + "'\n", "runs");
    ASSERT_TRUE(kept.scenario);
    EXPECT_EQ(*kept.scenario->parameter_file, absolute);
}

// Written out, a rate is the double a parameter file with the same digits
// gives, whatever the TOML reader's own conversion would be.
TEST(Scenario, WrittenOutRatesAreReadAsAParameterFileReadsThem) {
    // 50000 is the largest initial number taken; the table above refuses 50001. The rates mix
    // whole numbers, decimals and exponents, because TOML tells integers from floats and both must
    // be accepted as rates.
    const auto reading = apps::read_scenario_text(
        "[population]\ninitial = 50000\n"
        "death_rates = [0.1, 5e-2, 1, 0.333333333333333, 0]\n"
        "birth_rates = [0, 2, 0.45, 1e-300, 12.5]\n",
        "");
    ASSERT_TRUE(reading.scenario);
    ASSERT_TRUE(reading.scenario->parameters);
    const apps::InlineParameters& p = *reading.scenario->parameters;
    EXPECT_EQ(p.initial, 50000);
    // The same digits as in the text above, in the same order. The two must be changed together,
    // or the comparison below loses its meaning.
    const char* deaths[] = {"0.1", "5e-2", "1", "0.333333333333333", "0"};
    const char* births[] = {"0", "2", "0.45", "1e-300", "12.5"};
    // The sizes are asserted first, because the loop indexes both vectors up to 4.
    ASSERT_EQ(p.death_rates.size(), 5u);
    ASSERT_EQ(p.birth_rates.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Exact equality is meant, not closeness: a difference in the last bit would make an
        // inline scenario run on other numbers than the parameter file with the same digits.
        EXPECT_EQ(p.death_rates[i], sim::real_from_text(deaths[i])) << deaths[i];
        EXPECT_EQ(p.birth_rates[i], sim::real_from_text(births[i])) << births[i];
    }
}

// The arrays hold a rate for every group but the last, so a single group has none. An empty array
// counts as given, unlike a key left out, which RatesMissing shows is refused.
TEST(Scenario, OneGroupHasNoRates) {
    const auto reading = apps::read_scenario_text(
        "[population]\ninitial = 7\ndeath_rates = []\nbirth_rates = []\n", "");
    ASSERT_TRUE(reading.scenario);
    EXPECT_TRUE(reading.scenario->parameters->death_rates.empty());
}

// Checked against the rates once they are read: a beta distribution of mean
// d has a variance below d(1 - d), so sd = 0.29 fits d = 0.1 (0.0841 < 0.09)
// and sd = 0.31 does not (0.0961); a deviation per group must match the groups.
struct EnvironmentCase {
    const char* name;
    std::string table;
    int line;  // 0: the variation can be given
    // Left empty, and not compared, where line is 0.
    std::string message;
};

class EnvironmentAgainstRates : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentAgainstRates, IsRefusedOnlyWhereTheDistributionCannotGiveIt) {
    const EnvironmentCase& c = GetParam();
    // The reading must succeed even for the cases refused later: the text only names a parameter
    // file, so the reader has no rates to hold the deviations against.
    const auto reading =
        apps::read_scenario_text("parameters = \"a.txt\"\n[environment]\n" + c.table, "");
    ASSERT_TRUE(reading.scenario) << reading.problem.message;
    ASSERT_TRUE(reading.scenario->environment);
    // Groups 1..3 rated; index 0 unused, the last group has no rates.
    const double deaths[] = {0, 0.5, 0.1, 0, 1};
    // Group 1 has a birth rate of 0 and group 3 a death rate of 0, so either kind of rate has one
    // rated group that cannot vary.
    const double births[] = {0, 0, 1.5, 2, 0};
    // The 4 counts the last group too, so groups 1 to 3 are checked; the arrays have five entries
    // because of the unused index 0.
    const auto problem = apps::check_environment(*reading.scenario->environment, deaths, births, 4);
    if (c.line == 0) {
        // The message is streamed only if the expectation fails, which is when there is a problem
        // to read it from.
        EXPECT_FALSE(problem) << problem->message;
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, c.line);
    EXPECT_EQ(problem->message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentAgainstRates,
    testing::Values(
        EnvironmentCase{"OneForAllSkipsTheFixedRates", "death_sd = 0.2\nbirth_sd = 0.5\n", 0, ""},
        EnvironmentCase{"PerGroupWithinTheBetasReach", "death_sd = [0.3, 0.29, 0]\n", 0, ""},
        EnvironmentCase{"VarianceBeyondTheBetasReach", "death_sd = [0.3, 0.31, 0]\n", 3,
                        "'environment.death_sd': a beta distribution of mean 0.1 (group 2) "
                        "cannot vary by 0.31: its variance stays below d(1 - d)"},
        EnvironmentCase{"OneForAllTooWideForOneGroup", "\ndeath_sd = 0.51\n", 4,
                        "'environment.death_sd': a beta distribution of mean 0.5 (group 1) "
                        "cannot vary by 0.51: its variance stays below d(1 - d)"},
        EnvironmentCase{"AFixedRateAskedToVary", "death_sd = [0, 0, 0.01]\n", 3,
                        "'environment.death_sd': a beta distribution of mean 0 (group 3) cannot "
                        "vary by 0.01: its variance stays below d(1 - d)"},
        EnvironmentCase{"ABirthRateOfZeroAskedToVary", "birth_sd = [0.1, 0.1, 0.1]\n", 3,
                        "'environment.birth_sd': a birth rate of 0 (group 1) cannot vary"},
        EnvironmentCase{"DeviationsForOtherGroups", "birth_sd = [0.1, 0.1]\n", 3,
                        "'environment.birth_sd' holds 2 deviations for 3 rated groups: give one "
                        "for all, or one each"}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) {
        return std::string(info.param.name);
    });

// The tables of the forces, after a first line naming the parameters: every
// fault at its line, naming its key.
class RefusedForce : public testing::TestWithParam<Refused> {};

TEST_P(RefusedForce, NamesTheLineAndTheKey) {
    const Refused& c = GetParam();
    const apps::ScenarioReading reading =
        apps::read_scenario_text("parameters = \"a.txt\"\n" + c.text, "");
    ASSERT_FALSE(reading.scenario);
    EXPECT_EQ(reading.problem.line, c.line);
    EXPECT_EQ(reading.problem.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedForce,
    testing::Values(
        Refused{"DensityUnknownKey", "[density]\ncapacity = 5\n", 3,
                "unknown key 'density.capacity' (ceiling, model, strength)"},
        Refused{"DensityNotATable", "density = 5\n", 2, "'density' must be a table: [density]"},
        Refused{"DensityEmpty", "[density]\n", 2, "[density] needs 'ceiling' or 'model'"},
        Refused{"CeilingNegative", "[density]\nceiling = -1\n", 3,
                "'density.ceiling' must be a finite number 0 or above"},
        Refused{"CeilingInfinite", "[density]\nceiling = inf\n", 3,
                "'density.ceiling' must be a finite number 0 or above"},
        Refused{"CeilingAsText", "[density]\nceiling = \"100\"\n", 3,
                "'density.ceiling' must be a finite number 0 or above"},
        Refused{"CeilingAndModel", "[density]\nceiling = 100\nmodel = \"ricker\"\nstrength = 0.1\n",
                4, "'density.ceiling' and 'density.model' exclude each other: give one"},
        Refused{"ModelUnknown", "[density]\nmodel = \"logistic\"\nstrength = 0.1\n", 3,
                "'density.model' must be \"beverton-holt\" or \"ricker\""},
        Refused{"ModelWithoutStrength", "[density]\nmodel = \"ricker\"\n", 3,
                "'density.model' needs 'strength'"},
        Refused{"StrengthWithoutModel", "[density]\nstrength = 0.1\n", 3,
                "'density.strength' needs 'model'"},
        Refused{"StrengthWithTheCeiling", "[density]\nceiling = 5\nstrength = 1\n", 4,
                "'density.strength' goes with 'model', not with 'ceiling'"},
        Refused{"StrengthNegative", "[density]\nmodel = \"beverton-holt\"\nstrength = -0.1\n", 4,
                "'density.strength' must be a finite number 0 or above"},
        Refused{"HarvestUnknownKey", "[harvest]\nnumber = 5\nuntil = 9\n", 4,
                "unknown key 'harvest.until' (number, share, from, to)"},
        Refused{"HarvestNotATable", "harvest = [1, 2]\n", 2,
                "'harvest' must be a table: [harvest]"},
        Refused{"HarvestNumberAndShare", "[harvest]\nnumber = 5\nshare = 0.1\n", 4,
                "'harvest.number' and 'harvest.share' exclude each other: give one"},
        Refused{"HarvestOfNothing", "[harvest]\nfrom = 3\n", 2,
                "[harvest] needs 'number' or 'share'"},
        Refused{"HarvestShareAboveOne", "[harvest]\nshare = [0,\n 1.5]\n", 4,
                "'harvest.share': the amount of group 2 must be a number in [0, 1]"},
        Refused{"HarvestNumberNegative", "[harvest]\nnumber = -3\n", 3,
                "'harvest.number' must be a finite number 0 or above"},
        Refused{"HarvestNumberAsText", "[harvest]\nnumber = [\"five\"]\n", 3,
                "'harvest.number': the amount of group 1 must be a finite number 0 or above"},
        Refused{"HarvestNoAmounts", "[harvest]\nnumber = []\n", 3,
                "'harvest.number' must hold one amount for every group, or be one number for "
                "all"},
        Refused{"HarvestToBeforeFrom", "[harvest]\nnumber = 1\nfrom = 10\nto = 5\n", 5,
                "'harvest.to' (5) comes before 'harvest.from' (10)"},
        Refused{"HarvestFromZero", "[harvest]\nnumber = 1\nfrom = 0\n", 4,
                "'harvest.from' must be a whole number 1..2147483647"},
        Refused{"HarvestToNotWhole", "[harvest]\nnumber = 1\nto = 2.5\n", 4,
                "'harvest.to' must be a whole number 1..2147483647"},
        Refused{"HarvestToPastTheLastGeneration", "[harvest]\nnumber = 1\nto = 2147483648\n", 4,
                "'harvest.to' must be a whole number 1..2147483647"},
        Refused{"SupplementUnknownKey", "[supplement]\ngroup = 2\nnumber = 4\n", 3,
                "unknown key 'supplement.group' (number, share, from, to)"},
        Refused{"SupplementShareNotANumber", "[supplement]\nshare = nan\n", 3,
                "'supplement.share' must be a finite number 0 or above"},
        Refused{"SupplementToBeforeFrom", "[supplement]\nshare = 0.5\nfrom = 3\nto = 2\n", 5,
                "'supplement.to' (2) comes before 'supplement.from' (3)"},
        Refused{"CatastropheAsOneTable", "[catastrophe]\nprobability = 0.1\n", 2,
                "'catastrophe' must be an array of tables: [[catastrophe]]"},
        Refused{"CatastropheOfNumbers", "catastrophe = [1]\n", 2,
                "'catastrophe' must be an array of tables: [[catastrophe]]"},
        Refused{"CatastropheUnknownKey", "[[catastrophe]]\nchance = 0.1\n", 3,
                "unknown key 'catastrophe.chance' (probability, survival, births)"},
        Refused{"CatastropheWithoutProbability", "[[catastrophe]]\nsurvival = 0.5\n", 2,
                "[[catastrophe]] needs 'probability'"},
        Refused{"CatastropheProbabilityAboveOne", "[[catastrophe]]\nprobability = 1.01\n", 3,
                "'catastrophe.probability' must be a number in [0, 1]"},
        Refused{"CatastropheSurvivalNegative",
                "[[catastrophe]]\nprobability = 0.1\nsurvival = -0.5\n", 4,
                "'catastrophe.survival' must be a number in [0, 1]"},
        Refused{"SecondCatastropheBirthsAboveOne",
                "[[catastrophe]]\nprobability = 0.1\n\n[[catastrophe]]\nprobability = 0.2\n"
                "births = 2\n",
                7, "'catastrophe.births' must be a number in [0, 1]"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// What the forces hold once read: the defaults of what is left out, the
// catastrophes in their order, and the force written first for a refusal.
TEST(Scenario, ForcesAreReadWithTheirDefaults) {
    const auto reading = apps::read_scenario_text(
        "parameters = \"a.txt\"\n"
        "[supplement]\nshare = [0, 2.5, 0]\nto = 40\n"
        "[harvest]\nnumber = 3\nfrom = 10\n"
        "[[catastrophe]]\nprobability = 0.05\nsurvival = 0.6\n"
        "[[catastrophe]]\nprobability = 1\nbirths = 0\n"
        "[density]\nmodel = \"ricker\"\nstrength = 2e-3\n",
        "");
    ASSERT_TRUE(reading.scenario) << reading.problem.message;
    const apps::Scenario& s = *reading.scenario;
    ASSERT_TRUE(s.has_forces());
    ASSERT_TRUE(s.harvest);
    EXPECT_EQ(s.harvest->amount, apps::GroupChange::Amount::kNumber);
    // One number for all groups is kept as a list of one, not spread over the groups, whose number
    // the reader does not know.
    EXPECT_EQ(s.harvest->amounts, std::vector<double>{3});
    EXPECT_EQ(s.harvest->from, 10);
    // Without 'to' the harvest runs to the largest generation that can be written, so no separate
    // mark for "no end" is needed. Without 'from', as in the supplement below, it starts at
    // generation 1.
    EXPECT_EQ(s.harvest->to, 2147483647);
    ASSERT_TRUE(s.supplement);
    EXPECT_EQ(s.supplement->amount, apps::GroupChange::Amount::kShare);
    // 2.5 is accepted as a share here; for a harvest it would be refused as above 1.
    EXPECT_EQ(s.supplement->amounts, (std::vector<double>{0, 2.5, 0}));
    EXPECT_EQ(s.supplement->from, 1);
    EXPECT_EQ(s.supplement->to, 40);
    ASSERT_EQ(s.catastrophes.size(), 2u);
    // The line of the [[catastrophe]] header, not of one of its keys.
    EXPECT_EQ(s.catastrophes[0].line, 8);
    EXPECT_EQ(s.catastrophes[0].probability, 0.05);
    EXPECT_EQ(s.catastrophes[0].survival, 0.6);
    // A factor left out is 1, the top of its range. The second catastrophe shows the same for
    // survival, and that a births of 0 which was written is kept apart from one left out.
    EXPECT_EQ(s.catastrophes[0].births, 1);
    EXPECT_EQ(s.catastrophes[1].probability, 1);
    EXPECT_EQ(s.catastrophes[1].survival, 1);
    EXPECT_EQ(s.catastrophes[1].births, 0);
    ASSERT_TRUE(s.density);
    EXPECT_EQ(s.density->model, apps::Density::Model::kRicker);
    // Compared with real_from_text, as the rates are, so the strength too must be exactly the
    // double that these digits give.
    EXPECT_EQ(s.density->strength, sim::real_from_text("2e-3"));
    EXPECT_EQ(s.first_force().line, 2);
    EXPECT_EQ(s.first_force().name, "[supplement]");

    const auto plain = apps::read_scenario_text("parameters = \"a.txt\"\n", "");
    ASSERT_TRUE(plain.scenario);
    EXPECT_FALSE(plain.scenario->has_forces());
    EXPECT_EQ(plain.scenario->first_force().line, 0);
}

// The amounts per group are checked against the groups of the parameters,
// all of them (the last group included: it is there after a step).
struct GroupChangeCase {
    const char* name;
    std::string table;
    // All the groups, the last one included, and so one more than the number of rates.
    int groups;
    int line;  // 0: it applies
    std::string message;
};

class GroupChangesAgainstGroups : public testing::TestWithParam<GroupChangeCase> {};

// The reader takes a list of any length above zero, because the number of groups is known only
// once the parameters are. The length is therefore checked in a second step, with that number
// passed in.
TEST_P(GroupChangesAgainstGroups, AreRefusedForAnotherNumberOfGroups) {
    const GroupChangeCase& c = GetParam();
    const auto reading = apps::read_scenario_text("parameters = \"a.txt\"\n" + c.table, "");
    // Shows the reader's own message if the case's text is refused already, which would be a
    // mistake in the table and not in the check under test.
    ASSERT_TRUE(reading.scenario) << reading.problem.message;
    const auto problem = apps::check_group_changes(*reading.scenario, c.groups);
    if (c.line == 0) {
        EXPECT_FALSE(problem) << problem->message;
        // Returns here, since there is no problem whose line and message could be compared.
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->line, c.line);
    EXPECT_EQ(problem->message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupChangesAgainstGroups,
    testing::Values(
        GroupChangeCase{"OneForAll", "[harvest]\nshare = 0.1\n", 6, 0, ""},
        GroupChangeCase{"OneForEach", "[harvest]\nnumber = [1, 2, 3]\n", 3, 0, ""},
        GroupChangeCase{"TooFewForTheHarvest", "[harvest]\n\nnumber = [1, 2]\n", 6, 4,
                        "'harvest.number' holds 2 amounts for 6 groups: give one for all, or one "
                        "for each group"},
        GroupChangeCase{"MoreThanTheGroups", "[supplement]\nshare = [0.1, 0.1]\n", 1, 3,
                        "'supplement.share' holds 2 amounts for 1 group: give one for all, or "
                        "one for each group"},
        GroupChangeCase{"TheSupplementAfterAGoodHarvest",
                        "[harvest]\nshare = 0.1\n[supplement]\nnumber = [5, 5, 5, 5, 5]\n", 6, 5,
                        "'supplement.number' holds 5 amounts for 6 groups: give one for all, or "
                        "one for each group"}),
    [](const testing::TestParamInfo<GroupChangeCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
